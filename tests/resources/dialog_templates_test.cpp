// The dialog templates: frames, kinds, ids, radio groups, default buttons and the texts and
// positions that are easy to get wrong.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resources/celleditor_dialogs.h"
#include "resources/interpolator_dialogs.h"
#include "resources/recteditor_dialogs.h"

namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::DialogTemplate;

// Controls of one dialog tallied by kind. Fields start at zero, so a case in Cases() names just
// the kinds its dialog has and thereby claims there are none of the others.
struct KindCounts {
  int buttons = 0, checkBoxes = 0, radios = 0, edits = 0, listBoxes = 0, labels = 0, groupBoxes = 0;
  bool operator==(const KindCounts&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it a mismatch would be shown as raw bytes.
void PrintTo(const KindCounts& c, std::ostream* os) {
  *os << "buttons=" << c.buttons << " checks=" << c.checkBoxes << " radios=" << c.radios
      << " edits=" << c.edits << " lists=" << c.listBoxes << " labels=" << c.labels
      << " groups=" << c.groupBoxes;
}

// A control found by id, or a label or group box (no id) found by its text.
struct Spot {
  // With kNoId the text is the search key; with a real id the text plays no part in the search but
  // is still compared afterwards.
  int id;
  std::string_view text;
  int x, y, width, height;
};

struct TemplateCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  const DialogTemplate* dialog;
  int id;
  std::string_view caption;
  int width, height;
  KindCounts counts;
  // Order counts, both of the groups and of the ids within one, as they are compared in the order
  // of the dialog's controls. The sizes should add up to counts.radios: 6 + 8 + 4 + 6 = 24 for
  // CellEditorMain, 12 + 2 = 14 for RectEditorMain.
  std::vector<std::vector<int>> radioGroups;  // each group's first id carries the group start
  // Ids in control order. An empty list is a claim too: no control may carry the default style.
  std::vector<int> defaultButtons;
  std::vector<Spot> spots;  // texts and places that are easy to get wrong
};

void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

constexpr int kNoId = ui::kNoId;

const std::vector<TemplateCase>& Cases() {
  static const std::vector<TemplateCase> cases = {
      {"CellEditorMain",
       &resources::kCellEditorMain,
       101,
       "ﾀﾞｲｱﾛｸﾞ",
       431,
       319,
       {.buttons = 36, .checkBoxes = 6, .radios = 24, .edits = 2, .labels = 5, .groupBoxes = 8},
       {{1004, 1006, 1020, 1044, 1045, 1063},
        {1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036},
        {1065, 1066, 1067, 1068},
        {1051, 1057, 1058, 1059, 1060, 1061}},
       {},
       {{1017, "＜ BLANK", 290, 55, 32, 14},  {1016, "BLANK ＞", 323, 55, 32, 14},
        {1019, "＜ FIND", 290, 69, 32, 14},   {1071, "ﾘﾝｸｾﾙを飛ばす", 292, 86, 62, 10},
        {1023, "X方向反転", 12, 273, 47, 10}, {1024, "Ｙ方向反転", 60, 273, 48, 10},
        {1029, "1", 368, 54, 14, 10},         {1036, "8", 368, 150, 14, 10},
        {1037, "交換(1⇔2)", 385, 55, 34, 14}, {1043, "交換(7⇔8)", 385, 142, 34, 14},
        {kNoId, "重なり", 291, 264, 19, 8},   {kNoId, "喰らい", 291, 282, 20, 8},
        {kNoId, "攻撃", 291, 298, 15, 8},     {1021, "0", 311, 260, 13, 14},
        {1002, "0", 311, 278, 13, 14},        {1055, "1", 325, 296, 14, 14},
        {1068, "水色", 392, 217, 30, 10},     {1062, "上下反転(テスト)", 364, 178, 61, 11},
        {1015, "", 288, 11, 69, 14},          {1027, "", 54, 293, 122, 14}}},
      {"CellEditorNumeric",
       &resources::kCellEditorNumeric,
       102,
       "回転角と拡大率の指定",
       173,
       99,
       {.buttons = 3, .edits = 3, .labels = 3, .groupBoxes = 2},
       {},
       {1},
       {{kNoId, "拡大＆縮小", 7, 7, 74, 61},
        {kNoId, "[°]", 138, 37, 12, 8},
        {1, "これでよし", 62, 78, 50, 14},
        {2, "だめ", 116, 78, 50, 14},
        {1068, "数値をリセット", 7, 78, 50, 14}}},
      {"RectEditorMain",
       &resources::kRectEditorMain,
       101,
       "ﾀﾞｲｱﾛｸﾞ",
       391,
       327,
       {.buttons = 12, .radios = 14, .edits = 1, .groupBoxes = 3},
       {{1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1021, 1022, 1023, 1024}, {1025, 1026}},
       {},
       {{1016, "＜ BLANK", 301, 197, 39, 14},
        {1015, "BLANK ＞", 344, 197, 33, 14},
        {1018, "＜ FIND", 302, 215, 38, 14},
        {1026, "重心編集", 341, 252, 43, 10},
        {1019, "決定", 308, 268, 64, 26}}},
      {"InterpolatorMain",
       &resources::kInterpolatorMain,
       101,
       "ﾀﾞｲｱﾛｸﾞ",
       299,
       228,
       {.buttons = 2, .edits = 1, .listBoxes = 2, .labels = 4},
       {},
       {},
       {{1001, "", 87, 67, 75, 154},
        {kNoId, "#define CELL_", 177, 82, 42, 8},
        {kNoId, "n", 271, 82, 8, 8}}},
  };
  return cases;
}

// Looks a control up by id, or a label or group box (no id) by its text.
const ControlTemplate* Find(const DialogTemplate& dialog, int id, std::string_view text) {
  // A text search looks at every control, those with an id included, and the first one with that
  // text wins. With an id, text is ignored. The result is null when nothing matches.
  for (const ControlTemplate& control : dialog.controls) {
    if (id != ui::kNoId ? control.id == id : control.text == text) return &control;
  }
  return nullptr;
}

class DialogTemplateTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(DialogTemplateTest, FrameIsAsDesigned) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(c.dialog->id, c.id);
  EXPECT_EQ(c.dialog->caption, c.caption);
  EXPECT_EQ(c.dialog->fontFace, "ＭＳ Ｐゴシック");
  EXPECT_EQ(c.dialog->fontPoints, 9);
  EXPECT_EQ(c.dialog->width, c.width);
  EXPECT_EQ(c.dialog->height, c.height);
}

// Compares all seven numbers at once, so one failure shows the whole tally. A new ControlKind
// needs a case in the switch, a field in KindCounts and a place in PrintTo.
TEST_P(DialogTemplateTest, KindCounts) {
  KindCounts counts;
  for (const ControlTemplate& control : GetParam().dialog->controls) {
    switch (control.kind) {
      case ControlKind::Button:
        ++counts.buttons;
        break;
      case ControlKind::CheckBox:
        ++counts.checkBoxes;
        break;
      case ControlKind::RadioButton:
        ++counts.radios;
        break;
      case ControlKind::Edit:
        ++counts.edits;
        break;
      case ControlKind::ListBox:
        ++counts.listBoxes;
        break;
      case ControlKind::Label:
        ++counts.labels;
        break;
      case ControlKind::GroupBox:
        ++counts.groupBoxes;
        break;
    }
  }
  EXPECT_EQ(counts, GetParam().counts);
}

TEST_P(DialogTemplateTest, IdsAreUniqueAndOnlyLabelsAndGroupBoxesGoWithout) {
  std::set<int> seen;
  for (const ControlTemplate& control : GetParam().dialog->controls) {
    const bool passive =
        control.kind == ControlKind::Label || control.kind == ControlKind::GroupBox;
    // Comparing two bools checks both directions: a button without an id fails, and so does a
    // label that has one.
    EXPECT_EQ(control.id == ui::kNoId, passive) << "control " << control.id << " " << control.text;
    // Controls without an id share kNoId and would count as duplicates. For the others, insert
    // reports false in second when the id was already seen.
    if (control.id != ui::kNoId) {
      EXPECT_TRUE(seen.insert(control.id).second) << control.id;
    }
  }
}

TEST_P(DialogTemplateTest, ControlsLieInsideTheDialog) {
  const DialogTemplate& dialog = *GetParam().dialog;
  for (const ControlTemplate& control : dialog.controls) {
    // The right and bottom edges may touch the dialog's edge but not pass it. Button 1043 of
    // CellEditorMain, at x 385 and 34 wide, ends at 419 of 431.
    EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.width > 0 && control.height > 0 &&
                control.x + control.width <= dialog.width &&
                control.y + control.height <= dialog.height)
        << "control " << control.id << " " << control.text;
  }
}

// A group runs from a control with the group start up to the next one; its radios are the
// group. Radios ahead of the first group start would form a group nobody started.
TEST_P(DialogTemplateTest, RadioGroupsStartOnTheNamedRadioAndHoldExactlyTheirIds) {
  struct Group {
    const ControlTemplate* start = nullptr;
    std::vector<int> radios;
  };
  // The one entry made up front has a null start and collects radios that come before any group
  // start; it also keeps groups.back() valid from the first control on.
  std::vector<Group> groups(1);
  for (const ControlTemplate& control : GetParam().dialog->controls) {
    // The new group is opened before the radio is stored, so a radio carrying the group start
    // becomes the first member of its own group. A group start on another kind of control still
    // ends the radios before it.
    if (control.style & ui::kStyleGroupStart) groups.push_back({&control, {}});
    if (control.kind == ControlKind::RadioButton) groups.back().radios.push_back(control.id);
  }
  EXPECT_TRUE(groups.front().radios.empty()) << "radios before any group start";

  std::vector<std::vector<int>> found;
  for (size_t i = 1; i < groups.size(); ++i) {
    // Groups without radios serve to close the group before them and are left out of the
    // comparison.
    if (groups[i].radios.empty()) continue;
    EXPECT_EQ(groups[i].start->kind, ControlKind::RadioButton);
    // front() is valid because empty groups were skipped. A group opened by a label, say, fails
    // here and on the kind above even if its radios are right.
    EXPECT_EQ(groups[i].start->id, groups[i].radios.front());
    found.push_back(groups[i].radios);
  }
  EXPECT_EQ(found, GetParam().radioGroups);
}

TEST_P(DialogTemplateTest, DefaultButton) {
  std::vector<int> defaults;
  for (const ControlTemplate& control : GetParam().dialog->controls) {
    if (control.style & ui::kStyleDefault) {
      EXPECT_EQ(control.kind, ControlKind::Button);
      defaults.push_back(control.id);
    }
  }
  EXPECT_EQ(defaults, GetParam().defaultButtons);
}

TEST_P(DialogTemplateTest, TextsAndPlaces) {
  for (const Spot& spot : GetParam().spots) {
    const ControlTemplate* control = Find(*GetParam().dialog, spot.id, spot.text);
    // Stops the test for this dialog, later spots included, since the lines below read through the
    // pointer.
    ASSERT_NE(control, nullptr) << spot.id << " " << spot.text;
    EXPECT_EQ(control->text, spot.text) << spot.id;
    // Packing the four numbers into vectors makes a failure print both rectangles whole. The outer
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector{control->x, control->y, control->width, control->height}),
              (std::vector{spot.x, spot.y, spot.width, spot.height}))
        << spot.id << " " << spot.text;
  }
}

// Styles are compared as whole values, so an extra bit fails just as a missing one does; other
// kinds of control are passed over.
TEST_P(DialogTemplateTest, EditAndListStyles) {
  constexpr uint32_t kEdit = ui::kStyleAutoHScroll | ui::kStyleBorder;
  constexpr uint32_t kList =
      ui::kStyleNotify | ui::kStyleVScroll | ui::kStyleBorder | ui::kStyleNoIntegralHeight;
  for (const ControlTemplate& control : GetParam().dialog->controls) {
    if (control.kind == ControlKind::Edit) {
      EXPECT_EQ(control.style, kEdit) << control.id;
    } else if (control.kind == ControlKind::ListBox) {
      EXPECT_EQ(control.style, kList) << control.id;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(resources, DialogTemplateTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The layer radios and the exchange buttons fill one column each of CellEditor's main
// dialog: consecutive ids, one x, steps of two neighbouring sizes, each labelled with its
// layer or layer pair.
struct ColumnCase {
  const char* name;
  int firstId;
  std::vector<std::string> texts;
  int x;
  // Layers go from y 54 to 150 in 7 steps, 96 = 2 * 13 + 5 * 14; Exchanges go from 55 to 142 in 6
  // steps, 87 = 3 * 14 + 3 * 15.
  int shortStep;  // the long step is one more
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class CellEditorColumnTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(CellEditorColumnTest, RowsFollowEachOther) {
  const ColumnCase& c = GetParam();
  for (size_t i = 0; i < c.texts.size(); ++i) {
    const int id = c.firstId + static_cast<int>(i);
    const ControlTemplate* control = Find(resources::kCellEditorMain, id, "");
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->text, c.texts[i]) << id;
    EXPECT_EQ(control->x, c.x) << id;
    if (i > 0) {
      // The row above was checked for null in the previous pass, so it can be read directly. The
      // first row is left out: id 1036, ahead of the first exchange button, is a layer radio in
      // another column.
      const int step = control->y - Find(resources::kCellEditorMain, id - 1, "")->y;
      EXPECT_TRUE(step == c.shortStep || step == c.shortStep + 1) << id << " step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    resources, CellEditorColumnTest,
    testing::Values(ColumnCase{"Layers", 1029, {"1", "2", "3", "4", "5", "6", "7", "8"}, 368, 13},
                    ColumnCase{"Exchanges",
                               1037,
                               {"交換(1⇔2)", "交換(2⇔3)", "交換(3⇔4)", "交換(4⇔5)", "交換(5⇔6)",
                                "交換(6⇔7)", "交換(7⇔8)"},
                               385,
                               14}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
