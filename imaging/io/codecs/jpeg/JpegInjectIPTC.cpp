#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg/PhotoshopResources.h"

namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
// A segment's length counts its own two bytes; its data cannot exceed this.
constexpr std::size_t kSegmentDataLimit = 0xFFFF - 2;
constexpr std::int32_t kBlock = 65536;

// Source read in blocks, Dest written in blocks.
class Copier {
 public:
  Copier(TStream& Source, TStream& Dest) : source_(Source), dest_(Dest) { in_.resize(kBlock); }

  bool Next(std::uint8_t& b) {
    if (pos_ == len_) {
      len_ = source_.Read(in_.data(), kBlock);
      pos_ = 0;
      if (len_ <= 0) {
        len_ = 0;
        return false;
      }
    }
    b = in_[pos_++];
    return true;
  }
  bool Length(std::uint16_t& length) {
    std::uint8_t hi = 0, lo = 0;
    if (!Next(hi) || !Next(lo)) return false;
    length = static_cast<std::uint16_t>(hi << 8 | lo);
    return true;
  }
  void Put(std::uint8_t b) {
    out_.push_back(b);
    if (out_.size() >= static_cast<std::size_t>(kBlock)) Flush();
  }
  void Put(const std::vector<std::uint8_t>& bytes) {
    Flush();
    if (!bytes.empty()) dest_.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  // Copies (or with Keep false, skips) Count bytes; false when the source ends first.
  bool Pass(std::size_t Count, bool Keep) {
    std::uint8_t b = 0;
    for (std::size_t i = 0; i < Count; ++i) {
      if (!Next(b)) return false;
      if (Keep) Put(b);
    }
    return true;
  }
  void CopyRest() {
    std::uint8_t b = 0;
    while (Next(b)) Put(b);
  }
  void Flush() {
    if (!out_.empty()) dest_.WriteBuffer(out_.data(), static_cast<std::int32_t>(out_.size()));
    out_.clear();
  }

 private:
  TStream& source_;
  TStream& dest_;
  std::vector<std::uint8_t> in_;
  std::int32_t pos_ = 0;
  std::int32_t len_ = 0;
  std::vector<std::uint8_t> out_;
};

bool IsSegmentWithLength(std::uint8_t c) { return (c >= 0xC0 && c <= 0xCF) || (c >= 0xDA && c <= 0xFE); }
bool StandsAloneInFile(std::uint8_t c) { return c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD8); }

// The resources other than IPTC of every APP13 segment before the first scan, the markers
// read as the copy reads them, up to the first byte that is not one. The position is
// restored.
std::vector<std::uint8_t> OtherResources(TStream& Source) {
  const std::int64_t start = Source.Position();
  std::vector<std::uint8_t> kept;
  std::uint8_t head[4];
  while (Source.Read(head, 2) == 2 && head[0] == kMarkerPrefix && head[1] != kStartOfScan &&
         head[1] != kEndOfImage) {
    if (StandsAloneInFile(head[1])) continue;
    if (!IsSegmentWithLength(head[1]) || Source.Read(head + 2, 2) != 2) break;
    const std::int32_t length = head[2] << 8 | head[3];
    if (length < 2) break;
    if (head[1] != kApp13Marker) {
      Source.Seek(length - 2, soFromCurrent);
      continue;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length - 2));
    if (Source.Read(data.data(), length - 2) != length - 2) break;
    photoshop::AppendNonIptcResources(data.data(), data.size(), kept);
  }
  Source.SetPosition(start);
  return kept;
}

// The new APP13 segment: the list's IPTC resource (when it has datasets) and the other
// resources kept; nothing when both are empty. False when it would not fit a segment.
bool BuildSegment(const TRKIPTCInfoList& List, const std::vector<std::uint8_t>& Kept, std::vector<std::uint8_t>& Segment) {
  std::vector<std::uint8_t> data = List.SaveToStandardBuffer(true);
  if (data.empty() && !Kept.empty()) data.assign(photoshop::kSignature, photoshop::kSignature + photoshop::kSignatureSize);
  data.insert(data.end(), Kept.begin(), Kept.end());
  Segment.clear();
  if (data.empty()) return true;
  if (data.size() > kSegmentDataLimit) return false;
  const std::size_t length = data.size() + 2;
  Segment = {kMarkerPrefix, kApp13Marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
  Segment.insert(Segment.end(), data.begin(), data.end());
  return true;
}

}  // namespace

bool RKJpegInjectIPTC(TStream& Source, TStream& Dest, const TRKIPTCInfoList& List) {
  std::vector<std::uint8_t> segment;
  const bool fits = BuildSegment(List, OtherResources(Source), segment);
  Copier copy(Source, Dest);
  bool placed = false;
  const auto place = [&] {
    if (placed || !fits) return;
    copy.Put(segment);
    placed = true;
  };
  bool stopped = false;
  std::uint8_t b = 0;
  while (!stopped && copy.Next(b)) {
    if (b != kMarkerPrefix) {
      copy.Put(b);
      continue;
    }
    std::uint8_t c = 0;
    if (!copy.Next(c)) {
      copy.Put(b);
      break;
    }
    std::uint16_t length = 0;
    if (StandsAloneInFile(c)) {
      copy.Put(kMarkerPrefix);
      copy.Put(c);
    } else if (c == kEndOfImage) {
      copy.Put(kMarkerPrefix);
      copy.Put(c);
      copy.CopyRest();
    } else if (c == kApp13Marker) {
      // Every APP13 of the source goes; the new one takes the place of the first.
      if (!copy.Length(length)) break;
      stopped = length < 2;
      if (stopped || !copy.Pass(length - 2u, false)) break;
      place();
    } else if (IsSegmentWithLength(c)) {
      if (c == kApp1Marker) place();
      copy.Put(kMarkerPrefix);
      copy.Put(c);
      if (!copy.Length(length)) break;
      copy.Put(static_cast<std::uint8_t>(length >> 8));
      copy.Put(static_cast<std::uint8_t>(length & 0xFF));
      stopped = length < 2;
      if (stopped || !copy.Pass(length - 2u, true)) break;
      if (c == kApp0) place();
    } else {
      stopped = true;
    }
  }
  copy.Flush();
  return !stopped && placed;
}
