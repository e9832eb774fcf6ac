// RectEditor's words for its script tests: the control ids and status texts of its dialog,
// the lines its scripts and transcripts are made of, and the fixture that runs it under both
// hosts with bitmap folders written by the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/recteditor/bmp_image.h"
#include "tests/support/file_images.h"
#include "tests/support/png_file.h"
#include "tests/support/script_lines.h"
#include "tests/support/script_test.h"

namespace rect_test {

// Control ids of dialog 101, as the scripts use them.
enum Id : int {
  kLoad = 1000,
  kSave = 1001,
  kBitmap1 = 1002,  // bitmap 0..7 are 1002..1009
  kBitmap9 = 1021,  // bitmap 8..11 are 1021..1024
  kPrev = 1010,
  kNext = 1011,
  kPrev10 = 1012,
  kNext10 = 1013,
  kNumber = 1014,
  kBlankAhead = 1015,
  kBlankBack = 1016,
  kFindAhead = 1017,
  kFindBack = 1018,
  kCommit = 1019,
  kDelete = 1020,
  kModeRect = 1025,
  kModeCenter = 1026,
};

// The radio of bitmap n, 0..11.
int BitmapRadio(int n);

// A host and the scroll bar size it gives the view: 17 pixels under every host, so the
// view's client area and the scroll pages, and with them the transcripts, are the same.
struct HostCase {
  const char* name;
  int scrollBar;
  int ViewWidth() const { return 500 - scrollBar; }
  int ViewHeight() const { return 400 - scrollBar; }
};
// The test hosts of this system (TestHosts()).
const std::vector<HostCase>& HostCases();

// The status texts of the view.
inline constexpr const char* kNotLoaded = "まだビットマップが読み込まれていません\n";
inline constexpr const char* kOpenFailed = "ファイルが存在しないか、または開けませんでした\n";
inline constexpr const char* kReadFailed = "ファイル読み込み中になにかエラーが起きました\n";
inline constexpr const char* kNotBitmap = "つーかこのファイルはビットマップではないだろ？ｺﾞﾙｧ\n";
inline constexpr const char* kBadHeader = "ビットマップヘッダで何らかの不都合がありました\n";

// Script lines.
using script_lines::Click;
using script_lines::Drag;
using script_lines::Focus;
using script_lines::Mouse;
using script_lines::ShowId;
using script_lines::Type;
std::string Scroll(const char* bar, const std::string& request);
std::string LoadLines(const std::string& path);  // answer and "LOAD"; $DIR/ before path
std::string SaveLines(const std::string& path);  // answer and "SAVE"

// Transcript lines.
std::string Band(const std::string& text);  // the text band painted into the dialog
std::string Undefined();                    // the band of an undefined entry
std::string Defined(int32_t bitmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t centerX,
                    int32_t centerY);
std::string View(const std::string& status);  // a status text painted into the view
// The band, then the view's status text: what every refresh paints.
std::string Paint(const std::string& band, const std::string& status = kNotLoaded);
std::string Opened(const std::string& path);
std::string Saved(const std::string& path);
std::string NoneFound(const std::string& caption);
std::string Question(int rect, bool yes);
std::string Control(int id, const std::string& kind, const std::string& text, bool checked);

class RectScriptTest : public ScriptTest {
 protected:
  RectScriptTest() : ScriptTest(RECT_EDITOR) {}

  // Runs the script under one host. The expected transcript is `body` between the start
  // (the dialog opens, paints "未定義" and the view's "not loaded" text) and the end.
  // $DIR stands for the test's folder and $VIEW for the view's client rectangle in script
  // and transcript. Files and folders named out* are removed before the run.
  void RunOn(const HostCase& host, const std::string& script, const std::string& body,
             const std::function<void()>& after = {});
  // The same under every host.
  void RunBoth(const std::string& script, const std::string& body,
               const std::function<void()>& after = {});

  void WriteBitmap(const std::string& name, const BmpImage& image) const;
};

using Png = PngPicture;

}  // namespace rect_test
