// The record's own stream form: a version number, then its items in a fixed order, each
// present from the version that added it on. The writer always writes the newest version.
// One item list serves both directions, so the writer and the reader cannot drift apart.
#include <algorithm>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/containers/StreamForms.h"
#include "imaging/model/containers/StringStreaming.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

constexpr std::int32_t kNewestVersion = 11;
// Version 0 held two numbers in place of each of the icon and cursor items; their meaning
// is lost, so they are skipped.
constexpr std::int32_t kDroppedVersion0Numbers = 2;

class Writer {
 public:
  explicit Writer(TStream& Stream) : s_(Stream) {}
  void Int32(const std::int32_t& v) { streamform::WriteInt32(s_, v); }
  void Double(const double& v) { streamform::WriteDouble(s_, v); }
  template <class T>
  void Byte(const T& v) {
    streamform::WriteByte(s_, static_cast<std::uint8_t>(v));
  }
  void Color(const TRGB& c) { s_.WriteBuffer(&c, sizeof c); }
  void String(const AnsiString& v) { SaveStringToStream(s_, v); }
  void Strings(const TStringList& v) { SaveStringListToStream(s_, v); }
  void Markers(const TRKMarkerList& v) { v.SaveToStream(s_); }
  void Iptc(const TRKIPTCInfoList& v) { v.SaveToStream(s_); }
  void ColorMap(const std::unique_ptr<TRGB[]>& map, const std::int32_t& count) {
    Int32(count);
    if (count > 0) s_.WriteBuffer(map.get(), count * static_cast<std::int32_t>(sizeof(TRGB)));
  }
  // The newest version holds the fields themselves, so the writer never drops anything.
  template <class... Fields>
  void Dropped(const Fields&...) {}

 private:
  TStream& s_;
};

class ParamsReader {
 public:
  explicit ParamsReader(TStream& Stream) : s_(Stream) {}
  void Int32(std::int32_t& v) { v = streamform::ReadInt32(s_); }
  void Double(double& v) { v = streamform::ReadDouble(s_); }
  template <class T>
  void Byte(T& v) {
    v = static_cast<T>(streamform::ReadByte(s_));
  }
  void Color(TRGB& c) { s_.ReadBuffer(&c, sizeof c); }
  void String(AnsiString& v) { LoadStringFromStream(s_, v); }
  void Strings(TStringList& v) { LoadStringListFromStream(s_, v); }
  void Markers(TRKMarkerList& v) { v.LoadFromStream(s_); }
  void Iptc(TRKIPTCInfoList& v) { v.LoadFromStream(s_); }
  void ColorMap(std::unique_ptr<TRGB[]>& map, std::int32_t& count) {
    const std::int32_t n = streamform::ReadInt32(s_);
    streamform::CheckCount(s_, n, static_cast<std::int32_t>(sizeof(TRGB)));
    map.reset();
    count = n;
    if (n == 0) return;
    map = std::make_unique<TRGB[]>(static_cast<std::size_t>(n));
    s_.ReadBuffer(map.get(), n * static_cast<std::int32_t>(sizeof(TRGB)));
  }
  // Skips the numbers version 0 held in place of Fields, which become 0.
  template <class... Fields>
  void Dropped(Fields&... fields) {
    for (std::int32_t i = 0; i < kDroppedVersion0Numbers; ++i) streamform::ReadInt32(s_);
    ((fields = 0), ...);
  }

 private:
  TStream& s_;
};

// Every item after the version number, in stream order. P is the record, const for the
// writer; V the version whose items are present.
template <class Io, class P>
void TransferItems(Io& io, P& p, std::int32_t v) {
  io.String(p.FileName);
  if (v >= 2) {
    io.Int32(p.FileType);
  } else {
    io.Byte(p.FileType);
  }
  for (auto* n : {&p.BitsPerSample, &p.SamplesPerPixel, &p.Width, &p.Height, &p.DpiX, &p.DpiY}) io.Int32(*n);
  io.ColorMap(p.ColorMap, p.ColorMapCount);

  io.Byte(p.TIFF_Compression);
  io.Int32(p.TIFF_ImageIndex);
  io.Byte(p.TIFF_Photometric);
  for (auto* n : {&p.TIFF_PlanarConfig, &p.TIFF_XPos, &p.TIFF_YPos}) io.Int32(*n);
  for (auto* s : {&p.TIFF_DocumentName, &p.TIFF_ImageDescription, &p.TIFF_PageName}) io.String(*s);
  io.Int32(p.TIFF_PageNumber);
  io.Int32(p.TIFF_PageCount);
  if (v >= 4) io.Int32(p.TIFF_ImageCount);
  if (v >= 6) io.Int32(p.TIFF_Orientation);
  if (v >= 10) io.Int32(p.TIFF_JpegQuality);

  io.String(p.GIF_Version);
  for (auto* n : {&p.GIF_ImageIndex, &p.GIF_XPos, &p.GIF_YPos, &p.GIF_DelayTime}) io.Int32(*n);
  io.Byte(p.GIF_HasTransparentColor);
  io.Color(p.GIF_TransparentColor);
  io.Byte(p.GIF_Interlaced);
  io.Int32(p.GIF_ScreenWidth);
  io.Int32(p.GIF_ScreenHeight);
  io.Color(p.GIF_Background);
  io.Int32(p.GIF_AspectRatio);
  if (v >= 4) io.Int32(p.GIF_ImageCount);
  if (v >= 9) io.Strings(p.GIF_Comments);

  io.Byte(p.JPEG_ColorSpace);
  io.Int32(p.JPEG_Quality);
  io.Byte(p.JPEG_DCTMethod);
  io.Byte(p.JPEG_OptimalHuffman);
  io.Int32(p.JPEG_Smoothing);
  io.Byte(p.JPEG_Progressive);
  if (v >= 1) io.Byte(p.JPEG_Scale);
  if (v >= 4) io.Markers(p.JPEG_MarkerList);
  if (v >= 7) {
    io.Int32(p.OriginalWidth);
    io.Int32(p.OriginalHeight);
  }
  if (v >= 8) {
    io.Byte(p.J2000_ColorSpace);
    io.Double(p.J2000_Rate);
    io.Byte(p.J2000_ScalableBy);
  }

  io.Int32(p.PCX_Version);
  io.Byte(p.PCX_Compression);
  io.Byte(p.BMP_Version);
  io.Byte(p.BMP_Compression);
  if (v >= 1) {
    io.Int32(p.ICO_ImageIndex);
  } else {
    io.Dropped(p.ICO_ImageIndex);
  }
  if (v >= 3) io.Color(p.ICO_Background);
  if (v >= 11) {
    for (auto& size : p.ICO_Sizes) {
      io.Int32(size.Width);
      io.Int32(size.Height);
    }
    for (auto& bits : p.ICO_BitCount) io.Int32(bits);
  }
  if (v >= 1) {
    for (auto* n : {&p.CUR_ImageIndex, &p.CUR_HotSpotX, &p.CUR_HotSpotY}) io.Int32(*n);
  } else {
    io.Dropped(p.CUR_ImageIndex, p.CUR_HotSpotX, p.CUR_HotSpotY);
  }
  if (v >= 3) io.Color(p.CUR_Background);

  io.Byte(p.PNG_Interlaced);
  io.Color(p.PNG_Background);
  io.Byte(p.PNG_Filter);
  io.Int32(p.PNG_CompressionLevel);

  if (v >= 3) {
    io.Int32(p.TGA_XPos);
    io.Int32(p.TGA_YPos);
    io.Byte(p.TGA_Compressed);
    io.String(p.TGA_ImageID);
    io.String(p.TGA_Author);
    io.Double(p.TGA_Date);
    io.String(p.TGA_JobName);
    io.Color(p.TGA_Background);
    io.Double(p.TGA_AspectRatio);
    io.Double(p.TGA_Gamma);
    io.Byte(p.TGA_GrayLevel);
  }
  if (v >= 4) io.Iptc(p.IPTC_Info);
  if (v >= 5) io.Strings(p.PXM_Comments);
  if (v >= 6) {
    io.Int32(p.AVI_FrameCount);
    io.Int32(p.AVI_FrameDelayTime);
  }
}

}  // namespace

void TIOParamsVals::SaveToStream(TStream& Stream) const {
  Writer writer(Stream);
  writer.Int32(kNewestVersion);
  TransferItems(writer, *this, kNewestVersion);
}

void TIOParamsVals::LoadFromStream(TStream& Stream) {
  streamform::PositionGuard guard(Stream);
  const std::int32_t version = streamform::ReadInt32(Stream);
  if (version < 0 || version > kNewestVersion) throw EReadError("Unknown version of the image parameters");
  // Items absent from older versions keep their values, so the staged copy starts as this
  // record; it replaces the record only once every item has been read.
  TIOParamsVals staged(nullptr);
  staged.Assign(*this);
  ParamsReader reader(Stream);
  TransferItems(reader, staged, version);
  Assign(staged);
  guard.Commit();
}

void TIOParamsVals::SaveToFile(const AnsiString& FileName) const {
  SaveFileSafely(FileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TIOParamsVals::LoadFromFile(const AnsiString& FileName) {
  TImageFileStream stream(FileName);
  LoadFromStream(stream);
}
