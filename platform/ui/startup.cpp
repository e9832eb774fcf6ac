/*
 * Keeps one optional path in a file-level variable, which a set replaces and a take moves out,
 * leaving nullopt behind.
 */
#include "platform/ui/startup.h"

#include <utility>

namespace ui {
namespace {

std::optional<std::string> startupFile;

}  // namespace

void SetStartupFile(std::optional<std::string> path) { startupFile = std::move(path); }

bool HasStartupFile() { return startupFile.has_value(); }

const std::optional<std::string>& PendingStartupFile() { return startupFile; }

std::optional<std::string> TakeStartupFile() { return std::exchange(startupFile, std::nullopt); }

}  // namespace ui
