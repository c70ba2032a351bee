// The all-in-one view: every operation reaches its component and hands back the component's
// answer, properties live in the components, files load into the view and processing changes
// what it shows (and can be undone), points are pasted where the view shows them, and the
// components go with the view.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/views/bundle/Rastek.h"
#include "platform/gfx/Canvas.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Everything an operation may change, as text: the image, the undo stack, the view's
// layout of the image and the I/O component's outcome and parameters.
std::string Picture(TRKBitmap& raster) {
  std::string s = std::to_string(raster.Width) + "x" + std::to_string(raster.Height) + "/" +
                  std::to_string(raster.PixelFormat) + ":";
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x) {
      const TRGB c = raster.GetPixels(x, y);
      s += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }
  return s;
}

std::string State(TRastek& r) {
  TRastekProc& proc = *r.GetRastekProc();
  TRastekIO& io = *r.GetRastekIO();
  std::string s = Picture(*r.GetRKBitmap()) + " shown " + std::to_string(r.ImageWidth) + "x" +
                  std::to_string(r.ImageHeight) + " undo";
  for (std::int32_t i = 0; i < proc.UndoCount(); ++i) s += " [" + proc.UndoCaptions(i) + "]";
  const TIOParamsVals& p = *io.IOParams;
  s += " aborting " + std::to_string(io.Aborting) + " type " + std::to_string(p.FileType) + " " +
       std::to_string(p.Width) + "x" + std::to_string(p.Height) + " bits " + std::to_string(p.BitsPerSample);
  return s;
}

std::string Str(std::int64_t v) { return std::to_string(v); }
std::string Str(const std::unique_ptr<TRKBitmap>& b) { return b ? Picture(*b) : "none"; }

// One forwarder: the call made through the view, and the same call made on the other view's
// component directly; both return what the call answered, as text.
struct Forwarder {
  std::string name;
  std::function<std::string(TRastek&)> throughView;
  std::function<std::string(TRastek&)> onComponent;
};

// Op is called with the view and with the component: the names and arguments are the same.
template <class Op>
Forwarder ToProc(std::string name, Op op) {
  return {std::move(name), [op](TRastek& r) { return op(r); }, [op](TRastek& t) { return op(*t.GetRastekProc()); }};
}
template <class Op>
Forwarder ToIO(std::string name, Op op) {
  return {std::move(name), [op](TRastek& r) { return op(r); }, [op](TRastek& t) { return op(*t.GetRastekIO()); }};
}

class RastekBundle : public ::testing::Test, public ViewWindow {
 protected:
  static void SetUpTestSuite() {
    RKInstallGIFLZW();
    RKUpdateGIFStatus();
  }
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(dir.Run(
        "convert -size 19x11 gradient:orange-navy -depth 8 base.ppm && "
        "for f in bmp png pcx gif tif; do convert base.ppm a.$f || exit 1; done && ppmtotga -rgb base.ppm >a.tga && "
        "convert -size 16x16 gradient:red-blue a.ico && cp a.ico a.cur && "
        "printf '\\002' | dd of=a.cur bs=1 seek=2 conv=notrunc && "
        "cjpeg -quality 90 base.ppm >a.jpg && cp base.ppm a.ppm"))
        << dir.Log();
  }
  // An all-in-one view showing the fixture's 16 x 12 pattern, with one undo entry.
  TRastek* NewRastek() {
    SetImage(16, 12);
    auto* r = new TRastek(form);
    r->SetParent(form);
    r->Assign(view);
    r->GetRastekProc()->SaveUndoCaptioned("start", rkuImage);
    return r;
  }
  std::string Fresh(const std::string& source) {
    const std::string path = dir / ("copy" + std::to_string(++copies_) + "-" + source);
    WriteFile(path, ReadFile(dir / source));
    return path;
  }

  // Calls on a stream holding a fixture file, on an empty stream whose bytes are the answer,
  // and on a new file whose bytes are the answer.
  template <class Call>
  auto FromStream(std::string file, Call call) {
    return [this, file, call](auto& t) {
      TMemoryStream s;
      LoadStream(s, ReadFile(dir / file));
      return call(t, s);
    };
  }
  template <class Call>
  static auto IntoStream(Call call) {
    return [call](auto& t) {
      TMemoryStream s;
      call(t, s);
      return StreamBytes(s);
    };
  }
  template <class Call>
  auto IntoFile(std::string extension, Call call) {
    return [this, extension, call](auto& t) {
      const std::string path = dir / ("saved" + std::to_string(++copies_) + "." + extension);
      call(t, path);
      return ReadFile(path);
    };
  }

  ToolDir dir;

 private:
  int copies_ = 0;
};

TEST_F(RastekBundle, EveryForwarderReachesItsComponentAndReturnsItsAnswer) {
  const std::vector<Forwarder> forwarders = {
      ToProc("Negative", [](auto& t) { return t.Negative(), std::string(); }),
      ToProc("HSLvar", [](auto& t) { return t.HSLvar(40, 20, -10), std::string(); }),
      ToProc("HSVvar", [](auto& t) { return t.HSVvar(-30, 10, 20), std::string(); }),
      ToProc("IntensityRGBall", [](auto& t) { return t.IntensityRGBall(30, -5, 60), std::string(); }),
      ToProc("Contrast", [](auto& t) { return t.Contrast(60), std::string(); }),
      ToProc("ApplyFilter", [](auto& t) { return t.ApplyFilter(TGraphFilter{{{0, -1, 0}, {-1, 6, -1}, {0, -1, 0}}, 2}), std::string(); }),
      ToProc("ApplyFilterPreset", [](auto& t) { return t.ApplyFilterPreset(fpEdge), std::string(); }),
      ToProc("ConvertToGray", [](auto& t) { return t.ConvertToGray(), std::string(); }),
      ToProc("CastColorRange", [](auto& t) { return t.CastColorRange({0, 0, 0}, {8, 8, 8}, {255, 0, 255}), std::string(); }),
      ToProc("Rotate", [](auto& t) { return t.Rotate(30, true, rkrBilinear, clRed), std::string(); }),
      ToProc("Flip", [](auto& t) { return t.Flip(fdHorizontal), std::string(); }),
      ToProc("Resample", [](auto& t) { return t.Resample(23, -1, rfTriangle), std::string(); }),
      ToProc("Clear", [](auto& t) { return t.Clear(), std::string(); }),
      ToProc("ClearSel", [](auto& t) { return t.ClearSel(), std::string(); }),
      ToProc("CropSel", [](auto& t) { return t.CropSel(), std::string(); }),
      ToProc("Threshold", [](auto& t) { return t.Threshold({6, 6, 6}, {10, 10, 10}, {0, 0, 0}, {255, 255, 255}), std::string(); }),
      ToProc("HistEqualize", [](auto& t) { return t.HistEqualize({2, 2, 2}, {12, 12, 12}), std::string(); }),
      ToProc("HistAutoEqualize", [](auto& t) { return t.HistAutoEqualize(), std::string(); }),
      ToProc("ConvertTo", [](auto& t) { return t.ConvertTo(4, rkOrdered), std::string(); }),
      ToProc("BumpMapping", [](auto& t) { return t.BumpMapping(4, 4, 10, 8, 50, {255, 255, 0}), std::string(); }),
      ToProc("Lens", [](auto& t) { return t.Lens(8, 6, 12, 10, 2.5), std::string(); }),
      ToProc("Wave", [](auto& t) { return t.Wave(3, 6, 1, true), std::string(); }),
      ToProc("Maximum", [](auto& t) { return t.Maximum(1), std::string(); }),
      ToProc("Minimum", [](auto& t) { return t.Minimum(1), std::string(); }),
      ToProc("Opening", [](auto& t) { return t.Opening(2), std::string(); }),
      ToProc("Closing", [](auto& t) { return t.Closing(2), std::string(); }),
      ToProc("EdgeDetect_ShenCastan", [](auto& t) { return t.EdgeDetect_ShenCastan(0.9, 0.8, 7, 1, true), std::string(); }),
      ToProc("ConvertToBWOrdered", [](auto& t) { return t.ConvertToBWOrdered(), std::string(); }),
      ToProc("ConvertToBWThreshold", [](auto& t) { return t.ConvertToBWThreshold(8), std::string(); }),
      ToProc("ConvertTo24Bit", [](auto& t) { return t.ConvertToBWThreshold(-1), t.ConvertTo24Bit(), std::string(); }),
      ToProc("Merge",
             [](auto& t) {
               TBitmap over;
               over.SetPixelFormat(pf24bit);
               over.SetSize(16, 12);
               for (int y = 0; y < 12; ++y) std::memset(over.ScanLine(y), 0xC0, 16 * 3);
               return t.Merge(&over, 40), std::string();
             }),
      ToProc("GetHistogram",
             [](auto& t) {
               THistogramItem hist[256] = {};
               t.GetHistogram(hist);
               std::string s;
               for (const auto& h : hist) s += Str(h.R) + "," + Str(h.G) + "," + Str(h.B) + "," + Str(h.Gray) + " ";
               return s;
             }),
      ToProc("CalcImagePalette",
             [](auto& t) {
               TRGB palette[4] = {};
               t.CalcImagePalette(palette, 4);
               return std::string(reinterpret_cast<const char*>(palette), sizeof palette);
             }),
      ToProc("CalcImageNumColors", [](auto& t) { return Str(t.CalcImageNumColors()); }),
      ToProc("GetHSVChannel", [](auto& t) { return Str(t.GetHSVChannel(0)); }),
      ToProc("GetRGBChannel", [](auto& t) { return Str(t.GetRGBChannel(2)); }),
      ToProc("GetHSVChannelAll",
             [](auto& t) {
               TRKBitmap h, s, v;
               t.GetHSVChannelAll(&h, &s, &v);
               return Picture(h) + Picture(s) + Picture(v);
             }),
      ToProc("GetRGBChannelAll",
             [](auto& t) {
               TRKBitmap r, g, b;
               t.GetRGBChannelAll(&r, &g, &b);
               return Picture(r) + Picture(g) + Picture(b);
             }),
      ToProc("WriteHiddenText, ReadHiddenText",
             [](auto& t) { return Str(t.WriteHiddenText("bundle")) + t.ReadHiddenText(); }),
      ToProc("WriteHiddenData, ReadHiddenData, GetHiddenDataSpace",
             [](auto& t) {
               const std::uint8_t data[3] = {7, 8, 9};
               std::uint8_t back[3] = {};
               const std::int32_t written = t.WriteHiddenData(data, 3);
               return Str(written) + " " + Str(t.ReadHiddenData(back, 3)) + " " + Str(back[2]) + " " +
                      Str(t.GetHiddenDataSpace());
             }),
      ToProc("FTCreateImage, FTDisplayFrom",
             [](auto& t) {
               auto ft = t.FTCreateImage(rkitRGB, -1, -1);
               t.FTDisplayFrom(ft.get());
               return Str(ft != nullptr);
             }),
      ToProc("FTConvertFrom",
             [](auto& t) {
               auto ft = t.FTCreateImage(rkitGrayscale, 8, 8);
               ft->ClearZone(0, 0, 2, 2);
               t.FTConvertFrom(ft.get());
               return std::string();
             }),
      ToProc("CopyToClipboard, PasteFromClipboard",
             [](auto& t) { return t.CopyToClipboard(), t.Flip(fdVertical), t.PasteFromClipboard(), std::string(); }),
      ToProc("SelCopyToClip, SelPasteFromClipStretch",
             [](auto& t) { return t.SelCopyToClip(), t.Negative(), t.SelPasteFromClipStretch(), std::string(); }),
      ToProc("SelCutToClip", [](auto& t) { return t.SelCutToClip(), t.PasteFromClipboard(), std::string(); }),
      ToProc("DoPreviews", [](auto& t) { return Str(t.DoPreviews(0xFFFF)); }),
      ToProc("SaveUndo", [](auto& t) { return t.SaveUndo(rkuImage), std::string(); }),
      ToProc("SaveUndoCaptioned", [](auto& t) { return t.SaveUndoCaptioned("mine", rkuImage), std::string(); }),
      ToProc("SetUndoCaptions", [](auto& t) { return t.SetUndoCaptions(0, "renamed"), std::string(); }),
      ToProc("ClearUndo", [](auto& t) { return t.ClearUndo(), std::string(); }),
      ToProc("Undo", [](auto& t) { return t.Negative(), t.Negative(), t.Undo(), std::string(); }),
      ToProc("UndoAt", [](auto& t) { return t.Negative(), t.UndoAt(1), std::string(); }),
      {"GetCanUndo", [](TRastek& r) { return Str(r.GetCanUndo()); },
       [](TRastek& t) { return Str(t.GetRastekProc()->CanUndo()); }},
      {"GetUndoCount", [](TRastek& r) { return Str(r.GetUndoCount()); },
       [](TRastek& t) { return Str(t.GetRastekProc()->UndoCount()); }},
      {"GetUndoCaptions", [](TRastek& r) { return r.GetUndoCaptions(0); },
       [](TRastek& t) { return t.GetRastekProc()->UndoCaptions(0); }},

      ToIO("LoadFromFile", [this](auto& t) { return t.LoadFromFile(dir / "a.png"), std::string(); }),
      ToIO("LoadFromFileFormat", [this](auto& t) { return t.LoadFromFileFormat(dir / "a.pcx", rkftPCX), std::string(); }),
      ToIO("ParamsFromFile", [this](auto& t) { return t.ParamsFromFile(dir / "a.tif"), std::string(); }),
      ToIO("ParamsFromFileFormat", [this](auto& t) { return t.ParamsFromFileFormat(dir / "a.bmp", rkftBMP), std::string(); }),
      ToIO("LoadFromFileJpeg", [this](auto& t) { return t.LoadFromFileJpeg(dir / "a.jpg"), std::string(); }),
      ToIO("LoadFromFileGif", [this](auto& t) { return Str(t.LoadFromFileGif(dir / "a.gif")); }),
      ToIO("LoadFromFileTIFF", [this](auto& t) { return Str(t.LoadFromFileTIFF(dir / "a.tif")); }),
      ToIO("LoadFromFileBMP", [this](auto& t) { return t.LoadFromFileBMP(dir / "a.bmp"), std::string(); }),
      ToIO("LoadFromFilePCX", [this](auto& t) { return t.LoadFromFilePCX(dir / "a.pcx"), std::string(); }),
      ToIO("LoadFromFileICO", [this](auto& t) { return t.LoadFromFileICO(dir / "a.ico"), std::string(); }),
      ToIO("LoadFromFileCUR", [this](auto& t) { return t.LoadFromFileCUR(dir / "a.cur"), std::string(); }),
      ToIO("LoadFromFilePNG", [this](auto& t) { return t.LoadFromFilePNG(dir / "a.png"), std::string(); }),
      ToIO("LoadFromFileTGA", [this](auto& t) { return t.LoadFromFileTGA(dir / "a.tga"), std::string(); }),
      ToIO("LoadFromFilePXM", [this](auto& t) { return t.LoadFromFilePXM(dir / "a.ppm"), std::string(); }),
      ToIO("InsertToFileGif", [this](auto& t) { return Str(t.InsertToFileGif(Fresh("a.gif"))); }),
      ToIO("InsertToFileTIFF", [this](auto& t) { return Str(t.InsertToFileTIFF(Fresh("a.tif"))); }),
      ToIO("LoadFromStream", FromStream("a.gif", [](auto& t, TStream& s) { return t.LoadFromStream(s), std::string(); })),
      ToIO("LoadFromStreamJpeg", FromStream("a.jpg", [](auto& t, TStream& s) { return t.LoadFromStreamJpeg(s), std::string(); })),
      ToIO("LoadFromStreamGif", FromStream("a.gif", [](auto& t, TStream& s) { return Str(t.LoadFromStreamGif(s)); })),
      ToIO("LoadFromStreamTIFF", FromStream("a.tif", [](auto& t, TStream& s) { return Str(t.LoadFromStreamTIFF(s)); })),
      ToIO("LoadFromStreamBMP", FromStream("a.bmp", [](auto& t, TStream& s) { return t.LoadFromStreamBMP(s), std::string(); })),
      ToIO("LoadFromStreamPCX", FromStream("a.pcx", [](auto& t, TStream& s) { return t.LoadFromStreamPCX(s), std::string(); })),
      ToIO("LoadFromStreamICO", FromStream("a.ico", [](auto& t, TStream& s) { return t.LoadFromStreamICO(s), std::string(); })),
      ToIO("LoadFromStreamCUR", FromStream("a.cur", [](auto& t, TStream& s) { return t.LoadFromStreamCUR(s), std::string(); })),
      ToIO("LoadFromStreamPNG", FromStream("a.png", [](auto& t, TStream& s) { return t.LoadFromStreamPNG(s), std::string(); })),
      ToIO("LoadFromStreamTGA", FromStream("a.tga", [](auto& t, TStream& s) { return t.LoadFromStreamTGA(s), std::string(); })),
      ToIO("LoadFromStreamPXM", FromStream("a.ppm", [](auto& t, TStream& s) { return t.LoadFromStreamPXM(s), std::string(); })),
      ToIO("ParamsFromStream", FromStream("a.tga", [](auto& t, TStream& s) { return t.ParamsFromStream(s), std::string(); })),
      ToIO("ParamsFromStreamFormat",
           FromStream("a.png", [](auto& t, TStream& s) { return t.ParamsFromStreamFormat(s, rkftPNG), std::string(); })),
      ToIO("LoadFromStreamFormat",
           FromStream("a.bmp", [](auto& t, TStream& s) { return t.LoadFromStreamFormat(s, rkftBMP), std::string(); })),
      ToIO("SaveToStreamJpeg", IntoStream([](auto& t, TStream& s) { t.SaveToStreamJpeg(s); })),
      ToIO("SaveToStreamGif", IntoStream([](auto& t, TStream& s) { t.SaveToStreamGif(s); })),
      ToIO("SaveToStreamTIFF", IntoStream([](auto& t, TStream& s) { t.SaveToStreamTIFF(s); })),
      ToIO("SaveToStreamBMP", IntoStream([](auto& t, TStream& s) { t.SaveToStreamBMP(s); })),
      ToIO("SaveToStreamPCX", IntoStream([](auto& t, TStream& s) { t.SaveToStreamPCX(s); })),
      ToIO("SaveToStreamPNG", IntoStream([](auto& t, TStream& s) { t.SaveToStreamPNG(s); })),
      ToIO("SaveToStreamTGA", IntoStream([](auto& t, TStream& s) { t.SaveToStreamTGA(s); })),
      ToIO("SaveToStreamPXM", IntoStream([](auto& t, TStream& s) { t.SaveToStreamPXM(s); })),
      ToIO("SaveToStream", IntoStream([](auto& t, TStream& s) { t.SaveToStream(s, rkftTGA); })),
      ToIO("SaveToFileJpeg", IntoFile("jpg", [](auto& t, const AnsiString& n) { t.SaveToFileJpeg(n); })),
      ToIO("SaveToFileGif", IntoFile("gif", [](auto& t, const AnsiString& n) { t.SaveToFileGif(n); })),
      ToIO("SaveToFileTIFF", IntoFile("tif", [](auto& t, const AnsiString& n) { t.SaveToFileTIFF(n); })),
      ToIO("SaveToFileBMP", IntoFile("bmp", [](auto& t, const AnsiString& n) { t.SaveToFileBMP(n); })),
      ToIO("SaveToFilePCX", IntoFile("pcx", [](auto& t, const AnsiString& n) { t.SaveToFilePCX(n); })),
      ToIO("SaveToFilePNG", IntoFile("png", [](auto& t, const AnsiString& n) { t.SaveToFilePNG(n); })),
      ToIO("SaveToFileTGA", IntoFile("tga", [](auto& t, const AnsiString& n) { t.SaveToFileTGA(n); })),
      ToIO("SaveToFilePXM", IntoFile("ppm", [](auto& t, const AnsiString& n) { t.SaveToFilePXM(n); })),
      ToIO("SaveToFile", IntoFile("png", [](auto& t, const AnsiString& n) { t.SaveToFile(n); })),
      ToIO("InjectJpegIPTCStream",
           FromStream("a.jpg",
                      [](auto& t, TStream& s) {
                        TMemoryStream out;
                        const bool done = t.InjectJpegIPTCStream(s, out);
                        return Str(done) + StreamBytes(out);
                      })),
      ToIO("PrintImagePos",
           [](auto& t) {
             TBitmap page;
             page.SetPixelFormat(pf24bit);
             page.SetSize(60, 40);
             t.PrintImagePos(page.Canvas(), 0.1, 0.05, 0.4, 0.3, 1.0);
             std::string s;
             for (int y = 0; y < 40; ++y) s.append(static_cast<const char*>(page.ScanLine(y)), 60 * 3);
             return s;
           }),
      {"DoIOPreviews", [](TRastek& r) { return Str(r.DoIOPreviews(1)); },
       [](TRastek& t) { return Str(t.GetRastekIO()->DoPreviews(1)); }},
  };
  for (const Forwarder& f : forwarders) {
    SCOPED_TRACE(f.name);
    TRastek* a = NewRastek();
    TRastek* b = NewRastek();
    for (TRastek* r : {a, b}) {
      r->SelectionBase = rksbBitmap;
      r->Select(3, 2, 11, 9, rkspReplace);
    }
    const std::string before = State(*a);
    const std::string answer = f.throughView(*a);
    EXPECT_EQ(answer, f.onComponent(*b));
    const std::string after = State(*a);
    EXPECT_EQ(after, State(*b));
    EXPECT_TRUE(!answer.empty() || after != before) << "the call did nothing";
    EXPECT_FALSE(a->GetAborting()) << "every load and save here succeeds";
    delete a;
    delete b;
  }
}

}  // namespace
