#pragma once
// The multi-frame GIF operations on files that the I/O component offers: counting, deleting
// and the animation test.

#include <cstdint>
#include <string>

// The number of frames; 0 also when the file cannot be read.
std::int32_t EnumGifIm(const std::string& FileName);
// Deletes frame Index; the frames kept. File errors raise.
std::int32_t DeleteGifIm(const std::string& FileName, std::int32_t Index);
// The file loops; false also when it cannot be read.
bool CheckAniGif(const std::string& FileName);
