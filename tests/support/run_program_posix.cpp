// Running a program on Linux: fork and exec, pipes polled for the script, the transcript and
// the errors, the file size limit through RLIMIT_FSIZE.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/run_program_system.h"

namespace {

// Both ends of a pipe, closed with their owner.
struct Pipe {
  // -1 marks an end that is closed or was never opened, which makes closing twice harmless.
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec drops the child's copies of both ends at exec, while the dup2 copies on its
    // standard streams survive. Otherwise the child would hold the write end of its own input and
    // never see it end.
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return read >= 0 && write >= 0; }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

// A child that stops reading its script must not take the test down with SIGPIPE.
class IgnoreSigpipe {
 public:
  // The setting is process-wide. While it lasts, writing to a pipe nobody reads fails with EPIPE,
  // which RunProgram takes as the end of the script.
  IgnoreSigpipe() { old_ = signal(SIGPIPE, SIG_IGN); }
  ~IgnoreSigpipe() { signal(SIGPIPE, old_); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  sighandler_t old_;
};

// How the child is started for a host: its environment.
struct Launch {
  std::vector<std::string> environment;  // NAME=VALUE
  std::vector<char*> environ_;           // into `environment`, null-terminated
};

// The "xcb" host is the desktop host on the tests' own X server (its DISPLAY and XAUTHORITY
// are in the file that tests/desktop/xserver.sh writes); the others keep this environment.
std::optional<Launch> LaunchFor(const std::string& host, std::string& error) {
  Launch launch;
  std::vector<std::string> extra;
  if (host == "xcb") {
    std::ifstream file(CELL_TEST_XSERVER_ENV);
    for (std::string line; std::getline(file, line);) {
      if (line.find('=') != std::string::npos) extra.push_back(line);
    }
    if (extra.empty()) {
      error = std::string("no X server for the xcb host: ") + CELL_TEST_XSERVER_ENV +
              " is missing (ctest starts it with the xserver fixture)";
      return std::nullopt;
    }
    // Added after the check above, which must see only what the file gave.
    extra.push_back("QT_QPA_PLATFORM=xcb");
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view assignment = *entry;
    const std::string_view name = assignment.substr(0, assignment.find('='));
    // An inherited variable that the file also sets is left out, so the child does not get two
    // values for one name.
    const bool replaced = std::any_of(extra.begin(), extra.end(), [name](const std::string& e) {
      return std::string_view(e).substr(0, e.find('=')) == name;
    });
    if (!replaced) launch.environment.emplace_back(assignment);
  }
  launch.environment.insert(launch.environment.end(), extra.begin(), extra.end());
  // Taken only once the list is complete: another insertion could move the strings and leave these
  // pointers dangling.
  for (std::string& assignment : launch.environment) launch.environ_.push_back(assignment.data());
  launch.environ_.push_back(nullptr);
  // Moved out, not copied: the vector's buffer changes owner and the pointers in `environ_` stay
  // valid. A copy would point into the old strings.
  return launch;
}

[[noreturn]] void RunChild(const std::string& executable, char* const* argv, const Pipe& in,
                           const Pipe& out, const Pipe& err, const RunOptions& options,
                           Launch& launch) {
  // Only async-signal-safe calls between fork and exec.
  if (dup2(in.read, STDIN_FILENO) < 0 || dup2(out.write, STDOUT_FILENO) < 0 ||
      dup2(err.write, STDERR_FILENO) < 0) {
    _exit(127);
  }
  // An ignored signal stays ignored across exec, so the parent's IgnoreSigpipe would otherwise
  // reach the program.
  signal(SIGPIPE, SIG_DFL);
  if (options.fileSizeLimit) {
    // This one is meant to carry over exec: a write past the limit then fails with EFBIG instead
    // of killing the program.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
      limit.rlim_cur = static_cast<rlim_t>(*options.fileSizeLimit);
      // setrlimit refuses a soft limit above the hard one, so the request is lowered to fit.
      if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
      }
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  }
  execve(executable.c_str(), argv, launch.environ_.data());
  // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
  // the parent, which exit would run and flush a second time.
  _exit(127);
}

// Drains the descriptor and returns false once it should be closed. It must be non-blocking, or
// the loop would wait in read and the timeout would not be checked.
bool ReadSome(int fd, std::string& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;  // open, nothing more for now
    return false;                                 // end of the stream (or broken)
  }
}

}  // namespace

const std::vector<std::string>& TestHosts() {
  static const std::vector<std::string> hosts = {"script", "qt", "xcb"};
  return hosts;
}

bool CanLimitFileSize() { return true; }

// Both names mean the same host inside the program; LaunchFor makes the difference through the
// environment.
std::string UiHostWord(const std::string& host) { return host == "xcb" ? "qt" : host; }

ProgramRun RunProgram(const std::string& executable, const std::vector<std::string>& arguments,
                      std::string_view input, const RunOptions& options) {
  ProgramRun run;
  std::optional<Launch> launch = LaunchFor(options.host, run.errors);
  if (!launch) return run;
  // Made before the fork: the child may only exec.
  std::vector<std::string> words = arguments;
  std::vector<char*> argv = {const_cast<char*>(executable.c_str())};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  IgnoreSigpipe ignoreSigpipe;
  Pipe in, out, err;
  if (!in.ok() || !out.ok() || !err.ok()) {
    run.errors = "cannot make pipes";
    return run;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    run.errors = "cannot fork";
    return run;
  }
  if (pid == 0) RunChild(executable, argv.data(), in, out, err, options, *launch);

  // The parent gives up the child's ends: holding `out.write` or `err.write` itself, it would
  // never read an end of stream and the loop below would run into the timeout.
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();
  // With blocking writes, a script larger than the pipe could stop the parent while the child
  // waits for someone to read its output.
  for (const int fd : {in.write, out.read, err.read}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }

  size_t written = 0;
  // Nothing to write, so the input ends at once; otherwise it is closed after the last byte.
  if (input.empty()) in.CloseWrite();
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  while (out.read >= 0 || err.read >= 0) {
    // Measured against one deadline, so output trickling in does not extend the time allowed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    std::vector<pollfd> fds;
    if (in.write >= 0) fds.push_back({in.write, POLLOUT, 0});
    if (out.read >= 0) fds.push_back({out.read, POLLIN, 0});
    if (err.read >= 0) fds.push_back({err.read, POLLIN, 0});
    // After an interruption `revents` is still 0 in each entry, so the pass below does nothing and
    // the loop polls again with the time left.
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
      kill(pid, SIGKILL);
      break;
    }
    for (const pollfd& p : fds) {
      // Hang-ups and errors are reported unasked, so any flag leads to a read or write, whose
      // result tells whether to close the end.
      if (p.revents == 0) continue;
      if (p.fd == in.write) {
        const ssize_t done = write(in.write, input.data() + written, input.size() - written);
        // A pipe may take only part of the script; the next write goes on from here.
        if (done > 0) written += static_cast<size_t>(done);
        if ((done < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
          in.CloseWrite();
        }
      } else if (p.fd == out.read) {
        if (!ReadSome(out.read, run.transcript)) out.CloseRead();
      } else if (p.fd == err.read) {
        if (!ReadSome(err.read, run.errors)) err.CloseRead();
      }
    }
  }
  in.CloseWrite();

  int status = 0;
  // Also collects a child killed above, so no zombie remains. Such a child leaves `status` at -1
  // and its signal in `signal`.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}
