#pragma once
// Which built-in format a file name's extension stands for when the I/O component loads or
// saves by name. The lists differ a little from the registry's: ".win" is Targa for both,
// ".pix" is left to the registry, metafiles can only be loaded and icons written through
// the icon writer; an extension in neither list goes to the registry.

#include <cstdint>

#include "platform/rtl/text/CodePage.h"

// The built-in type for the lower-cased extension with its dot; 0 when it is not in the list.
std::int32_t LoadChainFileType(const AnsiString& LowerExtension);
std::int32_t SaveChainFileType(const AnsiString& LowerExtension);

// The name is an HTTP address (the prefix in any case).
bool IsURLName(const AnsiString& FileName);
