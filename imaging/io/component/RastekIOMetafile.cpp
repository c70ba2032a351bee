// Metafiles rendered into the image or drawn over it.

#include <cstdint>
#include <algorithm>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/gfx/Metafile.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

constexpr std::int64_t kLongestSide = 2800;

struct TPictureSize {
  std::int32_t Width;
  std::int32_t Height;
};

// The size the picture is drawn at from the requested one (Width, Height) and its own
// (Own): false when it comes to no surface, also for a picture that reports no size.
bool DrawnSize(std::int32_t Width, std::int32_t Height, TPictureSize Own, TPictureSize& Drawn) {
  // Checked before the proportions divide by them.
  if (Own.Width <= 0 || Own.Height <= 0) return false;
  std::int64_t w = Own.Width, h = Own.Height;
  if (Width >= 0 && Height >= 0) {
    w = Width;
    h = Height;
  } else if (Width < 0 && Height >= 0) {
    w = w * Height / h;
    h = Height;
  } else if (Height < 0 && Width >= 0) {
    h = h * Width / w;
    w = Width;
  }
  if (w <= 0 || h <= 0) return false;
  if (w > kLongestSide || h > kLongestSide) {
    if (h > w) {
      w = w * kLongestSide / h;
      h = kLongestSide;
    } else {
      h = h * kLongestSide / w;
      w = kLongestSide;
    }
  }
  // The surface is one pixel smaller than the picture in each direction.
  if (w < 2 || h < 2) return false;
  Drawn = TPictureSize{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
  return true;
}

// The whole file; a file that cannot be opened raises EFOpenError.
std::vector<std::uint8_t> FileBytes(const AnsiString& FileName) {
  TImageFileStream file(FileName);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0)));
  if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return bytes;
}

// The picture of the file, its drawn size and a surface one pixel smaller; false when the
// picture cannot be played or comes to no surface.
bool PreparePicture(const std::vector<std::uint8_t>& Bytes, std::int32_t Width, std::int32_t Height,
                    TMetafile& Picture, TPictureSize& Size, TRKDibbitmap& Surface) {
  return Picture.LoadFromBytes(Bytes) &&
         DrawnSize(Width, Height, {Picture.Width(gSystemDPIX), Picture.Height(gSystemDPIY)}, Size) &&
         Surface.AllocateBits(Size.Width - 1, Size.Height - 1, 24);
}

TDibSurface SurfaceOf(TRKDibbitmap& Dib) {
  TDibSurface s;
  s.Bits = Dib.GetScanLine(Dib.Height - 1);
  s.Width = Dib.Width;
  s.Height = Dib.Height;
  s.BitCount = Dib.BitCount;
  s.RowLen = Dib.RowLen;
  return s;
}

void Fill(TRKDibbitmap& Dib, TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  const auto r = static_cast<std::uint8_t>(rgb & 0xFF), g = static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
             b = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
  for (std::int32_t y = 0; y < Dib.Height; ++y) {
    std::uint8_t* row = Dib.GetScanLine(y);
    for (std::int32_t x = 0; x < Dib.Width; ++x) {
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
}

}  // namespace

void TRastekIO::ImportMetafile(const AnsiString& FileName, std::int32_t Width, std::int32_t Height) {
  if (StartedAsync([this, FileName, Width, Height] { ImportMetafile(FileName, Width, Height); })) return;
  ClearAborting();
  TFinishWorkScope finish(*this);
  if (Width == 0 || Height == 0) return;
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  IOParams->ResetInfo();
  Aborting = true;
  const std::vector<std::uint8_t> bytes = FileBytes(FileName);
  ClearAborting();
  TMetafile picture;
  TPictureSize size{};
  TRKDibbitmap surface;
  if (!PreparePicture(bytes, Width, Height, picture, size, surface)) {
    Aborting = true;
    return;
  }
  IOParams->FileName = FileName;
  IOParams->FileType = picture.Enhanced() ? rkftEMF : rkftWMF;
  IOParams->BitsPerSample = 8;
  IOParams->SamplesPerPixel = 3;
  IOParams->Width = surface.Width;
  IOParams->Height = surface.Height;
  IOParams->DpiX = gSystemDPIX;
  IOParams->DpiY = gSystemDPIY;
  IOParams->ColorMap.reset();
  IOParams->ColorMapCount = 0;
  SetViewDpi();
  // Filling, drawing and copying a large surface take long: a stop asked for while it was
  // set up ends the import first.
  if (Aborting) return;
  Fill(surface, GetReBackground());
  picture.Draw(SurfaceOf(surface), 0, 0, size.Width, size.Height);
  raster->CopyFromTDibBitmap(&surface);
  raster->RemoveAlphaChannel();
  Update();
}

void TRastekIO::MergeMetafile(const AnsiString& FileName, std::int32_t X, std::int32_t Y, std::int32_t Width,
                              std::int32_t Height) {
  ClearAborting();
  TFinishWorkScope finish(*this);
  if (Width == 0 || Height == 0) return;
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  Aborting = true;
  const std::vector<std::uint8_t> bytes = FileBytes(FileName);
  ClearAborting();
  TMetafile picture;
  TPictureSize size{};
  TRKDibbitmap surface;
  // The pixels go into the 24-bit surface and back without conversion.
  if (raster->PixelFormat != rk24RGB || !PreparePicture(bytes, Width, Height, picture, size, surface)) {
    Aborting = true;
    return;
  }
  raster->CopyToTDibBitmap(&surface, X, Y, surface.Width, surface.Height);
  picture.Draw(SurfaceOf(surface), 0, 0, size.Width, size.Height);
  raster->MergeFromTDibBitmap(&surface, X, Y);
  Update();
}
