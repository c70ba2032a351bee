/*
 * Splits a 24-bit raster into grey pictures of its RGB or HSV components. The entry points check
 * the source, then FillPictures sizes the destinations and runs one row loop in which a functor
 * turns each pixel into three bytes, byte i going to picture i. The single-channel calls go
 * through OnePicture, which fills just one slot of the set, so both forms share that loop.
 */
#include "imaging/processing/color/Channels.h"

#include <algorithm>
#include <array>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/processing/color/ColorRows.h"
#include "imaging/processing/color/ColorSpaces.h"

namespace {

using TChannelValues = std::array<std::uint8_t, 3>;
using TPictures = std::array<TRKBitmap*, 3>;

TChannelValues RgbValues(TRGB p) { return {p.r, p.g, p.b}; }

// Integer HSV steps are spread over a byte and truncated: hue 180 gives 180 / 359.0 * 255 =
// 127.86, stored as 127. RGB2HSV keeps hue within 0..359 and the others within 0..99, so no result
// passes 255.
TChannelValues HsvValues(TRGB p) {
  std::int32_t h = 0, s = 0, v = 0;
  RGB2HSV(p, h, s, v);
  return {static_cast<std::uint8_t>(h / 359.0 * 255), static_cast<std::uint8_t>(s / 99.0 * 255),
          static_cast<std::uint8_t>(v / 99.0 * 255)};
}

// Picture i takes value i of each pixel. A picture that is the image itself is refused, as
// every call with a source and a destination refuses them being one: it would be emptied
// for its new size before a pixel of it was read.
template <class ValuesFn>
void FillPictures(TRKBitmap& Bitmap, const TPictures& Pictures, ValuesFn Values, const TRKProgressEvent& OnProgress,
                  TObject* Sender) {
  if (std::find(Pictures.begin(), Pictures.end(), &Bitmap) != Pictures.end()) return;
  // One raster that does not allow concurrent rows, source or destination, keeps the whole loop
  // off the threads.
  bool shared = RowsReachableConcurrently(&Bitmap);
  for (TRKBitmap* picture : Pictures) {
    if (!picture) continue;
    // Allocation must be finished before the rows start, as they write straight into these scan
    // lines at the source's width.
    picture->Allocate(Bitmap.Width, Bitmap.Height, rk24RGB);
    shared = shared && RowsReachableConcurrently(picture);
  }
  const TWorkerRect all{0, 0, Bitmap.Width, Bitmap.Height};
  RunRectRows(all, shared, WholeRasterReport(OnProgress, Sender, Bitmap.Height), [&](std::int32_t y) {
    const auto* row = reinterpret_cast<const TRGB*>(Bitmap.GetScanLine(y));
    std::array<TRGB*, 3> out{};
    for (std::size_t i = 0; i < 3; ++i)
      if (Pictures[i]) out[i] = reinterpret_cast<TRGB*>(Pictures[i]->GetScanLine(y));
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) {
      const TChannelValues v = Values(row[x]);
      for (std::size_t i = 0; i < 3; ++i)
        if (out[i]) out[i][x] = TRGB{v[i], v[i], v[i]};
    }
  });
}

// The two slots left null make FillPictures skip those values. The picture is newly made, so it
// cannot be the source, and the caller owns it.
template <class ValuesFn>
std::unique_ptr<TRKBitmap> OnePicture(TRKBitmap* Bitmap, std::size_t Index, ValuesFn Values,
                                      const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return nullptr;
  auto picture = std::make_unique<TRKBitmap>();
  TPictures pictures{};
  pictures[Index] = picture.get();
  FillPictures(*Bitmap, pictures, Values, OnProgress, Sender);
  return picture;
}

}  // namespace

// Channel 0 gives index 2 - 0 = 2, blue; Channel 7 is held to 2 and gives index 0, red.
std::unique_ptr<TRKBitmap> _GetRGBChannel(TRKBitmap* Bitmap, std::int32_t Channel, const TRKProgressEvent& OnProgress,
                                          TObject* Sender) {
  // Channel numbers count bytes of a pixel from blue; red is index 0 of the values.
  const std::size_t index = 2 - static_cast<std::size_t>(std::clamp(Channel, 0, 2));
  return OnePicture(Bitmap, index, RgbValues, OnProgress, Sender);
}

std::unique_ptr<TRKBitmap> _GetHSVChannel(TRKBitmap* Bitmap, std::int32_t Channel, const TRKProgressEvent& OnProgress,
                                          TObject* Sender) {
  const std::size_t index = Channel == 1 || Channel == 2 ? static_cast<std::size_t>(Channel) : 0;
  return OnePicture(Bitmap, index, HsvValues, OnProgress, Sender);
}

void _GetRGBChannelAll(TRKBitmap* Bitmap, TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB,
                       const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  FillPictures(*Bitmap, {BitmapR, BitmapG, BitmapB}, RgbValues, OnProgress, Sender);
}

void _GetHSVChannelAll(TRKBitmap* Bitmap, TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV,
                       const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  FillPictures(*Bitmap, {BitmapH, BitmapS, BitmapV}, HsvValues, OnProgress, Sender);
}
