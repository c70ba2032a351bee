#pragma once
// Reading AVI files (RIFF "AVI ", with the "AVIX" continuations of large files): the first
// video stream's header and format, and the data of its chunks, one per frame.

#include <cstdint>
#include <vector>

#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// The first video stream ("vids") of the file.
struct TAviVideoStream {
  std::uint32_t Handler = 0;  // four-character code of the stream's codec, as stored
  std::uint32_t Scale = 0;    // Rate / Scale frames per second
  std::uint32_t Rate = 0;
  // The stream format: a BITMAPINFOHEADER and its colour table or masks.
  std::vector<std::uint8_t> Format;
};

class TAviReader {
 public:
  // Reads the headers and the places of the video chunks of the file at the stream's
  // start; the stream must outlive the reader. False when the stream holds no AVI with a
  // video stream whose format has a full BITMAPINFOHEADER, or with no video chunk. Where
  // the file has an index, its frames are the chunks the index lists, so that one chunk whose
  // size is damaged loses no frame after it, and the chunks of the movie list that no entry
  // lists (a cut index, an entry naming another chunk) in their places among them; a chunk
  // whose header disagrees with its entry is a frame that cannot be read. The walk looks at
  // the load's stop in bands of chunks (a long file's chunks, a small read each, take long
  // on a slow network file); a stop gives false, with the load's Aborting set.
  bool Open(TStream& Stream, const TProgressRec& Progress);
  const TAviVideoStream& Video() const { return video_; }
  // The frames present: the video chunks found in the file. The header's frame count is not
  // read, for a damaged or cut file claims frames it does not hold or hides some it does.
  std::int32_t FrameCount() const { return static_cast<std::int32_t>(chunks_.size()); }
  // The data of chunk Index; an empty chunk (a dropped frame) gives the last non-empty one
  // before it. False when the index is out of range, no earlier chunk has data, the chunk
  // is cut short or the bytes cannot be read. The data are read a block at a time, each
  // after a look at the load's stop: a stop gives false, with the load's Aborting set.
  bool ReadFrame(std::int32_t Index, std::vector<std::uint8_t>& Data, const TProgressRec& Progress);
  // Some frame is known to be unreadable: its chunk is cut short or disagrees with the index.
  bool Damaged() const;

 private:
  struct TChunk {
    std::int32_t Offset;
    std::int32_t Size;
    // Its declared size runs past the file or its list, or disagrees with the index: the
    // frame cannot be read.
    bool Cut;
  };
  // Open's work: the headers and the chunks' places.
  bool Walk(TStream& Stream);
  bool ReadHeaderList(std::int32_t Begin, std::int32_t End);
  bool ReadStreamList(std::int32_t Begin, std::int32_t End, std::int32_t StreamNumber);
  void ReadMovieList(std::int32_t Begin, std::int32_t End, int Depth);
  // The index chunk's entries at [Begin, Begin + Size), for the movie list whose type field
  // is at Movie and which ends at MovieEnd: when its first video entry finds its chunk, the
  // indexed chunks take the place of the walk's, with the walk's that no entry covers.
  void ReadIndex(std::int32_t Begin, std::int32_t Size, std::int32_t Movie, std::int32_t MovieEnd);
  // A data chunk of the video stream.
  bool IsFrameChunk(std::uint32_t Id) const;
  // Whether Open's load was stopped, looked at once in a band of chunks or index entries.
  bool WalkStopped();

  TStream* stream_ = nullptr;
  TAviVideoStream video_;
  std::int32_t videoNumber_ = -1;
  std::vector<TChunk> chunks_;
  // The load Open works for, while it works.
  const TProgressRec* progress_ = nullptr;
  std::int32_t walked_ = 0;
  bool stopped_ = false;
};
