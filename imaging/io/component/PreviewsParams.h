#pragma once
// The options the I/O components hand to the parameters preview dialog, one bit each.

#include <cstdint>

enum TIOPreviewsParamsItem : std::uint32_t { ioppDefaultLockPreview = 1u << 0, ioppApplyButton = 1u << 1 };
using TIOPreviewsParams = std::uint32_t;
