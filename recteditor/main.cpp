#include "platform/program/program_main.h"
#include "recteditor/rect_shell.h"

int main(int argc, char** argv) { return ui::RunProgram(argc, argv, &recteditor::WinMain); }
