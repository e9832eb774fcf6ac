// RectEditor's one dialog (101): file, bitmap choice, RECT# navigation, edit mode.
#pragma once

#include "platform/ui/dialog_template.h"

namespace resources {

extern const ui::DialogTemplate kRectEditorMain;  // 101

namespace recteditor {

inline constexpr int kIdCancel = 2;  // Esc and the close box

inline constexpr int kIdLoad = 1000;
inline constexpr int kIdSave = 1001;

// Bitmap radios, one group: bitmap 0..7 are 1002..1009, bitmap 8..11 are 1021..1024.
inline constexpr int kIdBitmap1 = 1002;
inline constexpr int kIdBitmap2 = 1003;
inline constexpr int kIdBitmap3 = 1004;
inline constexpr int kIdBitmap4 = 1005;
inline constexpr int kIdBitmap5 = 1006;
inline constexpr int kIdBitmap6 = 1007;
inline constexpr int kIdBitmap7 = 1008;
inline constexpr int kIdBitmap8 = 1009;
inline constexpr int kIdBitmap9 = 1021;
inline constexpr int kIdBitmap10 = 1022;
inline constexpr int kIdBitmap11 = 1023;
inline constexpr int kIdBitmap12 = 1024;

// RECT# number and navigation.
inline constexpr int kIdRectNumber = 1014;  // edit
inline constexpr int kIdPrevRect = 1010;    // "＜"
inline constexpr int kIdNextRect = 1011;    // "＞"
inline constexpr int kIdPrevRect10 = 1012;  // "＜＜"
inline constexpr int kIdNextRect10 = 1013;  // "＞＞"
inline constexpr int kIdBlankBack = 1016;   // "＜ BLANK"
inline constexpr int kIdBlankAhead = 1015;  // "BLANK ＞"
inline constexpr int kIdFindBack = 1018;    // "＜ FIND"
inline constexpr int kIdFindAhead = 1017;   // "FIND ＞"

// Edit-mode radios, one group, and the entry commands.
inline constexpr int kIdModeRect = 1025;    // "矩形編集"
inline constexpr int kIdModeCenter = 1026;  // "重心編集"
inline constexpr int kIdCommit = 1019;      // "決定"
inline constexpr int kIdDeleteRect = 1020;  // "矩形消去"

}  // namespace recteditor
}  // namespace resources
