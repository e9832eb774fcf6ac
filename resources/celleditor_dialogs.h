// CellEditor's dialogs: the main editor (101) and scale and rotation by numbers (102).
#pragma once

#include "platform/ui/dialog_template.h"

namespace resources {

extern const ui::DialogTemplate kCellEditorMain;     // 101
extern const ui::DialogTemplate kCellEditorNumeric;  // 102

namespace celleditor {

// Commands both dialogs receive: Enter in dialog 102, Esc and the close box in both.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Dialog 101: file.
inline constexpr int kIdLoad = 1000;
inline constexpr int kIdSave = 1001;
inline constexpr int kIdSaveHeader = 1028;

// Dialog 101: cell number and navigation.
inline constexpr int kIdCellNumber = 1015;  // edit
inline constexpr int kIdPrevCell = 1011;    // "＜"
inline constexpr int kIdNextCell = 1012;    // "＞"
inline constexpr int kIdPrevCell10 = 1013;  // "＜＜"
inline constexpr int kIdNextCell10 = 1014;  // "＞＞"
inline constexpr int kIdBlankBack = 1017;   // "＜ BLANK"
inline constexpr int kIdBlankAhead = 1016;  // "BLANK ＞"
inline constexpr int kIdFindBack = 1019;    // "＜ FIND"
inline constexpr int kIdFindAhead = 1018;   // "FIND ＞"
inline constexpr int kIdSkipLinked = 1071;  // check box

// Dialog 101: whole-cell commands.
inline constexpr int kIdCopy = 1025;
inline constexpr int kIdPaste = 1026;
inline constexpr int kIdClearCell = 1022;

// Dialog 101: edit-mode radios, one group.
inline constexpr int kIdModeMove = 1004;
inline constexpr int kIdModeRect = 1006;
inline constexpr int kIdModeCenter = 1020;
inline constexpr int kIdModeRotate = 1044;
inline constexpr int kIdModeScaleX = 1045;
inline constexpr int kIdModeScaleY = 1063;

inline constexpr int kIdLinkNext = 1049;  // check box

// Dialog 101: judgement-rectangle buttons, rectangles 0, 1, 2 of each kind.
inline constexpr int kIdOverlap0 = 1021;
inline constexpr int kIdOverlap1 = 1046;
inline constexpr int kIdOverlap2 = 1048;
inline constexpr int kIdHurt0 = 1002;
inline constexpr int kIdHurt1 = 1052;
inline constexpr int kIdHurt2 = 1053;
inline constexpr int kIdAttack0 = 1054;
inline constexpr int kIdAttack1 = 1055;
inline constexpr int kIdAttack2 = 1056;

// Dialog 101: layer radios "1".."8", one group; layer n (0-based) is kIdLayer1 + n.
inline constexpr int kIdLayer1 = 1029;
inline constexpr int kIdLayer2 = 1030;
inline constexpr int kIdLayer3 = 1031;
inline constexpr int kIdLayer4 = 1032;
inline constexpr int kIdLayer5 = 1033;
inline constexpr int kIdLayer6 = 1034;
inline constexpr int kIdLayer7 = 1035;
inline constexpr int kIdLayer8 = 1036;

// Dialog 101: layer exchange buttons; kIdSwap12 + k - 1 exchanges layers k and k + 1.
inline constexpr int kIdSwap12 = 1037;
inline constexpr int kIdSwap23 = 1038;
inline constexpr int kIdSwap34 = 1039;
inline constexpr int kIdSwap45 = 1040;
inline constexpr int kIdSwap56 = 1041;
inline constexpr int kIdSwap67 = 1042;
inline constexpr int kIdSwap78 = 1043;

// Dialog 101: preview mirroring check boxes.
inline constexpr int kIdTestFlipX = 1047;
inline constexpr int kIdTestFlipY = 1062;

// Dialog 101: background colour radios, one group.
inline constexpr int kIdBackgroundWhite = 1065;   // "白"
inline constexpr int kIdBackgroundBlack = 1066;   // "黒"
inline constexpr int kIdBackgroundPurple = 1067;  // "紫"
inline constexpr int kIdBackgroundCyan = 1068;    // "水色"

// Dialog 101: zoom radios, one group.
inline constexpr int kIdZoom25 = 1051;
inline constexpr int kIdZoom50 = 1057;
inline constexpr int kIdZoom75 = 1058;
inline constexpr int kIdZoom100 = 1059;
inline constexpr int kIdZoom200 = 1060;
inline constexpr int kIdZoom400 = 1061;

// Dialog 101: the current layer's RECT# and mirroring.
inline constexpr int kIdPrevRect10 = 1010;  // "<<"
inline constexpr int kIdPrevRect = 1009;    // "<"
inline constexpr int kIdNextRect = 1007;    // ">"
inline constexpr int kIdNextRect10 = 1008;  // ">>"
inline constexpr int kIdFlipX = 1023;
inline constexpr int kIdFlipY = 1024;

// Dialog 101: the rest.
inline constexpr int kIdNumericDialog = 1050;  // opens dialog 102
inline constexpr int kIdResetHits = 1064;
inline constexpr int kIdCellName = 1027;  // edit

// Dialog 102 (besides kIdOk "これでよし" and kIdCancel "だめ").
inline constexpr int kIdNumericScaleX = 1015;  // edit
inline constexpr int kIdNumericScaleY = 1016;  // edit
inline constexpr int kIdNumericAngle = 1017;   // edit
inline constexpr int kIdNumericReset = 1068;

}  // namespace celleditor
}  // namespace resources
