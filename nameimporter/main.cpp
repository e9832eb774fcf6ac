/*
 * Starts the name import through RunProgram and exits with the value that comes back.
 */
#include "nameimporter/importer.h"
#include "platform/program/program_main.h"

int main(int argc, char** argv) {
  const ui::ProgramInfo info{
      .summary = "Writes the cell names of a cell-name header back into a cell data file."};
  return ui::RunProgram(argc, argv, &nameimporter::WinMain, info);
}
