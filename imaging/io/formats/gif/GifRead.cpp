#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/gif/GifBlocks.h"
#include "imaging/io/formats/gif/GifEditCopy.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/gif/GifProgress.h"
#include "imaging/io/formats/gif/GifWalk.h"
#include "imaging/model/support/ScreenValues.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

constexpr std::int64_t kLZWTableSize = 4096;
constexpr int kLZWWidestCode = 12;
// The code sizes some decoder takes; a code size byte beyond them is held to the nearest.
constexpr int kSmallestCodeSize = 1;
constexpr int kLargestCodeSize = kLZWWidestCode - 1;

// The most pixels LZW data of DataBytes bytes can give a decoder, so that a frame they
// cannot fill is refused before its indexes are allocated. Every code after the first adds
// one string to the table, one longer than the longest before it at most: the i-th code
// gives at most i pixels until the table is full, and the longest string from then on.
// Codes are taken as narrow as the table allows (decoders that widen them early read fewer);
// clear codes only start again from short strings.
std::int64_t MostLZWPixels(int CodeSize, std::int64_t DataBytes) {
  std::int64_t entries = (std::int64_t{1} << CodeSize) + 2;
  std::int64_t bits = DataBytes * 8;
  std::int64_t pixels = 0;
  std::int64_t longest = 0;
  while (entries < kLZWTableSize) {
    const int needed = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(entries - 1)));
    const int width = std::min(kLZWWidestCode, std::max(CodeSize + 1, needed));
    if (bits < width) return pixels;
    bits -= width;
    pixels += ++longest;
    if (longest > 1) ++entries;
  }
  return pixels + bits / kLZWWidestCode * longest;
}

// The graphic control of the wanted frame.
struct GraphicControl {
  std::uint8_t flags = 0;
  std::int32_t delay = 0;
  std::uint8_t transparent = 0;
};

GraphicControl GraphicControlOf(std::span<const std::uint8_t> values) {
  GraphicControl control;
  if (values.size() < kGifGraphicControlBytes) return control;
  control.flags = values[0];
  control.delay = LeWord(&values[1]);
  control.transparent = values[3];
  return control;
}

// Each sub-block's text up to its first NUL is one line; empty ones add none.
void AddComments(std::span<const std::uint8_t> data, const TGifBlock& block, TStringList& comments) {
  for (std::size_t at = block.Body; at < block.End && at < data.size() && data[at] != 0; at += 1 + data[at]) {
    const std::size_t length = std::min<std::size_t>(data[at], data.size() - at - 1);
    const auto* text = reinterpret_cast<const char*>(&data[at + 1]);
    const std::size_t chars = std::find(text, text + length, '\0') - text;
    if (chars > 0) comments.Add(AnsiString(text, chars));
  }
}

// A frame without any table shows its indexes as grey levels.
TGifPalette GreyGifPalette() {
  TGifPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    palette[i] = TRGB{v, v, v};
  }
  return palette;
}

class FrameReader {
 public:
  // Data are the stream's bytes from StreamAt on: all of them, or one frame's blocks.
  FrameReader(TStream& stream, std::int32_t streamAt, std::span<const std::uint8_t> data, TIOParamsVals& params,
              TProgressRec& progress, bool& aborting)
      : stream_(stream), start_(streamAt), data_(data), params_(params), progress_(progress), aborting_(aborting) {}

  void GlobalTable(std::span<const std::uint8_t> head, const TGifScreen& screen) {
    globalEntries_ = screen.TableEntries;
    global_ = GifPaletteOf(head, screen.TableAt, screen.TableEntries);
  }
  void Control(GraphicControl control) { control_ = control; }

  // Fills the parameters of the image block and, unless ParamsOnly, the raster and mask.
  void Read(const TGifBlock& block, TRKBitmap& bitmap, bool paramsOnly, TRKMask*& mask, bool noAlpha) {
    ReportGifProgress(progress_, 30);
    if (Stopped()) return;
    if (block.Body + kGifDescriptorBytes > data_.size()) {
      aborting_ = true;
      return;
    }
    const std::uint8_t* d = &data_[block.Body];
    const std::int32_t width = LeWord(d + 4), height = LeWord(d + 6);
    const std::uint8_t packed = d[8];
    const std::size_t localEntries = GifTableEntries(packed);
    std::size_t entries = localEntries ? localEntries : globalEntries_;
    const TGifPalette palette = localEntries ? GifPaletteOf(data_, block.Body + kGifDescriptorBytes, localEntries)
                                : entries  ? global_
                                           : GreyGifPalette();
    if (entries == 0) entries = palette.size();
    params_.GIF_TransparentColor = palette[control_.transparent];
    params_.GIF_XPos = LeWord(d);
    params_.GIF_YPos = LeWord(d + 2);
    params_.Width = width;
    params_.Height = height;
    params_.GIF_DelayTime = control_.delay;
    params_.GIF_HasTransparentColor = (control_.flags & kGifTransparencyFlag) != 0;
    params_.GIF_Interlaced = (packed & kGifInterlacedFlag) != 0;

    std::unique_ptr<std::uint8_t[]> indexes;
    if (!paramsOnly && !Decode(block, width, height, params_.GIF_Interlaced, indexes)) return;
    ReportGifProgress(progress_, 70);
    if (Stopped()) return;
    params_.BitsPerSample = std::countr_zero(entries);
    KeepColorMap(params_, std::span<const TRGB>(palette.data(), entries));
    if (paramsOnly) return;
    if (!Store(indexes.get(), width, height, palette, bitmap)) return;
    if (!noAlpha) StoreMask(indexes.get(), width, height, mask);
    // Data cut short keep the pixels decoded, but the read has failed.
    if (!block.Complete) aborting_ = true;
  }

 private:
  bool Decode(const TGifBlock& block, std::int32_t width, std::int32_t height, bool interlaced,
              std::unique_ptr<std::uint8_t[]>& indexes) {
    const std::int64_t pixels = std::int64_t{width} * height;
    // Only the frame's own sub-blocks can fill it, not the blocks after it.
    const std::int64_t dataBytes = static_cast<std::int64_t>(block.End) - static_cast<std::int64_t>(block.Data);
    const TGIFLZWDecompFunc decode = params_.GIF_LZWDecompress ? params_.GIF_LZWDecompress : DefGIF_LZWDECOMPFUNC;
    const int codeSize = block.Data < data_.size() ? data_[block.Data] : 0;
    if (pixels == 0 || dataBytes <= 0 ||
        pixels > MostLZWPixels(std::clamp(codeSize, kSmallestCodeSize, kLargestCodeSize), dataBytes) || !decode) {
      aborting_ = true;
      return false;
    }
    // The indexes of a large frame, and decoding them, take seconds.
    if (Stopped()) return false;
    indexes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(pixels));
    const std::int32_t at = start_ + static_cast<std::int32_t>(block.Data);
    stream_.SetPosition(at);
    {
      const TGIFLZWStopScope stop(progress_);
      // A host's decoder may leave the indexes its data do not reach.
      if (!ZeroGifIndexes(indexes.get(), static_cast<std::size_t>(pixels))) return false;
      decode(stream_, height, width, interlaced, indexes.get());
    }
    if (aborting_ || stream_.Position() == at) {
      aborting_ = true;
      return false;
    }
    return true;
  }

  // A table of exactly black then white gives a raster of bits; indexes beyond a two-entry
  // table read black as they do in colour. False when a stop ends it; the raster and the rows
  // of a large frame take seconds.
  bool Store(const std::uint8_t* indexes, std::int32_t width, std::int32_t height,
             const TGifPalette& palette, TRKBitmap& bitmap) {
    const TRGB black{0, 0, 0}, white{255, 255, 255};
    const auto same = [](TRGB a, TRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    const bool bits = params_.BitsPerSample == 1 && same(palette[0], black) && same(palette[1], white);
    if (Stopped()) return false;
    bitmap.Allocate(width, height, bits ? rk1g : rk24RGB);
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* in = indexes + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      std::uint8_t* row = bitmap.GetScanLine(y);
      if (bits) {
        std::fill_n(row, (width + 7) / 8, 0);
        for (std::int32_t x = 0; x < width; ++x)
          if (in[x] == 1) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      } else {
        auto* out = reinterpret_cast<TRGB*>(row);
        for (std::int32_t x = 0; x < width; ++x) out[x] = palette[in[x]];
      }
      if (EndsStopBand(y) && Stopped()) return false;
    }
    return true;
  }

  void StoreMask(const std::uint8_t* indexes, std::int32_t width, std::int32_t height, TRKMask*& mask) {
    if (Stopped()) return;
    if (!mask) mask = new TRKMask();
    mask->AllocateBits(width, height, 8);
    if (!mask->FillUnlessStopped(255, [this] { return Stopped(); })) return;
    mask->Full = false;
    if (!params_.GIF_HasTransparentColor) return;
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* in = indexes + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      std::uint8_t* row = mask->GetScanLine(y);
      for (std::int32_t x = 0; x < width; ++x)
        if (in[x] == control_.transparent) row[x] = 0;
    }
  }

  bool Stopped() const { return LoadStopped(progress_, aborting_); }

  TStream& stream_;
  std::int32_t start_;
  std::span<const std::uint8_t> data_;
  TIOParamsVals& params_;
  TProgressRec& progress_;
  bool& aborting_;
  TGifPalette global_{};
  std::size_t globalEntries_ = 0;
  GraphicControl control_;
};

}  // namespace

namespace {

// The header's values; false when the data do not begin with a GIF header.
bool ReadGifScreen(std::span<const std::uint8_t> data, TIOParamsVals& IOParams, TGifScreen& screen) {
  if (!IsGifSignature(data)) return false;
  IOParams.GIF_Version = AnsiString(reinterpret_cast<const char*>(data.data()), 6) + '\0';
  IOParams.GIF_ScreenWidth = LeWord(&data[6]);
  IOParams.GIF_ScreenHeight = LeWord(&data[8]);
  IOParams.GIF_AspectRatio = data[12];
  IOParams.DpiX = gSystemDPIX;
  IOParams.DpiY = gSystemDPIY;
  IOParams.SamplesPerPixel = 1;
  screen = GifScreenOf(data);
  // A background index beyond the table reads black.
  if (screen.TableEntries) IOParams.GIF_Background = GifPaletteOf(data, screen.TableAt, screen.TableEntries)[data[11]];
  return true;
}

// Reads the wanted frame through the last walk over this stream, seeking to the frame's
// blocks. False, with nothing read into Bitmap, when the walk does not fit the stream as it
// is now (another stream, or the file changed since): the caller then walks it afresh.
bool ReadWalkedFrame(TStream& Stream, std::int32_t start, TRKBitmap& Bitmap, std::int32_t& Count,
                     TIOParamsVals& IOParams, TProgressRec& Progress, bool ParamsOnly, TRKMask*& AlphaMask,
                     bool NoAlpha, bool& aborting) {
  const TGifWalk& walk = LastGifWalk();
  const std::int32_t wanted = IOParams.GIF_ImageIndex;
  if (walk.Stream != &Stream || walk.Start != start || wanted < 0 ||
      static_cast<std::size_t>(wanted) >= walk.Frames.size() || Stream.Size() - std::int64_t{start} != walk.Size)
    return false;
  std::vector<std::uint8_t> head(walk.Head.size());
  if (!ReadExactly(Stream, head.data(), static_cast<std::int64_t>(head.size())) || head != walk.Head) return false;
  const auto [from, to] = walk.Frames[static_cast<std::size_t>(wanted)];
  std::vector<std::uint8_t> blocks(to - from);
  Stream.SetPosition(start + static_cast<std::int32_t>(from));
  if (!ReadExactly(Stream, blocks.data(), static_cast<std::int64_t>(blocks.size()))) return false;
  const std::span<const std::uint8_t> data(blocks);
  // The blocks must still be extensions closed by one complete image that ends them.
  for (std::size_t at = 0;;) {
    const TGifBlock block = GifBlockAt(data, at);
    if (!block.Complete || (block.Kind != TGifBlock::TKind::Extension && block.Kind != TGifBlock::TKind::Image))
      return false;
    at = block.End;
    if (block.Kind == TGifBlock::TKind::Image) {
      if (at != data.size()) return false;
      break;
    }
  }
  TGifScreen screen;
  ReadGifScreen(head, IOParams, screen);
  for (const AnsiString& comment : walk.Comments) IOParams.GIF_Comments.Add(comment);
  FrameReader frame(Stream, start + static_cast<std::int32_t>(from), data, IOParams, Progress, aborting);
  frame.GlobalTable(head, screen);
  for (std::size_t at = 0; at < data.size();) {
    const TGifBlock block = GifBlockAt(data, at);
    if (block.Kind == TGifBlock::TKind::Extension && block.Label == kGifGraphicControlLabel)
      frame.Control(GraphicControlOf(GifFirstSubBlock(data, block)));
    if (block.Kind == TGifBlock::TKind::Image) frame.Read(block, Bitmap, ParamsOnly, AlphaMask, NoAlpha);
    at = block.End;
  }
  Count = static_cast<std::int32_t>(walk.Frames.size());
  Stream.SetPosition(start + static_cast<std::int32_t>(walk.End));
  IOParams.GIF_ImageCount = Count;
  if (!aborting) ReportGifProgress(Progress, 100);
  return true;
}

}  // namespace

void ReadGifStream(TStream& Stream, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& IOParams,
                   TProgressRec& Progress, bool ParamsOnly, TRKMask*& AlphaMask, bool NoAlpha) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  ReportGifProgress(Progress, 0);
  if (LoadStopped(Progress, aborting)) return;
  const std::int32_t start = Stream.Position();
  // The first frame always walks the stream: that is where reading a file's frames begins.
  if (IOParams.GIF_ImageIndex > 0 && ReadWalkedFrame(Stream, start, Bitmap, Count, IOParams, Progress, ParamsOnly,
                                                     AlphaMask, NoAlpha, aborting))
    return;
  Stream.SetPosition(start);
  const std::vector<std::uint8_t> bytes = RestOfStream(Stream, Progress);
  if (LoadStopped(Progress, aborting)) return;
  const std::span<const std::uint8_t> data(bytes);
  TGifScreen screen;
  if (!ReadGifScreen(data, IOParams, screen)) {
    aborting = true;
    return;
  }
  FrameReader frame(Stream, start, data, IOParams, Progress, aborting);
  frame.GlobalTable(data, screen);
  if (!screen.Complete || screen.End == data.size()) aborting = true;
  TGifWalk walk;
  walk.Stream = &Stream;
  walk.Start = start;
  walk.Size = static_cast<std::int64_t>(data.size());
  walk.Head.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(screen.End));
  Count = 0;
  const std::int32_t wanted = IOParams.GIF_ImageIndex;
  std::size_t at = screen.End;
  std::size_t frameFrom = at;
  bool walked = false;
  while (!aborting) {
    const TGifBlock block = GifBlockAt(data, at);
    if (block.Kind == TGifBlock::TKind::Trailer) {
      at = block.End;
      walked = true;
      break;
    }
    if (block.Kind == TGifBlock::TKind::Extension) {
      if (block.Label == kGifGraphicControlLabel && Count == wanted) frame.Control(GraphicControlOf(GifFirstSubBlock(data, block)));
      if (block.Label == kGifCommentLabel) {
        const std::int32_t before = IOParams.GIF_Comments.Count();
        AddComments(data, block, IOParams.GIF_Comments);
        for (std::int32_t i = before; i < IOParams.GIF_Comments.Count(); ++i)
          walk.Comments.push_back(IOParams.GIF_Comments.Strings(i));
      }
    } else if (block.Kind == TGifBlock::TKind::Image) {
      if (Count == wanted) frame.Read(block, Bitmap, ParamsOnly, AlphaMask, NoAlpha);
      ++Count;
      walk.Frames.emplace_back(frameFrom, block.End);
      frameFrom = block.End;
    }
    at = block.End;
  }
  Stream.SetPosition(start + static_cast<std::int32_t>(at));
  IOParams.GIF_ImageCount = Count;
  // A file without a single frame is damaged (cut short, or its image separator lost); a
  // wanted frame beyond the last of a file that has frames is only a question asked of it.
  if (Count == 0) aborting = true;
  // Only a walk that reached the trailer knows every frame; a frame that failed to decode
  // leaves the walk short.
  if (walked && !aborting) {
    walk.End = at;
    LastGifWalk() = std::move(walk);
  }
  if (!aborting) ReportGifProgress(Progress, 100);
}

void ReadGif(const std::string& FileName, TRKBitmap& Bitmap, std::int32_t& Count, TIOParamsVals& IOParams,
             TProgressRec& Progress, TRKMask*& AlphaMask, bool NoAlpha) {
  TImageFileStream file(FileName);
  ReadGifStream(file, Bitmap, Count, IOParams, Progress, false, AlphaMask, NoAlpha);
}

bool IsGifStream(TStream& Stream) {
  const std::int64_t start = Stream.Position();
  std::uint8_t header[kGifHeaderBytes];
  // The stream as a whole must be longer than a header, as format detection asks.
  const bool gif = Stream.Size() > static_cast<std::int32_t>(kGifHeaderBytes) &&
                   ReadExactly(Stream, header, kGifHeaderBytes) && IsGifSignature(header);
  Stream.SetPosition(start);
  return gif;
}
