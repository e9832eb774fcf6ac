/*
 * Describes the rect editor's dialog as constant data: controls for files, bitmap choice, RECT#
 * navigation and editing, gathered into one template with its id, title, font and size. The array
 * is flat, so a group box and the controls inside it are tied by coordinates alone, and moving the
 * frame moves nothing else. A new control belongs at its tab position, not simply at the end.
 */
#include "resources/recteditor_dialogs.h"

#include <array>

#include "resources/dialog_font.h"

namespace resources {
namespace {

using namespace recteditor;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::kNoId;

constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kRadio = ControlKind::RadioButton;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kGroupBox = ControlKind::GroupBox;

// Marks the first radio of a group, which runs until the next control that carries it. bitmap1 and
// 矩形編集 have it, so the bitmaps exclude one another and so do the two edit modes. Without it on
// 矩形編集, picking a mode would clear the chosen bitmap.
constexpr uint32_t kGroup = ui::kStyleGroupStart;

// The order is the tab order: it decides the radio groups and the first focus.
// No button is the default one, so Enter does nothing here.
constexpr std::array kMainControls = {
    ControlTemplate{kNoId, kGroupBox, "file", 301, 2, 83, 47},
    ControlTemplate{kIdLoad, kButton, "LOAD", 315, 12, 50, 14},
    ControlTemplate{kIdSave, kButton, "SAVE", 315, 30, 50, 14},
    ControlTemplate{kIdBitmap1, kRadio, "bitmap1", 299, 52, 39, 10, kGroup},
    ControlTemplate{kIdBitmap2, kRadio, "bitmap2", 299, 65, 39, 10},
    ControlTemplate{kIdBitmap3, kRadio, "bitmap3", 299, 78, 39, 10},
    ControlTemplate{kIdBitmap4, kRadio, "bitmap4", 299, 91, 39, 10},
    ControlTemplate{kIdBitmap5, kRadio, "bitmap5", 299, 104, 39, 10},
    ControlTemplate{kIdBitmap6, kRadio, "bitmap6", 299, 117, 39, 10},
    ControlTemplate{kIdBitmap7, kRadio, "bitmap7", 340, 52, 39, 10},
    ControlTemplate{kIdBitmap8, kRadio, "bitmap8", 340, 65, 39, 10},
    ControlTemplate{kIdBitmap9, kRadio, "bitmap9", 340, 78, 39, 10},
    ControlTemplate{kIdBitmap10, kRadio, "bitmap10", 340, 91, 42, 10},
    ControlTemplate{kIdBitmap11, kRadio, "bitmap11", 340, 104, 42, 10},
    ControlTemplate{kIdBitmap12, kRadio, "bitmap12", 340, 117, 42, 10},
    ControlTemplate{kNoId, kGroupBox, "RECT#", 296, 131, 88, 105},
    ControlTemplate{kIdRectNumber, kEdit, "", 303, 143, 69, 14,
                    ui::kStyleBorder | ui::kStyleAutoHScroll},
    ControlTemplate{kIdPrevRect, kButton, "＜", 301, 163, 39, 14},
    ControlTemplate{kIdNextRect, kButton, "＞", 344, 163, 32, 14},
    ControlTemplate{kIdPrevRect10, kButton, "＜＜", 301, 181, 39, 14},
    ControlTemplate{kIdNextRect10, kButton, "＞＞", 344, 181, 32, 14},
    ControlTemplate{kIdBlankBack, kButton, "＜ BLANK", 301, 197, 39, 14},
    ControlTemplate{kIdBlankAhead, kButton, "BLANK ＞", 344, 197, 33, 14},
    ControlTemplate{kIdFindBack, kButton, "＜ FIND", 302, 215, 38, 14},
    ControlTemplate{kIdFindAhead, kButton, "FIND ＞", 344, 215, 32, 14},
    ControlTemplate{kNoId, kGroupBox, "edit", 296, 240, 88, 80},
    ControlTemplate{kIdModeRect, kRadio, "矩形編集", 300, 252, 39, 10, kGroup},
    ControlTemplate{kIdModeCenter, kRadio, "重心編集", 341, 252, 43, 10},
    ControlTemplate{kIdCommit, kButton, "決定", 308, 268, 64, 26},
    ControlTemplate{kIdDeleteRect, kButton, "矩形消去", 308, 297, 64, 14},
};

}  // namespace

// The controls reach 384 across (296 + 88) and 320 down (240 + 80), 7 units short of the edges at
// 391 and 327.
const ui::DialogTemplate kRectEditorMain{101, "ﾀﾞｲｱﾛｸﾞ", kDialogFontFace, kDialogFontPoints,
                                         391, 327,       kMainControls};

}  // namespace resources
