// The checks of "補間" under both hosts, each with its message, in their order: nothing is
// changed and the selections stay.
#include <string>

#include "tests/interpolator/interpolator_script.h"

namespace interpolator_test {
namespace {

// Pairs of cells for every check, each pair in a place of its own.
CellFileImage Shapes() {
  CellFileImage image = Fresh();
  image.Layer(10, 0, {.rect = 3}).Layer(14, 0, {.rect = 3, .x = 8});  // a good pair
  image.Layer(20, 7, {.rect = 1}).Layer(24, 7, {.rect = 2});
  image.Layer(30, 0, {.flags = 1});
  image.Centre(40, 0, 0, 2);
  // A start group of two whose end cell is not linked.
  image.Centre(50, 0, 0, 1).Layer(56, 0, {.x = 5});
  // Two groups whose second cells differ in layer 3's rect.
  image.Centre(60, 0, 0, 1).Layer(61, 2, {.rect = 1});
  image.Centre(66, 0, 0, 1).Layer(67, 2, {.rect = 2});
  // Two groups of two with one cell between them.
  image.Centre(80, 0, 0, 1).Centre(83, 0, 0, 1);
  // A group of two whose end would need a cell past 1023.
  image.Centre(90, 0, 0, 1).Centre(1023, 0, 0, 1);
  image.Name(12, "named").Hit(70, 1, 1, 1, 1, 2, 2);
  return image;
}

struct StopCase {
  const char* label;
  int start, end;  // selections, -1 for none
  const char* message;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.label; }

class StopTest : public InterpolatorScriptTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StopsWithItsMessageAndChangesNothing) {
  const StopCase& c = GetParam();
  const CellFileImage image = Shapes();
  Write("in.mxb", image);
  RunWith("in.mxb",
          Select(c.start, c.end) + Type("ab") + Interpolate({"ok"}) + Show(kStartList) +
              Show(kEndList) + SaveAs("out.mxb"),
          Stopped(c.message) + ListState(kStartList, c.start) + ListState(kEndList, c.end) +
              Saved("out.mxb"),
          [&](const std::vector<Listing>&) { ExpectFile("out.mxb", image); });
}

INSTANTIATE_TEST_SUITE_P(
    Interpolator, StopTest,
    testing::Values(
        StopCase{"NoSelection", -1, -1, kNoStart}, StopCase{"NoStart", -1, 14, kNoStart},
        StopCase{"NoEnd", 10, -1, kNoEnd}, StopCase{"SameCell", 10, 10, kSameCell},
        StopCase{"RectOfLayer8", 20, 24, kMismatch},
        StopCase{"RectOfLayer8Reversed", 24, 20, kMismatch}, StopCase{"Flip", 30, 34, kMismatch},
        StopCase{"LinkWord", 40, 44, kMismatch}, StopCase{"EndNotLinked", 50, 56, kMismatch},
        StopCase{"SecondCellOfTheGroups", 60, 66, kMismatch},
        StopCase{"PastTheLastCell", 90, 1023, kMismatch},
        // The shape is tested before the room.
        StopCase{"NeighboursOfAnotherShape", 10, 11, kMismatch},
        StopCase{"Neighbours", 70, 71, kNoRoom}, StopCase{"NeighboursReversed", 71, 70, kNoRoom},
        StopCase{"GapShorterThanAGroup", 80, 83, kNoRoom}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace interpolator_test
