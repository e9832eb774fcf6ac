/*
 * Lays out the interpolator's dialog as constant data: an array of controls built at compile time,
 * handed to one template together with the id, title, font and size. Nothing here reacts to a
 * click; the ids that link a control to its handling come from the matching header, and the labels
 * carry kNoId instead.
 */
#include "resources/interpolator_dialogs.h"

#include <array>

#include "resources/dialog_font.h"

namespace resources {
namespace {

using namespace interpolator;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::kNoId;

constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kList = ControlKind::ListBox;
constexpr ControlKind kLabel = ControlKind::Label;

// Single selection, not sorted, lines at exact height.
constexpr uint32_t kListStyle =
    ui::kStyleNotify | ui::kStyleVScroll | ui::kStyleBorder | ui::kStyleNoIntegralHeight;

// The order is the tab order: "save" takes the first focus.
constexpr std::array kMainControls = {
    ControlTemplate{kIdSave, kButton, "save", 7, 7, 50, 14},
    ControlTemplate{kNoId, kLabel, "始点のCELL", 14, 52, 37, 8},
    ControlTemplate{kNoId, kLabel, "終点のCELL", 90, 52, 37, 8},
    ControlTemplate{kIdStartList, kList, "", 7, 68, 73, 153, kListStyle},
    ControlTemplate{kIdEndList, kList, "", 87, 67, 75, 154, kListStyle},
    ControlTemplate{kNoId, kLabel, "#define CELL_", 177, 82, 42, 8},
    ControlTemplate{kIdPrefix, kEdit, "", 222, 77, 46, 14,
                    ui::kStyleBorder | ui::kStyleAutoHScroll},
    ControlTemplate{kNoId, kLabel, "n", 271, 82, 8, 8},
    ControlTemplate{kIdInterpolate, kButton, "補間", 201, 207, 50, 14},
};

}  // namespace

// The header's extern declaration gives this const external linkage. Both lists and the 補間 button
// end at 221, 7 units above the bottom edge at 228.
const ui::DialogTemplate kInterpolatorMain{101, "ﾀﾞｲｱﾛｸﾞ", kDialogFontFace, kDialogFontPoints,
                                           299, 228,       kMainControls};

}  // namespace resources
