// Numbers in the editor's edit boxes, written with "%d" and "%f" and read as atof reads
// them (integers: text::ParseCInteger), always by the C conventions: the desktop host runs
// with the user's locale, which must not turn "1.000000" into "1,000000".
#pragma once

#include <string>
#include <string_view>

namespace ui {
struct Window;
}

namespace celleditor {

// Edit texts are read up to this many bytes.
inline constexpr size_t kNumberTextBytes = 255;

// The text of an edit box, cut to kNumberTextBytes.
std::string NumberText(ui::Window* dialog, int id);

// atof (strtod): unparsable text gives 0.
double ParseReal(std::string_view text);
// The single-precision value nearest to value, as the hardware rounds it; values beyond
// the range of float become the largest float or infinity as rounding decides
// (single_float::Nearest, the converter's rounding as well).
float ToSingle(double value);

std::string FormatInt(int value);      // "%d"
std::string FormatReal(double value);  // "%f"

}  // namespace celleditor
