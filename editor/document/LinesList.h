#pragma once
// A view of the display lines of one paragraph. Its owner (a navigator or the control) sets
// the viewed paragraph before each use. A compact paragraph's only line is presented
// through a scratch record.

#include <cstdint>

#include "editor/document/ParInfo.h"

class TLinesList {
 public:
  void SetPar(ParInfo* par) { par_ = par; }
  ParInfo* Par() const { return par_; }

  std::int32_t GetCount() const;
  // Raises ERangeError "List index out of bounds" outside the line count.
  LineInfo* GetLinesPointer(std::int32_t i);
  LineInfo GetItem(std::int32_t i) { return *GetLinesPointer(i); }
  // Writing line 0 of a compact paragraph writes only the scratch record.
  void SetItem(std::int32_t i, const LineInfo& line) { *GetLinesPointer(i) = line; }
  // n <= 0 counts as 1; more than one line creates the paragraph's extension.
  void SetCount(std::int32_t n);
  std::int32_t Add(const LineInfo& line);

 private:
  LineInfo scratch_;
  ParInfo* par_ = nullptr;
};
