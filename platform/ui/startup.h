// The file named on the program's command line. The program's first request to open a file
// takes it in place of the file dialog; later requests ask as usual.
#pragma once

#include <optional>
#include <string>

namespace ui {

// Program start-up names the file (nullopt: none) before the program's entry runs.
void SetStartupFile(std::optional<std::string> path);
// True while a file named on the command line has not been taken yet.
bool HasStartupFile();
// That file while it has not been taken, without taking it.
const std::optional<std::string>& PendingStartupFile();
// The file named on the command line, once; nullopt when none was named or it was taken.
std::optional<std::string> TakeStartupFile();

}  // namespace ui
