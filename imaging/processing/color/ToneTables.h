#pragma once
// Tone operations that map each channel value through a table: equalisation between two
// colours, gamma correction and the negative. Rectangles have x2 and y2 exclusive and are
// cut to the raster.

#include <array>
#include <cstdint>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "imaging/processing/color/ColorRows.h"

// A set of channels, one bit each.
class TBitmap;

using TRKChannels = std::uint8_t;
constexpr TRKChannels rkcRed = 1;
constexpr TRKChannels rkcGreen = 2;
constexpr TRKChannels rkcBlue = 4;
constexpr TRKChannels rkcAll = rkcRed | rkcGreen | rkcBlue;

using TToneTable = std::array<std::uint8_t, 256>;

// Each channel of every pixel of the rectangle through its table, on threads where the
// raster allows it.
void ApplyToneTables(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRowReport& Report, const TToneTable& R,
                     const TToneTable& G, const TToneTable& B);

// rk24RGB: each channel stretched so that its LoColor level goes to 0 and then its HiColor
// level (raised to at least 1) to 255. Nothing when HiColor then equals LoColor.
void _HistEqualize(TRKBitmap* Bitmap, TRGB LoColor, TRGB HiColor, std::int32_t x1, std::int32_t y1,
                   std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender);
// The two tables of one channel, applied one after the other.
TToneTable EqualizeLowTable(std::uint8_t Lo);
TToneTable EqualizeHighTable(std::uint8_t Hi);

// The whole of an rk24RGB raster, the chosen channels through GammaTable; other formats
// are refused. Progress Trunc(row x 100 / Height) from row 0.
void _RKGammaCorrect(TRKBitmap* Bitmap, double Gamma, TRKChannels Channels, const TRKProgressEvent& OnProgress,
                     TObject* Sender);
// round(255 x (i / 255) ^ (1 / Gamma)), held to 0..255.
TToneTable GammaTable(double Gamma);

// rk24RGB: every byte 255 - v; rk1g: every bit inverted. Other formats untouched.
void _Negative(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               const TRKProgressEvent& OnProgress, TObject* Sender);
void _NegativeBuffer(std::uint8_t* Buffer, std::int32_t Length);
// Every bit of every row of a pf1bit framework bitmap inverted, padding included; other
// formats are left alone.
void _Negative1Bit(TBitmap* Bitmap);
