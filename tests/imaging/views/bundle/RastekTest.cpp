// The all-in-one view: every operation reaches its component and hands back the component's
// answer, properties live in the components, files load into the view and processing changes
// what it shows (and can be undone), points are pasted where the view shows them, and the
// components go with the view.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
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
  // The size and pixel format lead the text, so pictures with equal bytes but another shape or
  // depth still compare as different.
  std::string s = std::to_string(raster.Width) + "x" + std::to_string(raster.Height) + "/" +
                  std::to_string(raster.PixelFormat) + ":";
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x) {
      const TRGB c = raster.GetPixels(x, y);
      // Pixels are appended as raw bytes, zeros included; std::string keeps its own length, so
      // they do not end the text.
      s += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    }
  return s;
}

std::string State(TRastek& r) {
  TRastekProc& proc = *r.GetRastekProc();
  TRastekIO& io = *r.GetRastekIO();
  // The size as the view holds it is recorded beside the raster's own, so an operation that
  // changes the raster without the view following it shows up as a difference.
  std::string s = Picture(*r.GetRKBitmap()) + " shown " + std::to_string(r.ImageWidth) + "x" +
                  std::to_string(r.ImageHeight) + " undo";
  for (std::int32_t i = 0; i < proc.UndoCount(); ++i) s += " [" + proc.UndoCaptions(i) + "]";
  // FileName is left out of the text. Fresh and IntoFile give each call a path of its own, so the
  // names could differ between two views that behaved alike.
  const TIOParamsVals& p = *io.IOParams;
  s += " aborting " + std::to_string(io.Aborting) + " type " + std::to_string(p.FileType) + " " +
       std::to_string(p.Width) + "x" + std::to_string(p.Height) + " bits " + std::to_string(p.BitsPerSample);
  return s;
}

std::string Str(std::int64_t v) { return std::to_string(v); }
// Covers operations that hand back a new bitmap; a null result becomes a word, so it can be
// compared instead of dereferenced.
std::string Str(const std::unique_ptr<TRKBitmap>& b) { return b ? Picture(*b) : "none"; }

// One forwarder: the call made through the view, and the same call made on the other view's
// component directly; both return what the call answered, as text.
struct Forwarder {
  // Shown by the trace in the loop, so a failure names the operation.
  std::string name;
  std::function<std::string(TRastek&)> throughView;
  std::function<std::string(TRastek&)> onComponent;
};

// What Op answers on Target; nothing for an operation without a result.
template <class Op, class Target>
std::string Answer(const Op& op, Target& target) {
  // The branch is chosen at compile time for each target type. An ordinary if would not compile,
  // because a void call cannot be returned as a string.
  if constexpr (std::is_void_v<decltype(op(target))>) {
    op(target);
    // An empty answer tells the loop that there is no result to look at, and the operation must
    // then prove itself by changing State.
    return {};
  } else {
    return op(target);
  }
}

// Op is called with the view and with the component: the names and arguments are the same.
template <class Op>
Forwarder ToProc(std::string name, Op op) {
  // The generic operation is compiled once for TRastek and once for TRastekProc, so a method whose
  // name or parameters differ between the two fails to build. Both lambdas keep their own copy of
  // op, because they outlive this call.
  return {std::move(name), [op](TRastek& r) { return Answer(op, r); },
          [op](TRastek& t) { return Answer(op, *t.GetRastekProc()); }};
}
template <class Op>
Forwarder ToIO(std::string name, Op op) {
  // Works as ToProc does, with the I/O component as the second target.
  return {std::move(name), [op](TRastek& r) { return Answer(op, r); },
          [op](TRastek& t) { return Answer(op, *t.GetRastekIO()); }};
}

class RastekBundle : public ::testing::Test, public ViewWindow {
 protected:
  static void SetUpTestSuite() {
    // GIF compression has to be in place before the first GIF is read or written, and once for the
    // suite is enough.
    RKInstallGIFLZW();
    RKUpdateGIFStatus();
  }
  void SetUp() override {
    // The clipboard belongs to the whole process, so content left by an earlier test would
    // otherwise be there for this one to paste.
    QGuiApplication::clipboard()->clear();
    // The pictures in each format come from one 19 x 11 base, which later serves as the expected
    // result; the icon is a separate 16 x 16 picture. The cursor is a copy of the icon with the
    // type field at offset 2 set to 2, the value for cursors. A failing tool ends the test here
    // with its log.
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
    // The pattern goes into the fixture's own view first, and Assign then hands it to the new one,
    // so two calls in a row give two views in the same state.
    SetImage(16, 12);
    auto* r = new TRastek(form);
    r->SetParent(form);
    r->Assign(view);
    // Gives the undo operations an entry to work on: renaming, clearing and reading a caption at
    // index 0 need one to exist.
    r->GetRastekProc()->SaveUndoCaptioned("start", rkuImage);
    // The preview dialogs run modally: each is cancelled as soon as its loop runs.
    const auto cancel = [](TObject*, TObject* Form) {
      // A zero timer fires only when an event loop runs, which here is the dialog's own modal
      // loop. Without it the dialog would wait for a user and the test would never end.
      QTimer::singleShot(0, [Form] { static_cast<TForm*>(Form)->ModalResult = mrCancel; });
    };
    r->GetRastekProc()->OnPreview = cancel;
    r->GetRastekIO()->OnIOPreview = cancel;
    return r;
  }
  std::string Fresh(const std::string& source) {
    // Inserting changes the file it is given, and each insertion runs twice, once through the view
    // and once on the component. A numbered copy for each call keeps the second from working on
    // the result of the first.
    const std::string path = dir / ("copy" + std::to_string(++copies_) + "-" + source);
    WriteFile(path, ReadFile(dir / source));
    return path;
  }

  // Calls on a stream holding a fixture file, on an empty stream whose bytes are the answer,
  // and on a new file whose bytes are the answer.
  template <class Call>
  auto FromStream(std::string file, Call call) {
    // The file name and call are captured by value, since the returned lambda runs long after this
    // function has ended. The fixture is captured by pointer and outlives the table.
    return [this, file, call](auto& t) {
      // Each call gets a new stream, so the second run does not start where the first one stopped
      // reading.
      TMemoryStream s;
      LoadStream(s, ReadFile(dir / file));
      // This also compiles when call returns nothing, so loads with and without a result share one
      // helper.
      return call(t, s);
    };
  }
  template <class Call>
  static auto IntoStream(Call call) {
    return [call](auto& t) {
      TMemoryStream s;
      call(t, s);
      // The written bytes become the answer, so the view and the component have to write identical
      // streams, not merely streams that load alike.
      return StreamBytes(s);
    };
  }
  template <class Call>
  auto IntoFile(std::string extension, Call call) {
    return [this, extension, call](auto& t) {
      // The counter gives each call a new path. If the view's call wrote nothing, a file from
      // another call could not be read in its place.
      const std::string path = dir / ("saved" + std::to_string(++copies_) + "." + extension);
      call(t, path);
      return ReadFile(path);
    };
  }

  ToolDir dir;

 private:
  // Shared by Fresh and IntoFile and counted up before use, so no number is used twice within a
  // test.
  int copies_ = 0;
};

TEST_F(RastekBundle, EveryForwarderReachesItsComponentAndReturnsItsAnswer) {
  const std::vector<Forwarder> forwarders = {
      ToProc("Negative", [](auto& t) { t.Negative(); }),
      ToProc("HSLvar", [](auto& t) { t.HSLvar(40, 20, -10); }),
      ToProc("HSVvar", [](auto& t) { t.HSVvar(-30, 10, 20); }),
      ToProc("IntensityRGBall", [](auto& t) { t.IntensityRGBall(30, -5, 60); }),
      ToProc("Contrast", [](auto& t) { t.Contrast(60); }),
      ToProc("ApplyFilter",
             [](auto& t) {
               t.ApplyFilter(TGraphFilter{{{0, -1, 0}, {-1, 6, -1}, {0, -1, 0}}, 2});
             }),
      ToProc("ApplyFilterPreset", [](auto& t) { t.ApplyFilterPreset(fpEdge); }),
      ToProc("ConvertToGray", [](auto& t) { t.ConvertToGray(); }),
      ToProc("CastColorRange",
             [](auto& t) {
               t.CastColorRange({0, 0, 0}, {8, 8, 8}, {255, 0, 255});
             }),
      ToProc("Rotate", [](auto& t) { t.Rotate(30, true, rkrBilinear, clRed); }),
      ToProc("Flip", [](auto& t) { t.Flip(fdHorizontal); }),
      ToProc("Resample", [](auto& t) { t.Resample(23, -1, rfTriangle); }),
      ToProc("Clear", [](auto& t) { t.Clear(); }),
      ToProc("ClearSel", [](auto& t) { t.ClearSel(); }),
      ToProc("CropSel", [](auto& t) { t.CropSel(); }),
      ToProc("Threshold",
             [](auto& t) {
               // The pattern's green runs from 0 to 11, its blue to 15 and its red to 26, so
               // limits as low as 6 and 10 fall within its values and split them.
               t.Threshold({6, 6, 6}, {10, 10, 10}, {0, 0, 0}, {255, 255, 255});
             }),
      ToProc("HistEqualize",
             [](auto& t) {
               t.HistEqualize({2, 2, 2}, {12, 12, 12});
             }),
      ToProc("HistAutoEqualize", [](auto& t) { t.HistAutoEqualize(); }),
      ToProc("ConvertTo", [](auto& t) { t.ConvertTo(4, rkOrdered); }),
      ToProc("BumpMapping",
             [](auto& t) {
               t.BumpMapping(4, 4, 10, 8, 50, {255, 255, 0});
             }),
      ToProc("Lens", [](auto& t) { t.Lens(8, 6, 12, 10, 2.5); }),
      ToProc("Wave", [](auto& t) { t.Wave(3, 6, 1, true); }),
      ToProc("Maximum", [](auto& t) { t.Maximum(1); }),
      ToProc("Minimum", [](auto& t) { t.Minimum(1); }),
      ToProc("Opening", [](auto& t) { t.Opening(2); }),
      ToProc("Closing", [](auto& t) { t.Closing(2); }),
      ToProc("EdgeDetect_ShenCastan", [](auto& t) { t.EdgeDetect_ShenCastan(0.9, 0.8, 7, 1, true); }),
      ToProc("ConvertToBWOrdered", [](auto& t) { t.ConvertToBWOrdered(); }),
      ToProc("ConvertToBWThreshold", [](auto& t) { t.ConvertToBWThreshold(8); }),
      ToProc("ConvertTo24Bit",
             [](auto& t) {
               // The image starts out as 24-bit, so it is first reduced to black and white to give
               // the conversion back something to do.
               t.ConvertToBWThreshold(-1);
               t.ConvertTo24Bit();
             }),
      ToProc("Merge",
             [](auto& t) {
               TBitmap over;
               over.SetPixelFormat(pf24bit);
               over.SetSize(16, 12);
               // A row of sixteen 24-bit pixels is 48 bytes, and the overlay has the same 16 x 12
               // size as the image under it.
               for (int y = 0; y < 12; ++y) std::memset(over.ScanLine(y), 0xC0, 16 * 3);
               t.Merge(&over, 40);
             }),
      ToProc("GetHistogram",
             [](auto& t) {
               // The table is zeroed, so an entry that the call leaves alone reads the same in
               // both runs instead of holding stray memory.
               THistogramItem hist[256] = {};
               t.GetHistogram(hist);
               std::string s;
               // The separators keep neighbouring counts apart; without them 1 and 12 would read
               // like 11 and 2.
               for (const auto& h : hist) s += Str(h.R) + "," + Str(h.G) + "," + Str(h.B) + "," + Str(h.Gray) + " ";
               return s;
             }),
      ToProc("CalcImagePalette",
             [](auto& t) {
               TRGB palette[4] = {};
               t.CalcImagePalette(palette, 4);
               // The length is passed because a palette may hold zero bytes, at which a plain C
               // string would end.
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
               // The three channels are joined in a fixed order. The pattern has different red,
               // green and blue, so a forwarder that swapped two of its arguments would give
               // another text.
               return Picture(r) + Picture(g) + Picture(b);
             }),
      ToProc("WriteHiddenText, ReadHiddenText",
             [](auto& t) { return Str(t.WriteHiddenText("bundle")) + t.ReadHiddenText(); }),
      ToProc("WriteHiddenData, ReadHiddenData, GetHiddenDataSpace",
             [](auto& t) {
               const std::uint8_t data[3] = {7, 8, 9};
               // The buffer starts as zeros, so the 9 expected in its last place can only come
               // from reading the data back.
               std::uint8_t back[3] = {};
               const std::int32_t written = t.WriteHiddenData(data, 3);
               return Str(written) + " " + Str(t.ReadHiddenData(back, 3)) + " " + Str(back[2]) + " " +
                      Str(t.GetHiddenDataSpace());
             }),
      ToProc("FTCreateImage, FTDisplayFrom",
             [](auto& t) {
               auto ft = t.FTCreateImage(rkitRGB, -1, -1);
               t.FTDisplayFrom(ft.get());
               // The picture that was displayed is compared through State; the answer adds only
               // whether an image was made.
               return Str(ft != nullptr);
             }),
      ToProc("FTConvertFrom",
             [](auto& t) {
               auto ft = t.FTCreateImage(rkitGrayscale, 8, 8);
               // This operation has no answer, so the loop looks for its effect in State after the
               // conversion back from the altered 8 x 8 transform.
               ft->ClearZone(0, 0, 2, 2);
               t.FTConvertFrom(ft.get());
             }),
      ToProc("CopyToClipboard, PasteFromClipboard",
             [](auto& t) {
               t.CopyToClipboard();
               // Flipping between the copy and the paste makes the image differ from the
               // clipboard, so a paste that did nothing would leave a flipped picture.
               t.Flip(fdVertical);
               t.PasteFromClipboard();
             }),
      ToProc("SelCopyToClip, SelPasteFromClipStretch",
             [](auto& t) {
               t.SelCopyToClip();
               // The negative plays the part that the flip has above: it separates the image from
               // what was copied out of the selection.
               t.Negative();
               t.SelPasteFromClipStretch();
             }),
      ToProc("SelCutToClip",
             [](auto& t) {
               t.SelCutToClip();
               // State does not include the clipboard, so pasting brings what was cut into the
               // picture that is compared.
               t.PasteFromClipboard();
             }),
      ToProc("DoPreviews", [](auto& t) { return Str(t.DoPreviews(0xFFFF)); }),
      ToProc("SaveUndo", [](auto& t) { t.SaveUndo(rkuImage); }),
      ToProc("SaveUndoCaptioned", [](auto& t) { t.SaveUndoCaptioned("mine", rkuImage); }),
      ToProc("SetUndoCaptions", [](auto& t) { t.SetUndoCaptions(0, "renamed"); }),
      ToProc("ClearUndo", [](auto& t) { t.ClearUndo(); }),
      ToProc("Undo",
             [](auto& t) {
               t.Negative();
               // The second negative is the one undone, which leaves the image inverted once. With
               // a single one, the undo would bring back the starting picture, and the loop also
               // wants to see a change.
               t.Negative();
               t.Undo();
             }),
      ToProc("UndoAt",
             [](auto& t) {
               t.Negative();
               // Entry 0 is the newest, here the negative, so index 1 is the "start" entry saved
               // by NewRastek.
               t.UndoAt(1);
             }),
      {"GetCanUndo", [](TRastek& r) { return Str(r.GetCanUndo()); },
       [](TRastek& t) { return Str(t.GetRastekProc()->CanUndo()); }},
      {"GetUndoCount", [](TRastek& r) { return Str(r.GetUndoCount()); },
       [](TRastek& t) { return Str(t.GetRastekProc()->UndoCount()); }},
      {"GetUndoCaptions", [](TRastek& r) { return r.GetUndoCaptions(0); },
       [](TRastek& t) { return t.GetRastekProc()->UndoCaptions(0); }},

      ToIO("LoadFromFile", [this](auto& t) { t.LoadFromFile(dir / "a.png"); }),
      ToIO("LoadFromFileFormat", [this](auto& t) { t.LoadFromFileFormat(dir / "a.pcx", rkftPCX); }),
      ToIO("ParamsFromFile", [this](auto& t) { t.ParamsFromFile(dir / "a.tif"); }),
      ToIO("ParamsFromFileFormat", [this](auto& t) { t.ParamsFromFileFormat(dir / "a.bmp", rkftBMP); }),
      ToIO("LoadFromFileJpeg", [this](auto& t) { t.LoadFromFileJpeg(dir / "a.jpg"); }),
      ToIO("LoadFromFileGif", [this](auto& t) { return Str(t.LoadFromFileGif(dir / "a.gif")); }),
      ToIO("LoadFromFileTIFF", [this](auto& t) { return Str(t.LoadFromFileTIFF(dir / "a.tif")); }),
      ToIO("LoadFromFileBMP", [this](auto& t) { t.LoadFromFileBMP(dir / "a.bmp"); }),
      ToIO("LoadFromFilePCX", [this](auto& t) { t.LoadFromFilePCX(dir / "a.pcx"); }),
      ToIO("LoadFromFileICO", [this](auto& t) { t.LoadFromFileICO(dir / "a.ico"); }),
      ToIO("LoadFromFileCUR", [this](auto& t) { t.LoadFromFileCUR(dir / "a.cur"); }),
      ToIO("LoadFromFilePNG", [this](auto& t) { t.LoadFromFilePNG(dir / "a.png"); }),
      ToIO("LoadFromFileTGA", [this](auto& t) { t.LoadFromFileTGA(dir / "a.tga"); }),
      ToIO("LoadFromFilePXM", [this](auto& t) { t.LoadFromFilePXM(dir / "a.ppm"); }),
      ToIO("InsertToFileGif", [this](auto& t) { return Str(t.InsertToFileGif(Fresh("a.gif"))); }),
      ToIO("InsertToFileTIFF", [this](auto& t) { return Str(t.InsertToFileTIFF(Fresh("a.tif"))); }),
      ToIO("LoadFromStream", FromStream("a.gif", [](auto& t, TStream& s) { t.LoadFromStream(s); })),
      ToIO("LoadFromStreamJpeg", FromStream("a.jpg", [](auto& t, TStream& s) { t.LoadFromStreamJpeg(s); })),
      ToIO("LoadFromStreamGif", FromStream("a.gif", [](auto& t, TStream& s) { return Str(t.LoadFromStreamGif(s)); })),
      ToIO("LoadFromStreamTIFF", FromStream("a.tif", [](auto& t, TStream& s) { return Str(t.LoadFromStreamTIFF(s)); })),
      ToIO("LoadFromStreamBMP", FromStream("a.bmp", [](auto& t, TStream& s) { t.LoadFromStreamBMP(s); })),
      ToIO("LoadFromStreamPCX", FromStream("a.pcx", [](auto& t, TStream& s) { t.LoadFromStreamPCX(s); })),
      ToIO("LoadFromStreamICO", FromStream("a.ico", [](auto& t, TStream& s) { t.LoadFromStreamICO(s); })),
      ToIO("LoadFromStreamCUR", FromStream("a.cur", [](auto& t, TStream& s) { t.LoadFromStreamCUR(s); })),
      ToIO("LoadFromStreamPNG", FromStream("a.png", [](auto& t, TStream& s) { t.LoadFromStreamPNG(s); })),
      ToIO("LoadFromStreamTGA", FromStream("a.tga", [](auto& t, TStream& s) { t.LoadFromStreamTGA(s); })),
      ToIO("LoadFromStreamPXM", FromStream("a.ppm", [](auto& t, TStream& s) { t.LoadFromStreamPXM(s); })),
      ToIO("ParamsFromStream", FromStream("a.tga", [](auto& t, TStream& s) { t.ParamsFromStream(s); })),
      ToIO("ParamsFromStreamFormat",
           FromStream("a.png", [](auto& t, TStream& s) { t.ParamsFromStreamFormat(s, rkftPNG); })),
      ToIO("LoadFromStreamFormat",
           FromStream("a.bmp", [](auto& t, TStream& s) { t.LoadFromStreamFormat(s, rkftBMP); })),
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
      ToIO("InjectJpegIPTCStream", FromStream("a.jpg",
                                              [](auto& t, TStream& s) {
                                                TMemoryStream out;
                                                const bool done = t.InjectJpegIPTCStream(s, out);
                                                // The success flag is joined with the rewritten
                                                // file, so a call that reports success but writes
                                                // other bytes is noticed.
                                                return Str(done) + StreamBytes(out);
                                              })),
      ToIO("PrintImagePos",
           [](auto& t) {
             TBitmap page;
             page.SetPixelFormat(pf24bit);
             page.SetSize(60, 40);
             t.PrintImagePos(page.Canvas(), 0.1, 0.05, 0.4, 0.3, 1.0);
             std::string s;
             // The painted page is the answer. A row is 60 x 3 = 180 bytes, a multiple of four, so
             // it holds no padding.
             for (int y = 0; y < 40; ++y) s.append(static_cast<const char*>(page.ScanLine(y)), 60 * 3);
             return s;
           }),
      {"DoIOPreviews", [](TRastek& r) { return Str(r.DoIOPreviews(1)); },
       [](TRastek& t) { return Str(t.GetRastekIO()->DoPreviews(1)); }},
  };
  for (const Forwarder& f : forwarders) {
    SCOPED_TRACE(f.name);
    // Two views are built alike: the call goes through the first and straight to the component of
    // the second. New ones for each operation keep one call's effects out of the next.
    TRastek* a = NewRastek();
    TRastek* b = NewRastek();
    for (TRastek* r : {a, b}) {
      // The base is set before the selection is made, so 3, 2, 11, 9 are read as bitmap
      // coordinates, inside the 16 x 12 image. Operations on the selection then have pixels to
      // work on.
      r->SelectionBase = rksbBitmap;
      r->Select(3, 2, 11, 9, rkspReplace);
    }
    const std::string before = State(*a);
    // The state before is taken first and the state after only once the call has returned, as the
    // call itself may change all of it.
    const std::string answer = f.throughView(*a);
    EXPECT_EQ(answer, f.onComponent(*b));
    const std::string after = State(*a);
    EXPECT_EQ(after, State(*b));
    // Two calls that both did nothing would agree with each other, so an answer or a changed state
    // is required as well.
    EXPECT_TRUE(!answer.empty() || after != before) << "the call did nothing";
    EXPECT_FALSE(a->GetAborting()) << "every load and save here succeeds";
    // Deleted at once, so the views of the whole table do not pile up on the form.
    delete a;
    delete b;
  }
}

// A property: set through the view and found in the components, then set in the components
// and read through the view.
struct Property {
  // The four functions run in the order they are declared, and the value set in the components
  // differs from the one set through the view. A view that kept a copy of its own would still
  // return the first value and fail the last step.
  std::string name;
  std::function<void(TRastek&)> setThroughView;
  std::function<bool(TRastekIO&, TRastekProc&)> componentsHoldIt;
  std::function<void(TRastekIO&, TRastekProc&)> setInComponents;
  std::function<bool(TRastek&)> viewReadsIt;
};

TEST_F(RastekBundle, PropertiesLiveInTheComponents) {
  // One running total serves both preview handlers. The first adds 1 and its replacement 2, which
  // gives 1, 3, 4 and 6 over the two rows, so those rows depend on their order and on each handler
  // running once.
  int previews = 0;
  const auto count = [&previews](TObject*, TObject*) { ++previews; };
  const auto countTwice = [&previews](TObject*, TObject*) { previews += 2; };
  TFont courier;
  courier.Name = "Courier";
  courier.Size = 11;
  const std::vector<Property> properties = {
      {"AutoUndo", [](TRastek& r) { r.SetAutoUndo(false); }, [](TRastekIO&, TRastekProc& p) { return !p.AutoUndo; },
       [](TRastekIO&, TRastekProc& p) { p.AutoUndo = true; }, [](TRastek& r) { return r.GetAutoUndo(); }},
      {"UndoLocation", [](TRastek& r) { r.SetUndoLocation(rkMemory); },
       [](TRastekIO&, TRastekProc& p) { return p.UndoLocation == rkMemory; },
       [](TRastekIO&, TRastekProc& p) { p.UndoLocation = rkFile; },
       [](TRastek& r) { return r.GetUndoLocation() == rkFile; }},
      {"UndoLimit", [](TRastek& r) { r.SetUndoLimit(7); },
       [](TRastekIO&, TRastekProc& p) { return p.UndoLimit() == 7; },
       [](TRastekIO&, TRastekProc& p) { p.SetUndoLimit(3); }, [](TRastek& r) { return r.GetUndoLimit() == 3; }},
      {"ProcPreviewsParams", [](TRastek& r) { r.SetProcPreviewsParams(prppDefaultLockPreview); },
       [](TRastekIO&, TRastekProc& p) { return p.PreviewsParams == prppDefaultLockPreview; },
       [](TRastekIO&, TRastekProc& p) { p.PreviewsParams = 0; },
       [](TRastek& r) { return r.GetProcPreviewsParams() == 0; }},
      {"IOPreviewsParams", [](TRastek& r) { r.SetIOPreviewsParams(ioppApplyButton); },
       [](TRastekIO& io, TRastekProc&) { return io.PreviewsParams == ioppApplyButton; },
       [](TRastekIO& io, TRastekProc&) { io.PreviewsParams = ioppDefaultLockPreview; },
       [](TRastek& r) { return r.GetIOPreviewsParams() == ioppDefaultLockPreview; }},
      {"OnPreview", [&](TRastek& r) { r.SetOnPreview(count); },
       [&](TRastekIO&, TRastekProc& p) { return p.OnPreview && (p.OnPreview(&p, nullptr), previews == 1); },
       [&](TRastekIO&, TRastekProc& p) { p.OnPreview = countTwice; },
       [&](TRastek& r) { return r.GetOnPreview()(&r, nullptr), previews == 3; }},
      {"OnIOPreview", [&](TRastek& r) { r.SetOnIOPreview(count); },
       [&](TRastekIO& io, TRastekProc&) { return io.OnIOPreview && (io.OnIOPreview(&io, nullptr), previews == 4); },
       [&](TRastekIO& io, TRastekProc&) { io.OnIOPreview = countTwice; },
       [&](TRastek& r) { return r.GetOnIOPreview()(&r, nullptr), previews == 6; }},
      // Written to both components, read from the processing component.
      {"MsgLanguage", [](TRastek& r) { r.SetMsgLanguage(msItalian); },
       [](TRastekIO& io, TRastekProc& p) { return p.MsgLanguage == msItalian && io.MsgLanguage == msItalian; },
       [](TRastekIO& io, TRastekProc& p) { p.MsgLanguage = msEnglish, io.MsgLanguage = msSystem; },
       [](TRastek& r) { return r.GetMsgLanguage() == msEnglish; }},
      // Copied into both components, read from the I/O component.
      {"PreviewFont", [&](TRastek& r) { r.SetPreviewFont(courier); },
       [](TRastekIO& io, TRastekProc& p) {
         // Both components must have received the font. The next step gives them different names,
         // which shows that the view reads the I/O component's.
         return io.PreviewFont.Name == "Courier" && io.PreviewFont.Size == 11 && p.PreviewFont.Name == "Courier";
       },
       [](TRastekIO& io, TRastekProc& p) { io.PreviewFont.Name = "Arial", p.PreviewFont.Name = "Times"; },
       [](TRastek& r) { return r.GetPreviewFont().Name == "Arial"; }},
      {"StreamHeaders", [](TRastek& r) { r.SetStreamHeaders(true); },
       [](TRastekIO& io, TRastekProc&) { return io.StreamHeaders; },
       [](TRastekIO& io, TRastekProc&) { io.StreamHeaders = false; }, [](TRastek& r) { return !r.GetStreamHeaders(); }},
      {"Aborting", [](TRastek& r) { r.SetAborting(true); },
       [](TRastekIO& io, TRastekProc&) { return io.Aborting.load(); },
       [](TRastekIO& io, TRastekProc&) { io.Aborting = false; }, [](TRastek& r) { return !r.GetAborting(); }},
      {"DialogsMeasureUnit", [](TRastek& r) { r.SetDialogsMeasureUnit(rkduCm); },
       [](TRastekIO& io, TRastekProc&) { return io.DialogsMeasureUnit == rkduCm; },
       [](TRastekIO& io, TRastekProc&) { io.DialogsMeasureUnit = rkduSelectableDefInches; },
       [](TRastek& r) { return r.GetDialogsMeasureUnit() == rkduSelectableDefInches; }},
      {"IOParams and TWainParams", [](TRastek&) {}, [](TRastekIO&, TRastekProc&) { return true; },
       [](TRastekIO&, TRastekProc&) {},
       [](TRastek& r) {
         // The addresses are compared, not the contents: the view hands out the component's own
         // records, so a change made through the view's reference reaches the component.
         return &r.GetIOParams() == r.GetRastekIO()->IOParams.get() &&
                &r.GetTWainParams() == r.GetRastekIO()->TWainParams.get();
       }},
  };
  // One view serves the whole table, so a row starts from what the rows before it have left
  // behind.
  auto* r = new TRastek(form);
  for (const Property& p : properties) {
    SCOPED_TRACE(p.name);
    p.setThroughView(*r);
    EXPECT_TRUE(p.componentsHoldIt(*r->GetRastekIO(), *r->GetRastekProc()));
    p.setInComponents(*r->GetRastekIO(), *r->GetRastekProc());
    EXPECT_TRUE(p.viewReadsIt(*r));
  }
}

// Packs red, green and blue bytes into a TColor, with red in the low byte.
TColor Colour(const std::uint8_t* rgb) { return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16); }

// Every client pixel that the view paints its image on shows the colour of the bitmap pixel
// that the view maps it to, inverted or not.
::testing::AssertionResult ShowsImage(TRastek& r, const RgbaImage& truth, bool inverted) {
  TBitmap painted;
  painted.SetPixelFormat(pf24bit);
  // The bitmap is as large as the client area, and the loops below cover the whole zoomed image,
  // so the image has to fit inside that area. Otherwise rows outside the bitmap would be read.
  painted.SetSize(r.ClientWidth(), r.ClientHeight());
  r.PaintToEx(&painted, nullptr, nullptr);
  // Bitmap pixel 0 gives the image's place in the client area, so the check holds whether the view
  // centres the image or not.
  const std::int32_t left = r.XBmp2Scr(0), top = r.YBmp2Scr(0);
  for (std::int32_t y = top; y < top + r.ZoomedHeight; ++y)
    for (std::int32_t x = left; x < left + r.ZoomedWidth; ++x) {
      const auto* p = static_cast<std::uint8_t*>(painted.ScanLine(y)) + 3 * x;
      const TColor shown = p[2] | (p[1] << 8) | (p[0] << 16);
      // Exclusive-or with 0xFFFFFF turns each channel v into 255 - v, which is the negative of the
      // pixel.
      const TColor expected = Colour(truth.At(r.XScr2Bmp(x), r.YScr2Bmp(y))) ^ (inverted ? 0xFFFFFF : 0);
      if (shown != expected)
        return ::testing::AssertionFailure()
               << "client pixel " << x << ", " << y << " shows " << shown << ", not " << expected;
    }
  return ::testing::AssertionSuccess();
}

TEST_F(RastekBundle, AFileLoadedThroughItIsShownAndProcessingItCanBeUndone) {
  auto* r = new TRastek(form);
  r->SetParent(form);
  r->SetBounds(0, 0, 300, 200);
  // With no zoom filter and a whole factor of 2, a bitmap pixel becomes a block of 2 x 2 equal
  // pixels. Smoothing would mix neighbours and break the exact comparison.
  r->SetZoomFilter(rfNone);
  r->SetZoom(200);
  int changes = 0;
  // Set before the load, so that the change it causes is counted. At least one is asked for, as
  // the number of notifications is left open.
  r->OnImageChange = [&](TObject*) { ++changes; };
  r->LoadFromFile(dir / "a.png");
  ASSERT_FALSE(r->GetAborting());
  EXPECT_GE(changes, 1);
  EXPECT_EQ(r->GetIOParams().FileType, rkftPNG);
  // PNG keeps colours exactly, so the picture it was converted from can serve as the expected
  // result.
  const RgbaImage truth = ReadNetpbm(dir / "base.ppm");
  ASSERT_EQ(r->ImageWidth, truth.width);
  ASSERT_EQ(r->ImageHeight, truth.height);

  EXPECT_EQ(r->ZoomedWidth, 2 * truth.width);
  EXPECT_TRUE(ShowsImage(*r, truth, false));
  r->Negative();
  EXPECT_TRUE(r->GetCanUndo());
  // No undo entry was saved by hand here, so this one was made by the operation itself and carries
  // its name.
  EXPECT_EQ(r->GetUndoCaptions(0), "Negative");
  EXPECT_TRUE(ShowsImage(*r, truth, true));
  r->Undo();
  // The view is painted again after the undo, which shows that the undo reaches the display as
  // well as the raster.
  EXPECT_TRUE(ShowsImage(*r, truth, false));
}

TEST_F(RastekBundle, EnlargingKeepsTheImageAtTheTopLeft) {
  TRastek* r = NewRastek();
  const TColor background = 0x2040E0;
  r->SetBackGround(background);
  r->ImageResize(20, 15);
  TRKBitmap& raster = *r->GetRKBitmap();
  ASSERT_EQ(raster.Width, 20);
  ASSERT_EQ(raster.Height, 15);
  for (std::int32_t y = 0; y < 15; ++y)
    for (std::int32_t x = 0; x < 20; ++x) {
      const TRGB c = raster.GetPixels(x, y);
      // Inside the old 16 x 12 area the pattern is worked out again: pixel (15, 11) has red 26,
      // green 11 and blue 15. From column 16 or row 12 on, the background is expected.
      const TColor expected = x < 16 && y < 12 ? ((x + y) & 0xFF) | (y << 8) | (x << 16) : background;
      ASSERT_EQ(c.r | (c.g << 8) | (c.b << 16), expected) << x << ", " << y;
    }
}

// The clipboard holds a 2 x 2 white square; pasted at a client point of the view, it lands
// on the bitmap pixel shown there, whatever the zoom, the scroll position and how the view
// takes its selection's coordinates.
TEST_F(RastekBundle, APointPasteLandsOnThePixelShownAtThePoint) {
  struct Case {
    // In per cent; 250 is included because a bitmap pixel then covers no whole number of client
    // pixels.
    double zoom;
    std::int32_t viewX, viewY;
    TRKSelectionBase base;
    // The bitmap pixel where the top left corner of the square has to land, chosen at least one
    // pixel away from the edges because the check looks at a border around it.
    std::int32_t bitmapX, bitmapY;
  };
  const Case cases[] = {{100, 0, 0, rksbClientArea, 3, 2},     {100, 0, 0, rksbBitmap, 3, 2},
                        {300, 60, 30, rksbClientArea, 40, 25}, {300, 60, 30, rksbBitmap, 40, 25},
                        {250, 100, 50, rksbBitmap, 52, 33},    {50, 0, 0, rksbBitmap, 60, 40}};
  auto* square = new TRastek(form);
  square->GetRKBitmap()->Allocate(2, 2, rk24RGB);
  square->GetRKBitmap()->Fill(0xFFFFFF);
  // Copied once before the loop; pasting leaves the clipboard as it is, so each case uses the same
  // square.
  square->CopyToClipboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << "% at " << c.viewX << ", " << c.viewY << " base " << int{c.base});
    SetImage(80, 60);
    auto* r = new TRastek(form);
    r->SetParent(form);
    r->SetBounds(0, 0, 120, 90);
    r->Assign(view);
    r->SetZoom(c.zoom);
    r->SetViewXY(c.viewX, c.viewY);
    r->SelectionBase = c.base;
    // The client point comes from the view's own mapping, so the paste has to undo zoom and
    // scrolling to get back to the same bitmap pixel.
    r->PointPasteFromClip(r->XBmp2Scr(c.bitmapX), r->YBmp2Scr(c.bitmapY));
    TRKBitmap& raster = *r->GetRKBitmap();
    // Covers 4 x 4 pixels, the square and a border of one pixel around it, so a paste that is off
    // by one or too large is caught.
    for (std::int32_t y = c.bitmapY - 1; y <= c.bitmapY + 2; ++y)
      for (std::int32_t x = c.bitmapX - 1; x <= c.bitmapX + 2; ++x) {
        const bool inside = x >= c.bitmapX && x < c.bitmapX + 2 && y >= c.bitmapY && y < c.bitmapY + 2;
        // The pattern's green equals y, which stays below 60 here, so it cannot be confused with
        // the 255 of the white square.
        EXPECT_EQ(raster.GetPixels(x, y).g, inside ? 255 : y) << x << ", " << y;
      }
    delete r;
  }
}

TEST_F(RastekBundle, AssignTakesTheIOParametersBeforeTheImage) {
  TRastek* r = NewRastek();
  // It has no owner and lives on the stack, so it ends with the test.
  TRastekIO io(nullptr);
  io.IOParams->JPEG_Quality = 33;
  io.IOParams->FileName = "from the component";
  r->Assign(&io);
  EXPECT_EQ(r->GetIOParams().JPEG_Quality, 33);
  EXPECT_EQ(r->ImageWidth, 16) << "a component has no image for the view";

  auto* other = new TRastek(form);
  other->LoadFromFile(dir / "a.bmp");
  ASSERT_FALSE(other->GetAborting());
  std::string nameWhenChanged;
  // The handler notes the file name at the moment the image changes. Had the image been assigned
  // first, the name of an earlier state would be recorded, although the final result would look
  // the same.
  r->OnImageChange = [&](TObject*) { nameWhenChanged = r->GetIOParams().FileName; };
  r->Assign(other);
  EXPECT_EQ(nameWhenChanged, dir / "a.bmp") << "the parameters come first";
  EXPECT_EQ(r->GetIOParams().FileName, dir / "a.bmp");
  EXPECT_EQ(r->GetIOParams().FileType, rkftBMP);
  EXPECT_TRUE(SamePixels(*r->GetRKBitmap(), ReadNetpbm(dir / "base.ppm")));

  // A parameter record alone is ignored, as any other object is.
  TIOParamsVals record(nullptr);
  record.JPEG_Quality = 5;
  r->AssignIOParams(&record);
  // Had the record been taken, the quality would now be 5.
  EXPECT_NE(r->GetIOParams().JPEG_Quality, 5);
}

// Told when a watched component is destroyed.
class Watcher : public TComponent {
 public:
  Watcher() : TComponent(nullptr) {}
  // In the order of destruction. The pointers are dangling once they are stored for good, so they
  // may be compared but not followed.
  std::vector<TComponent*> freed;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Notification also reports other operations, such as insertion; only removals are recorded.
    if (Operation == opRemove) freed.push_back(AComponent);
  }
};

TEST_F(RastekBundle, TheComponentsGoWithTheViewAfterLeavingIt) {
  // Declared before the view is made, so it is still alive when the components send their last
  // notice.
  Watcher watcher;
  auto* r = new TRastek(form);
  r->SetParent(form);
  TRastekIO* io = r->GetRastekIO();
  TRastekProc* proc = r->GetRastekProc();
  // Registering makes the component tell the watcher when it is destroyed, although the two have
  // no owner in common.
  io->FreeNotification(&watcher);
  proc->FreeNotification(&watcher);
  // Both components are put to use before the view goes, so they are destroyed after real work and
  // not only in their initial state.
  r->LoadFromFile(dir / "a.png");
  r->Negative();
  delete r;
  // The order counts: the I/O component goes first, then the processing component, each exactly
  // once.
  const std::vector<TComponent*> expected = {io, proc};
  EXPECT_EQ(watcher.freed, expected);
}

TEST_F(RastekBundle, AComponentFreedFromOutsideIsMadeAgainOnItsNextUse) {
  Watcher watcher;
  TRastek* r = NewRastek();
  // NewRastek has already used both components, so these calls destroy existing ones. The view has
  // to drop its pointers, or the load below would use freed memory.
  delete r->GetRastekIO();
  delete r->GetRastekProc();
  r->LoadFromFile(dir / "a.png");
  EXPECT_FALSE(r->GetAborting());
  EXPECT_EQ(r->GetRastekIO()->AttachedRastek(), r);
  // The file is 19 wide and the pattern was 16, so the new component did load into this view.
  EXPECT_EQ(r->ImageWidth, 19);
  r->Flip(fdVertical);
  EXPECT_EQ(r->GetRastekProc()->AttachedRastek(), r);
  // The gradient runs from top to bottom, so a vertical flip must make the picture differ from its
  // source, which shows that the new processing component works on this view's image.
  EXPECT_TRUE(SamePixels(*r->GetRKBitmap(), ReadNetpbm(dir / "base.ppm")) == false);
  r->GetRastekIO()->FreeNotification(&watcher);
  delete r;
  // The watcher is registered with the new I/O component alone, so one notice means that it was
  // destroyed with the view, and only once.
  EXPECT_EQ(watcher.freed.size(), 1u);
}

}  // namespace
