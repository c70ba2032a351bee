#pragma once
// A device whose data end part-way through a page, as when the paper runs out: the test
// program's own sane_read stands in front of the library's and answers SANE_STATUS_EOF once
// the page has given the set number of bytes. The test backend cannot end a page early by
// itself; everything else still comes from it.

#include <cstdint>

// Every page started from now on ends after Bytes bytes; a negative count lets pages end
// where the device ends them.
void CutPagesAfter(std::int64_t Bytes);
