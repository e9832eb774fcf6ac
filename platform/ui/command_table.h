// The mechanics the editors' dialogs share: a table of commands by control id, and the way a
// step or a search goes through a numbered table. Each program keeps its own commands.
#pragma once

#include <optional>
#include <span>

namespace ui {

// One command of a dialog: the control id and what pressing it does.
struct Command {
  int id;
  void (*run)();
};

// Runs the command of `id` from the table; false when the table has none, so that the
// message stays unhandled.
inline bool RunCommand(std::span<const Command> commands, int id) {
  for (const Command& command : commands) {
    if (command.id == id) {
      command.run();
      return true;
    }
  }
  return false;
}

// The way a step or a search goes through a numbered table.
enum Direction : int {
  kBack = -1,
  kAhead = 1,
};

// The step of the "<<" and ">>" buttons.
inline constexpr int kLongStep = 10;

// The first index from `from` in the direction, within first..last, at which `found` holds;
// `from` itself is not tested, and the walk stops at either end without wrapping. nullopt
// when there is none.
template <typename Found>
std::optional<int> FindFrom(int from, Direction direction, int first, int last, Found found) {
  for (int i = from + direction; i >= first && i <= last; i += direction) {
    if (found(i)) return i;
  }
  return std::nullopt;
}

}  // namespace ui
