// Why a file cannot be read, as POSIX tells it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/celltool/files.h"

namespace celltool {

std::string UnopenableReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "no such file";
    return std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode))
    return S_ISDIR(info.st_mode) ? "not a regular file (a folder)" : "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "cannot be opened";
}

}  // namespace celltool
