/*
 * Creates a FIFO in the test's folder and returns its path.
 */
#include <sys/stat.h>

#include "tests/tools/celltool/not_a_file.h"

std::string MakeNotAFile(const TempDir& dir) {
  const std::string path = dir.File("fifo.mxb");
  mkfifo(path.c_str(), 0600);
  return path;
}
