/*
 * Starts a program with posix_spawn, its input from /dev/null and its outputs going to two files,
 * waits for it and then reads the files. RunTool puts CELLTOOL before its arguments and hands over
 * to RunWords. Calls share the two files, which are emptied at each start, so they must not
 * overlap.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "tests/support/temp_dir.h"
#include "tests/tools/celltool/run_celltool.h"

ToolRun RunWords(std::vector<std::string> words) {
  static TempDir logs;
  const std::string outPath = logs.File("stdout"), errPath = logs.File("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  // The pointers lead into `words`, which must stay unchanged until the program has been started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ToolRun run;
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A program ended by a signal has no exit status, so -1 stays.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = logs.Read("stdout");
  run.err = logs.Read("stderr");
  return run;
}

ToolRun RunTool(const std::vector<std::string>& args) {
  std::vector<std::string> words = {CELLTOOL};
  words.insert(words.end(), args.begin(), args.end());
  return RunWords(std::move(words));
}
