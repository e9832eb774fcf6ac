// The face and size every dialog of the toolset is laid out for.
#pragma once

#include <string_view>

namespace resources {

inline constexpr std::string_view kDialogFontFace = "ＭＳ Ｐゴシック";
inline constexpr int kDialogFontPoints = 9;

}  // namespace resources
