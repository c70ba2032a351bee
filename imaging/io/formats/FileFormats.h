#pragma once
// The registry of the image file formats the library knows: per format its type number (the
// same numbers as a parameter record's FileType), display name, extensions and its read,
// write and content-test functions. The fourteen built-in formats are read and written by
// the I/O component itself; their entries only describe them, with placeholders that do
// nothing where a function is offered. Hosts add formats of their own with working
// functions. Lookups walk the registry in order and the first match wins.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

class TRKBitmap;
class TIOParamsVals;
struct TProgressRec;

// Readers and writers report failure through the flag the progress record points to. A
// reader with Preview on fills only the parameter record.
using TRKReadImageStream = void (*)(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                                    TProgressRec& Progress, bool Preview);
using TRKWriteImageStream = void (*)(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                                     TProgressRec& Progress);
// True when the stream's content is the format.
using TRKTryImageStream = bool (*)(TStream& Stream);

// Display names and extension lists hold at most this many characters; longer ones are cut
// when a record is added.
constexpr std::size_t kFileFormatTextLength = 80;

struct TRKFileFormatInfo {
  std::int32_t FileType = 0;
  AnsiString FullName;
  // Without dots, separated by ";".
  AnsiString Extensions;
  // nullptr: the format cannot be read, written or recognised.
  TRKReadImageStream ReadFunction = nullptr;
  TRKWriteImageStream WriteFunction = nullptr;
  TRKTryImageStream TryFunction = nullptr;
};
using PRKFileFormatInfo = TRKFileFormatInfo*;

// The registry in order; built with the fourteen built-in formats at first use.
const std::vector<std::unique_ptr<TRKFileFormatInfo>>& rkgFileFormats();

// nullptr when the type is not registered.
PRKFileFormatInfo RKFileFormatGetInfo(std::int32_t FileType);
// Extension without its dot, in any case; nullptr when no record has it (or it is empty).
PRKFileFormatInfo RKFileFormatGetInfo2(const AnsiString& Extension);
// Counts up to the first empty entry of the list.
std::int32_t RKFileFormatGetExtCount(std::int32_t FileType);
// Extension N (from 0) as stored; empty when the type or the extension is not there.
AnsiString RKFileFormatGetExt(std::int32_t FileType, std::int32_t N);

// Appends a copy; a type already registered keeps answering lookups by type.
void RKFileFormatAdd(const TRKFileFormatInfo& Info);
// Removes the first record of the type, if any.
void RKFileFormatRemove(std::int32_t FileType);
// Makes the GIF record readable exactly when a GIF decoder hook is installed and writable
// exactly when an encoder is. Until the first call it offers both whatever the hooks are.
void RKUpdateGIFStatus();
// The record is one of the built-in descriptions, whose functions read and write nothing.
bool RKFileFormatIsPlaceholder(const TRKFileFormatInfo& Info);
