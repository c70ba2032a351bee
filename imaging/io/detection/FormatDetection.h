#pragma once
// Which image format a stream or a file holds, judged by its content: first by the content
// tests of the formats a host registered, then by fixed signature tests and the format
// filters' own tests, in an order where the stream headers and the formats with strong
// signatures come before the weak guesses (Targa, anymaps, a JPEG start further in).

#include <cstdint>

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

// The type number (of the format registry) of the content at the stream's position, 0 when
// nothing is recognised. A read the stream fails (EReadError, such as a damaged disk's)
// goes on to the caller, who must not take it for content of no format; any other error of
// a content test counts as not recognised. The position is put back as far as the content
// tests keep it.
std::int32_t FindStreamFormat(TStream& Stream);

// The type number of the file's content, 0 when it cannot be opened or is not recognised.
// With CheckExtension the extension must be registered and name the same format, except
// that an icon or cursor takes the type its extension names. A read the system fails
// raises EReadError with the file and the reason.
std::int32_t FindFileFormat(const AnsiString& FileName, bool CheckExtension);

// The file name's extension is registered.
bool IsKnownFormat(const AnsiString& FileName);

// The extension with its dot, lower-cased (ASCII); empty when the name has none.
AnsiString LowerFileExtension(const AnsiString& FileName);
