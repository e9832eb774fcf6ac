/*
 * Passes the interpolator's entry function and its descriptive texts to RunProgram, and exits with
 * the value that comes back.
 */
#include "interpolator/interpolator.h"
#include "platform/program/program_main.h"

int main(int argc, char** argv) {
  const ui::ProgramInfo info{
      .summary =
          "Fills the cells between two key cells or linked runs with evenly stepped in-between "
          "cells.",
      .file = "the cell data file (.mxb) to work on, instead of asking for one at start"};
  return ui::RunProgram(argc, argv, &interpolator::WinMain, info);
}
