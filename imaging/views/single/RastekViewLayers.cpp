// The single-image view's layers: the stack, the current layer, bringing the layers to one
// size, and merging two of them with their alpha channels and opacities.
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/model/color/RowConversion.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RKLayer.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/StringList.h"

namespace {

// Far below one step of the alpha byte, far above the rounding error of the blend.
constexpr double kAlphaSlack = 1e-9;

// A row of the raster as 24-bit pixels: its own bytes, or a 1-bit row expanded into Buffer.
const std::uint8_t* Row24(TRKBitmap& Raster, std::int32_t y, std::vector<std::uint8_t>& Buffer) {
  const std::uint8_t* row = Raster.GetRow(y);
  if (Raster.PixelFormat == rk24RGB) return row;
  Buffer.resize(static_cast<std::size_t>(Raster.Width) * 3);
  _ConvRow1To24(row, Buffer.data(), Raster.Width);
  return Buffer.data();
}

void RequireMergeable(const TRKBitmap& Raster) {
  if (Raster.PixelFormat != rk24RGB && Raster.PixelFormat != rk1g) {
    throw Exception("Only 1-bit and 24-bit layers can be merged");
  }
}

}  // namespace

std::int32_t TRastekView::GetLayersCount() const { return static_cast<std::int32_t>(layers_.size()); }

TRKLayer* TRastekView::GetLayer(std::int32_t Index) const {
  CheckListIndex(Index, GetLayersCount());
  return layers_[static_cast<std::size_t>(Index)].get();
}

void TRastekView::WriteBackCurrentLayer() {
  if (layersCurrent_ >= 0) layers_[static_cast<std::size_t>(layersCurrent_)]->Bitmap = raster_.get();
}

std::unique_ptr<TRKLayer> TRastekView::NewLayerLikeCurrent() {
  return std::make_unique<TRKLayer>(raster_.get(), rknull);
}

void TRastekView::SetLayersCurrent(std::int32_t Index) {
  if (Index < 0 || Index >= GetLayersCount()) return;
  if (layersCurrent_ >= 0) layers_[static_cast<std::size_t>(layersCurrent_)]->TakeBack(raster_, frameworkBitmap_);
  layersCurrent_ = Index;
  layers_[static_cast<std::size_t>(Index)]->Lend(raster_, frameworkBitmap_);
  CallBitmapChangeEvents();
  Update();
}

std::int32_t TRastekView::LayersAdd() {
  layers_.push_back(NewLayerLikeCurrent());
  const std::int32_t index = GetLayersCount() - 1;
  SetLayersCurrent(index);
  return index;
}

void TRastekView::LayersInsert(std::int32_t Index) {
  // The place may also be just after the last layer.
  CheckListIndex(Index, GetLayersCount() + 1);
  const std::int32_t at = Index;
  auto layer = NewLayerLikeCurrent();
  layers_[static_cast<std::size_t>(layersCurrent_)]->TakeBack(raster_, frameworkBitmap_);
  layersCurrent_ = -1;
  layers_.insert(layers_.begin() + at, std::move(layer));
  SetLayersCurrent(at);
}

void TRastekView::LayersRemove(std::int32_t Index) {
  if (GetLayersCount() <= 1 || Index < 0 || Index >= GetLayersCount()) return;
  const std::int32_t current = layersCurrent_;
  if (Index > current) {
    layers_.erase(layers_.begin() + Index);
    return;
  }
  layers_[static_cast<std::size_t>(current)]->TakeBack(raster_, frameworkBitmap_);
  layersCurrent_ = -1;
  layers_.erase(layers_.begin() + Index);
  SetLayersCurrent(Index == current ? std::min(Index, GetLayersCount() - 1) : current - 1);
}

void TRastekView::LayersMove(std::int32_t CurIndex, std::int32_t NewIndex) {
  if (NewIndex < 0 || NewIndex >= GetLayersCount()) return;
  // A bad CurIndex is refused before anything changes.
  CheckListIndex(CurIndex, GetLayersCount());
  const std::int32_t c = layersCurrent_;
  layers_[static_cast<std::size_t>(c)]->TakeBack(raster_, frameworkBitmap_);
  layersCurrent_ = -1;
  auto moved = std::move(layers_[static_cast<std::size_t>(CurIndex)]);
  layers_.erase(layers_.begin() + CurIndex);
  layers_.insert(layers_.begin() + NewIndex, std::move(moved));
  std::int32_t next = c;
  if (CurIndex == c) {
    next = NewIndex;
  } else if (NewIndex == c && c > 0) {
    next = c - 1;
  } else if (NewIndex == c) {
    next = 1;
  }
  SetLayersCurrent(next);
}

void TRastekView::LayersSync() {
  if (layers_.empty() || !raster_) return;
  // A framework bitmap resized or converted from outside (through another component's
  // wrapper) is seen at its new size and depth; the old reading would paint its bytes as
  // pixels of the wrong depth.
  TBitmap* framework = frameworkBitmap_.get();
  const auto seenFormat = [this] { return raster_->PixelFormat == rk1g ? pf1bit : pf24bit; };
  if (framework != nullptr && raster_->FrameworkBitmap == framework &&
      (framework->PixelFormat() == pf1bit || framework->PixelFormat() == pf24bit) &&
      (framework->Width() != raster_->Width || framework->Height() != raster_->Height ||
       framework->PixelFormat() != seenFormat())) {
    raster_->EncapsulateTBitmap(framework, false);
  }
  WriteBackCurrentLayer();
  std::int32_t width = 0;
  std::int32_t height = 0;
  for (const auto& layer : layers_) {
    width = std::max(width, layer->Bitmap->Width);
    height = std::max(height, layer->Bitmap->Height);
  }
  ImageWidth = width;
  ImageHeight = height;
  if (layers_.size() < 2) return;
  const auto background = static_cast<std::int32_t>(ColorToRGB(Background));
  for (const auto& layer : layers_) {
    TRKBitmap* raster = layer->Bitmap;
    if (raster->Width != width || raster->Height != height) {
      // The added area is the background colour, and transparent.
      raster->GetAlphaChannel();
      raster->Resize(width, height, background, 0, rkhLeft, rkvTop);
    }
    if (raster->GetHasAlphaChannel()) {
      TRKBitmap* alpha = raster->GetAlphaChannel();
      if (alpha->Width != width || alpha->Height != height) alpha->Resize(width, height, 0, 0, rkhLeft, rkvTop);
    }
  }
}

void TRastekView::LayersMerge(std::int32_t Index1, std::int32_t Index2) {
  CheckListIndex(Index1, GetLayersCount());
  CheckListIndex(Index2, GetLayersCount());
  if (Index1 == Index2) throw Exception("A layer cannot be merged with itself");
  LayersSync();
  TRKLayer* lower = layers_[static_cast<std::size_t>(Index1)].get();
  TRKLayer* upper = layers_[static_cast<std::size_t>(Index2)].get();
  TRKBitmap& a = *lower->Bitmap;
  TRKBitmap& b = *upper->Bitmap;
  RequireMergeable(a);
  RequireMergeable(b);
  TRKBitmap* aAlpha = a.GetHasAlphaChannel() ? a.GetAlphaChannel() : nullptr;
  TRKBitmap* bAlpha = b.GetHasAlphaChannel() ? b.GetAlphaChannel() : nullptr;
  // The result holds blended colours: 24 bits even over a 1-bit lower layer.
  auto merged = std::make_unique<TRKLayer>(&a, rk24RGB);
  TRKBitmap& r = *merged->Bitmap;
  TRKBitmap& rAlpha = *r.GetAlphaChannel();
  rAlpha.Full = false;
  const std::int32_t ta = lower->Transparency;
  const std::int32_t tb = upper->Transparency;
  std::vector<std::uint8_t> aBuffer;
  std::vector<std::uint8_t> bBuffer;
  for (std::int32_t y = 0; y < b.Height; ++y) {
    const std::uint8_t* aRow = Row24(a, y, aBuffer);
    const std::uint8_t* bRow = Row24(b, y, bBuffer);
    const std::uint8_t* aAlphaRow = aAlpha ? aAlpha->GetRow(y) : nullptr;
    const std::uint8_t* bAlphaRow = bAlpha ? bAlpha->GetRow(y) : nullptr;
    std::uint8_t* out = r.GetRow(y);
    std::uint8_t* outAlpha = rAlpha.GetRow(y);
    for (std::int32_t x = 0; x < b.Width; ++x) {
      const double fa = std::min<std::int32_t>(aAlphaRow ? aAlphaRow[x] : 255, ta) / 255.0;
      const double fb = std::min<std::int32_t>(bAlphaRow ? bAlphaRow[x] : 255, tb) / 255.0;
      const double o = (1 - fb) * fa;
      const double t = fb + o;
      if (t != 0) {
        for (int c = 0; c < 3; ++c) {
          const double v = (fb * bRow[3 * x + c] + o * aRow[3 * x + c]) / t;
          out[3 * x + c] = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
        }
      }
      // Cut as the colours are, but an opaque result that the arithmetic leaves a last bit
      // short of 1 still gives 255.
      outAlpha[x] = static_cast<std::uint8_t>(std::clamp(std::trunc(t * 255 + kAlphaSlack), 0.0, 255.0));
    }
    r.FreeRow(y);
    rAlpha.FreeRow(y);
    if (bAlpha) bAlpha->FreeRow(y);
    if (aAlpha) aAlpha->FreeRow(y);
    b.FreeRow(y);
    a.FreeRow(y);
  }
  const std::int32_t low = std::min(Index1, Index2);
  const std::int32_t high = std::max(Index1, Index2);
  layers_[static_cast<std::size_t>(layersCurrent_)]->TakeBack(raster_, frameworkBitmap_);
  layersCurrent_ = -1;
  layers_.erase(layers_.begin() + high);
  layers_.erase(layers_.begin() + low);
  layers_.insert(layers_.begin() + low, std::move(merged));
  TRKBitmap& result = *layers_[static_cast<std::size_t>(low)]->Bitmap;
  result.GetAlphaChannel()->SyncFull();
  if (result.GetAlphaChannel()->Full) result.RemoveAlphaChannel();
  SetLayersCurrent(low);
}
