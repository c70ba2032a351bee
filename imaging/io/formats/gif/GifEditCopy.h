#pragma once
// What the GIF edits share: whole files in memory, and the start of every edited copy.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/io/formats/gif/GifBlocks.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// The stream from its position to its end, read a block at a time: a stop of the load
// Progress belongs to ends it short, with the load's Aborting set. Edits, which must never
// work on part of a file, hand a record without a stop.
std::vector<std::uint8_t> RestOfStream(TStream& Stream, const TProgressRec& Progress);
// Opens the file (read, deny write; EFOpenError when it cannot) and reads it whole.
std::vector<std::uint8_t> ReadWholeFile(const std::string& FileName);
// Replaces the file with these bytes, whole or not at all (see TSafeFileStream):
// EFCreateError when it cannot be created, EWriteError with the reason when it cannot be
// written.
void SaveWholeFile(const std::string& FileName, std::span<const std::uint8_t> Bytes);

// The header with the version "89a", then the global table as far as the data hold it.
std::vector<std::uint8_t> EditedGifStart(std::span<const std::uint8_t> Data, const TGifScreen& Screen);

inline void AppendGifBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data, std::size_t from,
                           std::size_t to) {
  out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(to));
}
