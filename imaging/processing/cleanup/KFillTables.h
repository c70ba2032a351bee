#pragma once
// The ring decisions of the kFill filter. The ring of a k x k window has 4(k - 1) pixels,
// numbered clockwise from the top-left corner (top row left to right, right column down,
// bottom row right to left, left column up); bit i of a ring pattern is set when ring pixel
// i is white. Positions that are multiples of k - 1 are the corners.

#include <cstdint>
#include <vector>

struct TKFillRules {
  bool ConnectivityCheck = true;
  bool StrictBlackFill = true;
};

// One entry per ring pattern of a k x k window: 1 when that ring fills the core. The
// white-fill table decides for black cores, the black-fill table for white ones.
struct TKFillTables {
  std::vector<std::uint8_t> whiteFill;
  std::vector<std::uint8_t> blackFill;
};

TKFillTables BuildKFillTables(std::int32_t k, const TKFillRules& Rules);
