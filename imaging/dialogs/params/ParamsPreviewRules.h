#pragma once
// The parameters preview dialog's rules that need no window: its page sets, the colour lists
// of the format pages, the TIFF compression list, the size texts and the reading of typed
// numbers.

#include <cstdint>
#include <utility>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/metadata/IOParamsVals.h"

// The set with the page of the record's file type added when ppAUTO asks for it.
TPreviewParams PagesWithAuto(TPreviewParams Pages, std::int32_t FileType);

// (samples per pixel, bits per sample) of a colour list entry.
using TSamplesBits = std::pair<std::int32_t, std::int32_t>;

// The colour lists, one entry per list item.
enum TColorList : std::int32_t { clTIFFFull, clTIFFSimple, clBMP, clPCX, clPNGTGA };
std::int32_t ColorListCount(TColorList List);
const char* ColorListItem(TColorList List, std::int32_t Index);
// Index out of the list gives (3, 8).
TSamplesBits ColorListPair(TColorList List, std::int32_t Index);
// The entry a record's pair shows, -1 when none matches (the PCX list takes every
// three-sample pair as "16M").
std::int32_t ColorListIndex(TColorList List, TSamplesBits Pair);

// Positions of the TIFF compression list, with or without its LZW entry.
std::int32_t CompToCombo(TIOTIFFCompression Compression, bool WithLZW);
TIOTIFFCompression ComboToComp(std::int32_t Index, bool WithLZW);
bool IsFaxCompression(TIOTIFFCompression Compression);

// Bytes of a bitmap of Width x Height with rows padded to 32 bits; 64-bit so that large
// sources keep their true size.
std::int64_t OriginalSizeBytes(std::int32_t Width, std::int32_t Height, bool OneBit);
// "<n> bytes".
AnsiString SizeText(std::int64_t Bytes);

// The whole number typed in Text, Default when it is none; then kept within Min .. Max.
std::int32_t TypedNumber(const AnsiString& Text, std::int32_t Default, std::int32_t Min, std::int32_t Max);
