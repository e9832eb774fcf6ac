#include "interpolator/interpolator.h"
#include "platform/program/program_main.h"

int main(int argc, char** argv) { return ui::RunProgram(argc, argv, &interpolator::WinMain); }
