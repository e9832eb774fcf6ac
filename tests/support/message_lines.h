// What a test dialog's procedures were sent, as the lines the desktop hosts' harnesses record
// and compare: the same words under every host.
#pragma once

#include <string>

#include "platform/ui/ui.h"

// A command as "ID NOTIFICATION" and the control's state at that moment: `text="..."` (edit),
// `checked=0|1` (check box, radio), `sel=N` (list box); focus changes without the state.
std::string CommandLine(ui::Window* dialog, const ui::Message& command);

// A child window's message as "paint", "down X,Y", "move X,Y", "up X,Y", "v linedown",
// "h track 7"; empty for the messages the harnesses do not record.
std::string ChildMessageLine(const ui::Message& message);

// Ends every dialog still open, innermost first, with -1.
void EndOpenDialogs();
