#include "imaging/processing/cleanup/KFillTables.h"

namespace {

struct RingCounts {
  std::int32_t whiteGroups = 0;
  std::int32_t whiteCorners = 0;
  std::int32_t whitePixels = 0;
};

RingCounts CountRing(std::uint32_t pattern, std::int32_t k) {
  const std::int32_t d = 4 * (k - 1);
  auto white = [&](std::int32_t i) { return ((pattern >> ((i + d) % d)) & 1U) != 0; };
  auto corner = [&](std::int32_t i) { return i % (k - 1) == 0; };
  RingCounts counts;
  // Groups along the sides: a black side pixel followed (clockwise, corners skipped) by a
  // white one starts a group. A white corner between two black neighbours is a group alone.
  std::int32_t previousSide = d - 1;  // the last side pixel, just before the first corner
  for (std::int32_t i = 0; i < d; ++i) {
    if (white(i)) ++counts.whitePixels;
    if (corner(i)) {
      if (white(i)) {
        ++counts.whiteCorners;
        if (!white(i - 1) && !white(i + 1)) ++counts.whiteGroups;
      }
      continue;
    }
    if (!white(previousSide) && white(i)) ++counts.whiteGroups;
    previousSide = i;
  }
  return counts;
}

}  // namespace

TKFillTables BuildKFillTables(std::int32_t k, const TKFillRules& Rules) {
  const std::int32_t d = 4 * (k - 1);
  const std::int32_t edge = 3 * k - 4;
  TKFillTables tables;
  tables.whiteFill.resize(std::size_t{1} << d);
  tables.blackFill.resize(std::size_t{1} << d);
  for (std::uint32_t pattern = 0; pattern < (1U << d); ++pattern) {
    const RingCounts c = CountRing(pattern, k);
    if (Rules.ConnectivityCheck && c.whiteGroups > 1) continue;
    const bool twoCorners = c.whiteCorners == 2;
    const std::int32_t white = c.whitePixels, black = d - c.whitePixels;
    tables.whiteFill[pattern] = white > edge || (white == edge && twoCorners);
    tables.blackFill[pattern] = Rules.StrictBlackFill ? black == d || (black == edge && twoCorners)
                                                      : black > edge || (black == edge && twoCorners);
  }
  return tables;
}
