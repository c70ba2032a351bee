#pragma once
// The vertical pass of the filtered resampler: one destination row from the source rows
// already passed across, byte by byte down the columns.

#include <cstddef>
#include <cstdint>

#include "imaging/processing/geometry/ResampleContributors.h"

// Destination row r of Down from Rows[k], the row of its k-th contributor, RowBytes each.
void VerticalPassRow(const TContributors& Down, std::int32_t r, const std::uint8_t* const* Rows, std::size_t RowBytes,
                 std::uint8_t* Out);
