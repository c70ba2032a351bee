#pragma once
// What one walk over a GIF stream's blocks found, kept for the stream read last on each
// thread: a multi-image view reads a file's frames one after another, and reading the whole
// stream again for each frame would cost as much as all the frames before it.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

struct TGifWalk {
  const TStream* Stream = nullptr;
  std::int32_t Start = 0;
  // Bytes from Start to the stream's end.
  std::int64_t Size = 0;
  // The header and the global table, which a later read compares with the stream's own.
  std::vector<std::uint8_t> Head;
  // For every image, from the end of the image before it (or of the head) to its own end,
  // so that its graphic control lies inside; offsets from Start.
  std::vector<std::pair<std::size_t, std::size_t>> Frames;
  std::vector<AnsiString> Comments;
  // After the trailer.
  std::size_t End = 0;
};

// The calling thread's last complete walk; empty (Stream null) before the first.
TGifWalk& LastGifWalk();
