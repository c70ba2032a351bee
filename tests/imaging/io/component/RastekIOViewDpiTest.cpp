// Which loads hand the attached view the image's resolution, and that a PNG's background
// colour does not replace the view's own.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::StreamBytes;
using image_tools::ToolDir;
using image_tools::WriteFile;

// No file here carries 3 dpi, so a view still at 3 after a load was left alone by it.
constexpr std::int32_t kViewDpi = 3;

class ViewDpi : public ViewFixture {
 protected:
  // The members below are built before this body runs, so writer and io already exist here. Only
  // io is attached to the view, so saving through writer cannot touch the view's resolution. The
  // icon size is set to the raster's own 5 x 4.
  ViewDpi() {
    writer->GetRKBitmap()->Allocate(5, 4, rk24RGB);
    writer->IOParams->DpiX = writer->IOParams->DpiY = 150;
    writer->IOParams->ICO_Sizes[0] = {5, 4};
    io->SetAttachedRastek(view);
  }
  TRastekIO* writer = new TRastekIO(form);
  TRastekIO* io = new TRastekIO(form);
  ToolDir dir;
};

TEST_F(ViewDpi, TheLoadsThatSetTheViewsResolution) {
  struct Case {
    std::int32_t type;
    const char* extension;
    bool fileSets;
    bool streamSets;
  };
  const Case cases[] = {{rkftBMP, ".bmp", true, false}, {rkftPNG, ".png", true, true}, {rkftTGA, ".tga", true, false},
                        {rkftICO, ".ico", true, false}, {rkftPXM, ".ppm", false, false}, {rkftTIFF, ".tif", true, true},
                        {rkftJPEG, ".jpg", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    TMemoryStream s;
    writer->SaveToStream(s, c.type);
    ASSERT_FALSE(writer->Aborting);
    const std::string file = dir / (std::string("a") + c.extension);
    WriteFile(file, StreamBytes(s));
    for (bool fromStream : {false, true}) {
      // Put back before each load, since the load before may have set the view's resolution.
      view->SetDPI(kViewDpi, kViewDpi);
      if (fromStream) {
        // The save left the stream past the image, so it is rewound before reading.
        s.SetPosition(0);
        io->LoadFromStream(s);
      } else {
        io->LoadFromFile(file);
      }
      ASSERT_FALSE(io->Aborting) << fromStream;
      // If the loaded resolution were 3 too, the check below could not tell a view that was set
      // from one left alone.
      ASSERT_NE(io->IOParams->DpiX, kViewDpi);
      const bool sets = fromStream ? c.streamSets : c.fileSets;
      // A Targa, for instance, must give the view the loaded value when read from its file, but
      // leave it at 3 when the same bytes come from a stream.
      EXPECT_EQ(view->DPIX, sets ? io->IOParams->DpiX : kViewDpi) << fromStream;
    }
  }
}

TEST_F(ViewDpi, APNGsBackgroundLeavesTheViewsOwn) {
  const TColor before = view->Background;
  writer->IOParams->PNG_Background = TRGB{1, 2, 3};
  TMemoryStream s;
  writer->SaveToStreamPNG(s);
  s.SetPosition(0);
  io->LoadFromStreamPNG(s);
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(view->Background, before);
}

}  // namespace
