/*
 * Passes the command line, the editor's entry function and two descriptive texts to
 * ui::RunProgram, whose result becomes the process's exit status.
 */
#include "celleditor/editor_shell.h"
#include "platform/program/program_main.h"

int main(int argc, char** argv) {
  const ui::ProgramInfo info{
      .summary =
          "Composes the sprite cells of a character from rectangles of its bitmaps, with a live "
          "preview and mouse editing, and exports the cell-name header.",
      .file = "a cell data file (.mxb) to open at start, as Load does"};
  return ui::RunProgram(argc, argv, &celleditor::WinMain, info);
}
