/*
 * Hands the command line and WinMain to the program runner, whose result becomes the exit status.
 */
#include "platform/program/program_main.h"
#include "recteditor/rect_shell.h"

int main(int argc, char** argv) {
  const ui::ProgramInfo info{
      .summary = "Cuts the rectangles and their pivots out of the twelve bitmaps of a character.",
      .file = "a cell data file (.mxb) to open at start, as Load does"};
  return ui::RunProgram(argc, argv, &recteditor::WinMain, info);
}
