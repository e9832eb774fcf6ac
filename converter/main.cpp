/*
 * Starts the converter by handing ui::RunProgram the command line, converter::WinMain and the
 * descriptive texts for the program.
 */
#include "converter/converter.h"
#include "platform/program/program_main.h"

int main(int argc, char** argv) {
  const ui::ProgramInfo info{
      .summary = "Converts a file of the older, smaller cell layout into a cell data file.",
      .file = "the older-layout file (.dat) to convert, instead of asking for one at start"};
  return ui::RunProgram(argc, argv, &converter::WinMain, info);
}
