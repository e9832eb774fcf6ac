// User input as hosts deliver it: what a person does to the active dialog, with the
// platform's rules (focus notifications, automatic check boxes and radio groups, Enter and
// Esc as commands 1 and 2). Each returns false when the input cannot happen (no such
// control, wrong kind, disabled).
#pragma once

#include <string_view>

#include "platform/ui/window_model.h"

namespace ui::input {

bool Click(Window& dialog, int id);
bool Type(Window& dialog, int id, std::string_view text);  // one change of the whole text
bool Focus(Window& dialog, int id);
bool Select(Window& dialog, int id, int index);  // -1: none
void Enter(Window& dialog);
void Escape(Window& dialog);
void CloseBox(Window& dialog);

enum class MouseAction { Down, Move, Up };
// The mouse is not captured: a point outside the client area is not seen (false).
bool Mouse(Window& child, MouseAction action, int x, int y);
void Scroll(Window& child, ScrollBar bar, ScrollRequest request, int thumb);

}  // namespace ui::input
