#pragma once
// Strings and string lists in the library's stream forms: an int32 byte count followed by
// the bytes; a list is an int32 count followed by its strings.

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/objects/StringList.h"
#include "platform/rtl/text/CodePage.h"

void SaveStringToStream(TStream& Stream, const AnsiString& S);
// A stream that ends early raises EReadError and leaves S and the stream's position as
// they were; so does the list reader, for List.
void LoadStringFromStream(TStream& Stream, AnsiString& S);
void SaveStringListToStream(TStream& Stream, const TStringList& List);
void LoadStringListFromStream(TStream& Stream, TStringList& List);
