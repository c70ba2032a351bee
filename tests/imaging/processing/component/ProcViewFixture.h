#pragma once
// A processing component attached to a shown single-image view, and selections drawn as
// pictures ('#' selected).

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/processing/component/RastekProc.h"
#include "tests/imaging/views/ViewFixture.h"

class ProcViewFixture : public ViewFixture {
 protected:
  ProcViewFixture() { proc->SetAttachedRastek(view); }

  TRKBitmap& Image() { return *view->GetRKBitmap(); }

  // A hard selection of the rows' '#' pixels.
  void Select(const std::vector<const char*>& rows) {
    TRKMask& m = view->SelectionMask;
    m.AllocateBits(static_cast<std::int32_t>(std::strlen(rows[0])), static_cast<std::int32_t>(rows.size()), 1);
    for (std::size_t y = 0; y < rows.size(); ++y)
      for (std::int32_t x = 0; rows[y][x]; ++x)
        if (rows[y][x] == '#') m.SetPixel(x, static_cast<std::int32_t>(y), 1);
    view->HasSelection = true;
  }

  TRastekProc* proc = new TRastekProc(form);
};
