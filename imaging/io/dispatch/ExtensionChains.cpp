/*
 * Maps file extensions to built-in format numbers through two fixed tables, one for loading and
 * one for saving, and tells HTTP addresses from file names. Both lookups run through FindInChain
 * and expect an extension already lower-cased, with its dot, in the form LowerFileExtension
 * returns.
 */
#include "imaging/io/dispatch/ExtensionChains.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "imaging/io/formats/BuiltInFileTypes.h"

namespace {

struct ChainLink {
  const char* Extension;
  std::int32_t FileType;
};

// Entries must be in lower case, because the lookup does not fold case. Unlike the save table,
// this one holds ".wmf", ".emf" and ".cur".
constexpr ChainLink kLoadChain[] = {
    {".jpg", rkftJPEG}, {".jpeg", rkftJPEG}, {".jpe", rkftJPEG}, {".jp2", rkftJP2},   {".j2k", rkftJ2K},
    {".jpc", rkftJ2K},  {".j2c", rkftJ2K},   {".png", rkftPNG},  {".tif", rkftTIFF},  {".tiff", rkftTIFF},
    {".fax", rkftTIFF}, {".g3n", rkftTIFF},  {".g3f", rkftTIFF}, {".pcx", rkftPCX},   {".gif", rkftGIF},
    {".wmf", rkftWMF},  {".emf", rkftEMF},   {".bmp", rkftBMP},  {".dib", rkftBMP},   {".rle", rkftBMP},
    {".cur", rkftCUR},  {".ico", rkftICO},   {".tga", rkftTGA},  {".targa", rkftTGA}, {".vda", rkftTGA},
    {".icb", rkftTGA},  {".vst", rkftTGA},   {".win", rkftTGA},  {".pxm", rkftPXM},   {".ppm", rkftPXM},
    {".pgm", rkftPXM},  {".pbm", rkftPXM},
};

constexpr ChainLink kSaveChain[] = {
    {".jpg", rkftJPEG}, {".jpeg", rkftJPEG}, {".jpe", rkftJPEG}, {".jp2", rkftJP2},   {".j2k", rkftJ2K},
    {".jpc", rkftJ2K},  {".j2c", rkftJ2K},   {".pcx", rkftPCX},  {".gif", rkftGIF},   {".tif", rkftTIFF},
    {".tiff", rkftTIFF}, {".fax", rkftTIFF}, {".g3f", rkftTIFF}, {".g3n", rkftTIFF},  {".png", rkftPNG},
    {".bmp", rkftBMP},  {".dib", rkftBMP},   {".rle", rkftBMP},  {".tga", rkftTGA},   {".targa", rkftTGA},
    {".vda", rkftTGA},  {".icb", rkftTGA},   {".vst", rkftTGA},  {".win", rkftTGA},   {".pxm", rkftPXM},
    {".pbm", rkftPXM},  {".pgm", rkftPXM},   {".ppm", rkftPXM},  {".ico", rkftICO},
};

std::int32_t FindInChain(std::span<const ChainLink> Chain, const AnsiString& LowerExtension) {
  // The comparison is exact, so ".JPG" or "jpg" is not found and gives rkftNone. No extension
  // occurs twice in a table, so the order of entries does not change the answer.
  const auto link = std::find_if(Chain.begin(), Chain.end(),
                                 [&](const ChainLink& l) { return LowerExtension == l.Extension; });
  return link == Chain.end() ? rkftNone : link->FileType;
}

}  // namespace

std::int32_t LoadChainFileType(const AnsiString& LowerExtension) { return FindInChain(kLoadChain, LowerExtension); }
std::int32_t SaveChainFileType(const AnsiString& LowerExtension) { return FindInChain(kSaveChain, LowerExtension); }

bool IsURLName(const AnsiString& FileName) {
  constexpr char kPrefix[] = "http://";
  // The array's size counts the closing zero byte, so 8 - 1 = 7 characters are compared.
  constexpr std::size_t kLength = sizeof(kPrefix) - 1;
  return FileName.size() >= kLength &&
         std::equal(kPrefix, kPrefix + kLength, FileName.begin(), [](char p, char c) {
           // The cast matters for bytes above 127, as tolower is undefined for negative values.
           return p == std::tolower(static_cast<unsigned char>(c));
         });
}
