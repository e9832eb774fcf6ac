// CellEditor's words for its script tests: the control ids of its dialogs, the lines its
// scripts and transcripts are made of, and the fixture that runs it under both hosts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_images.h"
#include "tests/support/png_file.h"
#include "tests/support/script_lines.h"
#include "tests/support/script_test.h"

namespace editor_test {

// Control ids of dialog 101 and dialog 102, as the scripts use them.
enum Id : int {
  kLoad = 1000,
  kSave = 1001,
  kSaveHeader = 1028,
  kCellNumber = 1015,
  kPrev = 1011,
  kNext = 1012,
  kPrev10 = 1013,
  kNext10 = 1014,
  kBlankBack = 1017,
  kBlankAhead = 1016,
  kFindBack = 1019,
  kFindAhead = 1018,
  kSkipLinked = 1071,
  kCopy = 1025,
  kPaste = 1026,
  kClear = 1022,
  kMove = 1004,
  kRectMode = 1006,
  kCenter = 1020,
  kRotate = 1044,
  kScaleX = 1045,
  kScaleY = 1063,
  kLinkNext = 1049,
  kOverlap0 = 1021,
  kOverlap1 = 1046,
  kOverlap2 = 1048,
  kHurt0 = 1002,
  kHurt1 = 1052,
  kHurt2 = 1053,
  kAttack0 = 1054,
  kAttack1 = 1055,
  kAttack2 = 1056,
  kLayer1 = 1029,
  kSwap12 = 1037,
  kTestFlipX = 1047,
  kTestFlipY = 1062,
  kWhite = 1065,
  kBlack = 1066,
  kPurple = 1067,
  kCyan = 1068,
  kZoom25 = 1051,
  kZoom50 = 1057,
  kZoom75 = 1058,
  kZoom100 = 1059,
  kZoom200 = 1060,
  kZoom400 = 1061,
  kPrevRect10 = 1010,
  kPrevRect = 1009,
  kNextRect = 1007,
  kNextRect10 = 1008,
  kFlipX = 1023,
  kFlipY = 1024,
  kNumeric = 1050,
  kResetHits = 1064,
  kCellName = 1027,
  // Dialog 102.
  kNumScaleX = 1015,
  kNumScaleY = 1016,
  kNumAngle = 1017,
  kNumReset = 1068,
};

// The nine judgement-rectangle buttons in the order of the dialog.
inline const std::vector<int> kHitButtons = {kOverlap0, kOverlap1, kOverlap2, kHurt0,  kHurt1,
                                             kHurt2,    kAttack0,  kAttack1,  kAttack2};

// Script lines.
using script_lines::Click;
using script_lines::Drag;
using script_lines::Mouse;
using script_lines::ShowId;
using script_lines::Type;
std::string LoadLines(const std::string& name);  // answer and "Load"
std::string SaveLines(const std::string& name);  // answer and "Save"

// Transcript lines.
std::string RectNumber(int rect);  // the RECT# painted into dialog 101
using script_lines::Control;
std::string Check(int id, bool checked);  // a check box or radio, enabled
std::string Button(int id, const std::string& text, bool enabled);
std::string HitButton(int id, bool enabled);  // "0", "1" or "2" of its row
std::string EditText(int id, const std::string& text);
// The loader's lines for bitmap `number` (1 to 12) missing from $DIR, and for all twelve.
std::string MissingBitmap(int number);
std::string MissingBitmaps();
// The open dialog, the twelve missing bitmaps of $DIR and the repaint.
std::string Loaded(const std::string& name, int rect);
// The same without a usable renderer: no bitmap is looked for.
std::string LoadedWithoutBitmaps(const std::string& name, int rect);
std::string Saved(const std::string& name);
std::string Question(const std::string& caption, const std::string& text, bool yes);

// The scale of a drag of n pixels from `scale`, multiplied in single precision one pixel at
// a time by 1.001 (0x3F8020C5) or its reciprocal (0x3F7FBE87).
float DragScale(float scale, int pixels);

using Png = PngPicture;

class EditorScriptTest : public ScriptTest {
 protected:
  EditorScriptTest() : ScriptTest(CELL_EDITOR) {}

  // Runs the script under each host. The expected transcript is `body` between the start
  // (the dialog opens and paints RECT# 0) and the end (the dialog ends with 0, exit 0).
  // $DIR stands for the test's folder in script and transcript. `after` runs after each
  // run, to look at what it wrote; files named out* are removed before each run.
  void RunBoth(const std::string& script, const std::string& body,
               const std::function<void()>& after = {});
  // The same with the whole transcript given.
  void RunBothExact(const std::string& script, const std::string& transcript,
                    const std::function<void()>& after = {});
};

}  // namespace editor_test
