/*
 * Lays out the cell editor's two dialogs as constant data: a table of controls for each, and a
 * template that joins the table to its number, title, font and size. A row gives id, kind, text,
 * left, top, width and height, then a style where one is needed. Positions count from the dialog's
 * corner, not from the surrounding group box, so moving a box means moving the rows inside it as
 * well. Frames and labels carry kNoId, so code has no id of their own to reach them by.
 */
#include "resources/celleditor_dialogs.h"

#include <array>

#include "resources/dialog_font.h"

namespace resources {
namespace {

using namespace celleditor;
using ui::ControlKind;
using ui::ControlTemplate;
using ui::kNoId;

// Short names for the kinds, so that a control fits on one table row. Both tables take their
// length from the number of rows, so a control is added or removed without changing a count, but
// its place among the rows still matters.
constexpr ControlKind kButton = ControlKind::Button;
constexpr ControlKind kCheck = ControlKind::CheckBox;
constexpr ControlKind kRadio = ControlKind::RadioButton;
constexpr ControlKind kEdit = ControlKind::Edit;
constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kGroupBox = ControlKind::GroupBox;

// Goes on the first radio of a set and on no other; the set then runs on to the next row that has
// it. Four rows of the main table carry it: the first mode, layer, background and zoom radio.
// Without it on kIdLayer1, the six mode radios and the eight layer radios would form one set, and
// choosing a layer would clear the mode. A new first radio must take the flag over from the old
// one.
constexpr uint32_t kGroup = ui::kStyleGroupStart;
// Shared by the edit boxes of both dialogs. The scrolling flag lets text run on past the visible
// width, which matters for a box only 40 units wide; the border flag draws the frame.
constexpr uint32_t kEditStyle = ui::kStyleAutoHScroll | ui::kStyleBorder;

// The order is the tab order: it decides the radio groups and the first focus.
// The eight layer radios sit 13 or 14 units apart and the seven exchange buttons 14 or
// 15, the longer and shorter steps alternating so that the first and last rows line up
// with the rest of the panel.
constexpr std::array kMainControls = {
    ControlTemplate{kNoId, kGroupBox, "file", 364, 2, 60, 44},
    ControlTemplate{kIdLoad, kButton, "Load", 369, 12, 25, 14},
    ControlTemplate{kIdSave, kButton, "Save", 395, 12, 23, 14},
    ControlTemplate{kIdSaveHeader, kButton, "Save Header", 369, 28, 49, 14},
    ControlTemplate{kNoId, kGroupBox, "cell#", 283, 2, 78, 98},
    ControlTemplate{kIdCellNumber, kEdit, "", 288, 11, 69, 14, kEditStyle},
    ControlTemplate{kIdPrevCell, kButton, "＜", 290, 27, 32, 14},
    ControlTemplate{kIdNextCell, kButton, "＞", 323, 27, 32, 14},
    ControlTemplate{kIdPrevCell10, kButton, "＜＜", 290, 41, 32, 14},
    ControlTemplate{kIdNextCell10, kButton, "＞＞", 323, 41, 32, 14},
    ControlTemplate{kIdBlankBack, kButton, "＜ BLANK", 290, 55, 32, 14},
    ControlTemplate{kIdBlankAhead, kButton, "BLANK ＞", 323, 55, 32, 14},
    ControlTemplate{kIdFindBack, kButton, "＜ FIND", 290, 69, 32, 14},
    ControlTemplate{kIdFindAhead, kButton, "FIND ＞", 323, 69, 32, 14},
    ControlTemplate{kIdSkipLinked, kCheck, "ﾘﾝｸｾﾙを飛ばす", 292, 86, 62, 10},
    ControlTemplate{kIdCopy, kButton, "コピー", 292, 102, 64, 14},
    ControlTemplate{kIdPaste, kButton, "貼り付け", 292, 116, 64, 14},
    ControlTemplate{kIdClearCell, kButton, "データ消去", 292, 130, 64, 14},
    ControlTemplate{kNoId, kGroupBox, "編集モード", 283, 147, 76, 86},
    ControlTemplate{kIdModeMove, kRadio, "移動", 291, 159, 30, 10, kGroup},
    ControlTemplate{kIdModeRect, kRadio, "矩形編集", 291, 171, 43, 10},
    ControlTemplate{kIdModeCenter, kRadio, "重心指定", 291, 183, 43, 10},
    ControlTemplate{kIdModeRotate, kRadio, "回転", 291, 195, 30, 10},
    ControlTemplate{kIdModeScaleX, kRadio, "拡大縮小(X)", 291, 207, 52, 10},
    ControlTemplate{kIdModeScaleY, kRadio, "拡大縮小(Y)", 291, 220, 52, 10},
    ControlTemplate{kIdLinkNext, kCheck, "次のCELLとリンク", 287, 236, 63, 10},
    ControlTemplate{kNoId, kGroupBox, "矩形決定", 283, 251, 76, 61},
    ControlTemplate{kNoId, kLabel, "重なり", 291, 264, 19, 8},
    ControlTemplate{kIdOverlap0, kButton, "0", 311, 260, 13, 14},
    ControlTemplate{kIdOverlap1, kButton, "1", 326, 260, 13, 14},
    ControlTemplate{kIdOverlap2, kButton, "2", 341, 260, 12, 14},
    ControlTemplate{kNoId, kLabel, "喰らい", 291, 282, 20, 8},
    ControlTemplate{kIdHurt0, kButton, "0", 311, 278, 13, 14},
    ControlTemplate{kIdHurt1, kButton, "1", 326, 278, 13, 14},
    ControlTemplate{kIdHurt2, kButton, "2", 341, 278, 12, 14},
    ControlTemplate{kNoId, kLabel, "攻撃", 291, 298, 15, 8},
    ControlTemplate{kIdAttack0, kButton, "0", 311, 296, 13, 14},
    ControlTemplate{kIdAttack1, kButton, "1", 325, 296, 14, 14},
    ControlTemplate{kIdAttack2, kButton, "2", 341, 296, 12, 14},
    ControlTemplate{kNoId, kGroupBox, "", 364, 45, 60, 117},
    ControlTemplate{kIdLayer1, kRadio, "1", 368, 54, 14, 10, kGroup},
    ControlTemplate{kIdLayer2, kRadio, "2", 368, 68, 14, 10},
    ControlTemplate{kIdLayer3, kRadio, "3", 368, 82, 14, 10},
    ControlTemplate{kIdLayer4, kRadio, "4", 368, 95, 14, 10},
    ControlTemplate{kIdLayer5, kRadio, "5", 368, 109, 14, 10},
    ControlTemplate{kIdLayer6, kRadio, "6", 368, 123, 14, 10},
    ControlTemplate{kIdLayer7, kRadio, "7", 368, 136, 14, 10},
    ControlTemplate{kIdLayer8, kRadio, "8", 368, 150, 14, 10},
    ControlTemplate{kIdSwap12, kButton, "交換(1⇔2)", 385, 55, 34, 14},
    ControlTemplate{kIdSwap23, kButton, "交換(2⇔3)", 385, 70, 34, 14},
    ControlTemplate{kIdSwap34, kButton, "交換(3⇔4)", 385, 84, 34, 14},
    ControlTemplate{kIdSwap45, kButton, "交換(4⇔5)", 385, 99, 34, 14},
    ControlTemplate{kIdSwap56, kButton, "交換(5⇔6)", 385, 113, 34, 14},
    ControlTemplate{kIdSwap67, kButton, "交換(6⇔7)", 385, 128, 34, 14},
    ControlTemplate{kIdSwap78, kButton, "交換(7⇔8)", 385, 142, 34, 14},
    ControlTemplate{kIdTestFlipX, kCheck, "左右反転(テスト)", 364, 166, 60, 10},
    ControlTemplate{kIdTestFlipY, kCheck, "上下反転(テスト)", 364, 178, 61, 11},
    ControlTemplate{kNoId, kGroupBox, "背景色", 364, 194, 60, 36},
    ControlTemplate{kIdBackgroundWhite, kRadio, "白", 370, 204, 19, 10, kGroup},
    ControlTemplate{kIdBackgroundBlack, kRadio, "黒", 392, 204, 23, 10},
    ControlTemplate{kIdBackgroundPurple, kRadio, "紫", 371, 216, 21, 10},
    ControlTemplate{kIdBackgroundCyan, kRadio, "水色", 392, 217, 30, 10},
    ControlTemplate{kNoId, kGroupBox, "表示", 364, 233, 61, 78},
    ControlTemplate{kIdZoom25, kRadio, "25%", 370, 244, 26, 10, kGroup},
    ControlTemplate{kIdZoom50, kRadio, "50%", 370, 255, 26, 10},
    ControlTemplate{kIdZoom75, kRadio, "75%", 370, 266, 26, 10},
    ControlTemplate{kIdZoom100, kRadio, "100%", 370, 277, 30, 10},
    ControlTemplate{kIdZoom200, kRadio, "200%", 370, 288, 30, 10},
    ControlTemplate{kIdZoom400, kRadio, "400%", 370, 299, 30, 10},
    ControlTemplate{kNoId, kGroupBox, "", 7, 244, 170, 42},
    ControlTemplate{kNoId, kLabel, "RECT#", 12, 256, 22, 8},
    ControlTemplate{kIdPrevRect10, kButton, "<<", 42, 252, 23, 14},
    ControlTemplate{kIdPrevRect, kButton, "<", 69, 252, 23, 14},
    ControlTemplate{kIdNextRect, kButton, ">", 122, 252, 20, 14},
    ControlTemplate{kIdNextRect10, kButton, ">>", 147, 252, 19, 14},
    ControlTemplate{kIdFlipX, kCheck, "X方向反転", 12, 273, 47, 10},
    ControlTemplate{kIdFlipY, kCheck, "Ｙ方向反転", 60, 273, 48, 10},
    ControlTemplate{kIdNumericDialog, kButton, "拡縮回転を数字で指定", 181, 250, 94, 14},
    ControlTemplate{kIdResetHits, kButton, "判定矩形をリセット", 181, 270, 94, 14},
    ControlTemplate{kNoId, kLabel, "#define CELL_", 11, 295, 42, 8},
    ControlTemplate{kIdCellName, kEdit, "", 54, 293, 122, 14, kEditStyle},
};

// The edit boxes come in the order X, Y, angle, so Tab walks them that way before it reaches the
// buttons, and the X box is the first row that can take the focus. kIdOk alone has the default
// style, which makes Enter in an edit box press it; giving that style to a second button would
// leave the choice unclear.
constexpr std::array kNumericControls = {
    ControlTemplate{kNoId, kGroupBox, "拡大＆縮小", 7, 7, 74, 61},
    ControlTemplate{kNoId, kLabel, "X:", 19, 24, 8, 8},
    ControlTemplate{kIdNumericScaleX, kEdit, "", 29, 22, 40, 14, kEditStyle},
    ControlTemplate{kNoId, kLabel, "Y:", 19, 46, 8, 8},
    ControlTemplate{kIdNumericScaleY, kEdit, "", 29, 44, 40, 14, kEditStyle},
    ControlTemplate{kNoId, kGroupBox, "回転", 88, 7, 75, 61},
    ControlTemplate{kIdNumericAngle, kEdit, "", 94, 35, 40, 14, kEditStyle},
    ControlTemplate{kNoId, kLabel, "[°]", 138, 37, 12, 8},
    ControlTemplate{kIdNumericReset, kButton, "数値をリセット", 7, 78, 50, 14},
    ControlTemplate{kIdOk, kButton, "これでよし", 62, 78, 50, 14, ui::kStyleDefault},
    ControlTemplate{kIdCancel, kButton, "だめ", 116, 78, 50, 14},
};

}  // namespace

// The size must enclose every row of kMainControls. The rightmost edge is 364 + 61 = 425 of 431
// and the lowest is 251 + 61 = 312 of 319, so little room is left on those sides. The table puts
// nothing left of 283 and above 244.
const ui::DialogTemplate kCellEditorMain{101, "ﾀﾞｲｱﾛｸﾞ", kDialogFontFace, kDialogFontPoints,
                                         431, 319,       kMainControls};

// The size leaves a margin of 7 units all round: the rows start at 7, 7, the cancel button ends at
// 116 + 50 = 166 of 173, and the button row ends at 78 + 14 = 92 of 99. A wider or lower control
// needs the size raised with it.
const ui::DialogTemplate kCellEditorNumeric{
    102, "回転角と拡大率の指定", kDialogFontFace, kDialogFontPoints, 173, 99, kNumericControls};

}  // namespace resources
