// What start-up needs of the system a program runs on: its command line as UTF-8 and
// standard streams that carry bytes as they are. Each system has its own file behind this.
#pragma once

#include <string>
#include <vector>

namespace program {

// The command line's words as UTF-8, the program's own path first. On Windows they come
// from the system's UTF-16 command line, so that any file name survives whatever the
// system's code page; elsewhere they are argv as it is.
std::vector<std::string> CommandLine(int argc, char** argv);

// Makes standard input, output and error binary (no line ends rewritten: transcripts,
// pictures and cell data files go through them) and, for a program without a console of its
// own that was started from one, connects them to that console, so that --help, --version
// and usage messages reach the terminal. UTF-8 output shows as UTF-8 there.
void PrepareStandardStreams();

}  // namespace program
