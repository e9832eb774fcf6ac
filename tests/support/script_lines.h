// Lines of scripts and transcripts that every program's script tests write the same way.
#pragma once

#include <string>

namespace script_lines {

// The file type of the cell data files in the programs' file dialogs.
inline constexpr char kDataFilter[] = "データ(*.mxb)|*.mxb|すべて(*.*)|*.*";

// Script lines.
std::string Click(int id);
std::string Type(int id, const std::string& text);
std::string Focus(int id);
std::string ShowId(int id);
std::string Mouse(const char* action, int x, int y);
std::string Drag(int x0, int y0, int x1, int y1);  // down, move, up
// The answer $DIR/path for the next file dialog, then a click of the button that opens it.
std::string FileThenClick(const std::string& path, int button);

// Transcript lines. An owner is a dialog's template id or "none".
std::string Control(int id, const std::string& kind, const std::string& text, bool checked,
                    bool enabled);
// The data file dialog answered with "$DIR/path".
std::string OpenedData(const std::string& owner, const std::string& path);
std::string SavedData(const std::string& owner, const std::string& path);

}  // namespace script_lines
