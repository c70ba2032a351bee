#pragma once
// The EXIF block of a JPEG file (the data of its APP1 marker: "Exif", two zero bytes and a
// TIFF structure) into the parameter record.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"

// False, with nothing changed, unless the block holds at least six bytes that begin with
// "Exif" and a zero byte. Otherwise fills every EXIF field of IOParams from the block's
// first directory and its EXIF directory, sets EXIF_Present, decodes the thumbnail of the
// second directory into EXIF_Thumbnail (created when missing, reused otherwise) and returns
// true: errors inside the block only leave fields or the thumbnail empty.
bool LoadEXIFFromStandardBuffer(const void* Buffer, std::int32_t BufferLength, TIOParamsVals& IOParams);
