// The parameters preview dialog: which pages it shows, the working copy and what OK, Apply
// and Cancel write, and sizes compared with encodings made apart from the dialog.

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/params/ParamsPreviewRules.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/objects/Streams.h"
#include "tests/support/Colours.h"

namespace {

// A 64 x 48 colour gradient owned by the I/O component.
class ParamsPreview : public ::testing::Test {
 protected:
  // Each test gets a fresh image of 64 x 48 pixels at 3 bytes each. Its rows are 192 bytes long, a
  // multiple of 4, so row padding adds nothing to the sizes checked later.
  ParamsPreview() {
    TRKBitmap& r = *io.GetRKBitmap();
    r.Allocate(64, 48, rk24RGB);
    // The factors keep each channel within a byte: at most 63 * 4 = 252, 47 * 5 = 235 and (63 +
    // 47) * 2 = 220. A larger image or factor would wrap round and break the smooth gradient.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        r.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                                       static_cast<std::uint8_t>((x + y) * 2)});
  }

  // The opener's steps up to the modal showing, then the activation.
  TfIOPreviews* Open(TPreviewParams Pages, bool Simplified, bool Locked = false) {
    // The caller deletes the returned form. A test that opens several does so one after the other.
    auto* form = new TfIOPreviews(&io);
    // The form gets a bare pointer to the component's own parameters, so io must outlive the form.
    // OK and Apply write through this pointer, which is why the tests read io.IOParams afterwards.
    form->Params = io.IOParams.get();
    form->SimplifiedParamsDialogs = Simplified;
    form->DefaultLockPreview = Locked;
    // The source view needs its picture before the activation, because a locked preview encodes
    // from it.
    io.GetRKBitmap()->CopyToTBitmap(form->Rastek1->GetFBitmap());
    form->Rastek1->Update();
    // The answer goes into a member because the return value is already taken by the form. It
    // belongs to the latest call of Open.
    accepted = form->SetPreviewParams(Pages);
    form->FormActivate();
    return form;
  }

  // Pages are tried in ascending index order, so an expected list must be written in that order
  // too. With no page visible the result is an empty vector.
  static std::vector<int> VisiblePages(TfIOPreviews& Form) {
    std::vector<int> shown;
    for (int page = 0; page < pgCount; ++page)
      if (Form.PageControl1->TabVisible(page)) shown.push_back(page);
    return shown;
  }

  // Our writer's JPEG of the same image, apart from the dialog.
  std::int64_t JpegSize(TBitmap* Source, std::int32_t Quality) {
    // A second component with its own parameter set does the encoding, so setting the quality here
    // cannot leak into io.IOParams. Apart from the quality it keeps the default parameters; a test
    // that changes another JPEG setting in the dialog would have to set it here as well.
    TRastekIO reference(nullptr);
    reference.SetAttachedBitmap(Source);
    reference.IOParams->JPEG_Quality = Quality;
    TMemoryStream stream;
    reference.SaveToStreamJpeg(stream);
    // A failed save would leave a stream whose size means nothing, so it is reported here. EXPECT
    // is needed because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_FALSE(reference.Aborting);
    return stream.Size();
  }

  TRastekIO io{nullptr};
  // What SetPreviewParams answered in the last Open: false when the requested pages cannot be
  // shown.
  bool accepted = false;
};

// The two lists differ from position 5 on. Without LZW, JPEG and PackBits each move up by one,
// from 6 and 7 to 5 and 6, so a position means something only together with the flag.
TEST(ParamsPreviewRules, TIFFCompressionListPositionsWithAndWithoutLZW) {
  struct Case {
    TIOTIFFCompression compression;
    int withLZW, withoutLZW;
  };
  // Compressions that are in neither list, such as the old JPEG kind, select position 0. LZW
  // without LZW support gives 6, which is the PackBits entry of the shorter list.
  for (const Case c : {Case{ioTIFF_UNCOMPRESSED, 0, 0}, Case{ioTIFF_G3FAX2D, 3, 3}, Case{ioTIFF_G4FAX, 4, 4},
                       Case{ioTIFF_LZW, 5, 6}, Case{ioTIFF_JPEG, 6, 5}, Case{ioTIFF_PACKBITS, 7, 6},
                       Case{ioTIFF_OLDJPEG, 0, 0}, Case{ioTIFF_UNKNOWN, 0, 0}}) {
    EXPECT_EQ(CompToCombo(c.compression, true), c.withLZW) << int(c.compression);
    EXPECT_EQ(CompToCombo(c.compression, false), c.withoutLZW) << int(c.compression);
  }
  const std::vector<TIOTIFFCompression> withLZW{ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D,
                                                ioTIFF_G4FAX,        ioTIFF_LZW,     ioTIFF_JPEG,    ioTIFF_PACKBITS};
  // The shorter list has seven entries, 0 to 6. Position 7 lies past its end and falls back to
  // uncompressed, which is why that value closes the vector.
  const std::vector<TIOTIFFCompression> withoutLZW{ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D,
                                                   ioTIFF_G4FAX,        ioTIFF_JPEG,    ioTIFF_PACKBITS, ioTIFF_UNCOMPRESSED};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ComboToComp(i, true), withLZW[i]) << i;
    EXPECT_EQ(ComboToComp(i, false), withoutLZW[i]) << i;
  }
  // A list without a selection reports -1. Positions on both sides of the list fall back to
  // uncompressed instead of indexing outside it.
  EXPECT_EQ(ComboToComp(-1, true), ioTIFF_UNCOMPRESSED);
  EXPECT_EQ(ComboToComp(8, true), ioTIFF_UNCOMPRESSED);
}

TEST(ParamsPreviewRules, OriginalSizesAndTypedNumbers) {
  // With one bit per pixel a row of 100 pixels takes 13 bytes, padded to a multiple of 4 it is 16,
  // and 10 rows make 160. With 24 bits a row is 300 bytes, needs no padding, and 10 rows make
  // 3000.
  EXPECT_EQ(SizeText(OriginalSizeBytes(100, 10, true)), "160 bytes");
  EXPECT_EQ(SizeText(OriginalSizeBytes(100, 10, false)), "3000 bytes");
  // Beyond 2 GiB the size must not wrap round to a negative number.
  EXPECT_EQ(SizeText(OriginalSizeBytes(30000, 30000, false)), "2700000000 bytes");
  struct Case {
    const char* text;
    int expected;
  };
  // Text that is not wholly a number gives the default of 50, so "12x" is not read as 12.
  // Surrounding blanks are ignored. A readable number outside 0 to 100 is moved to the nearer end,
  // even one too large for 32 bits.
  for (const Case c : {Case{"37", 37}, Case{"", 50}, Case{"abc", 50}, Case{"12x", 50}, Case{" 7 ", 7},
                       Case{"250", 100}, Case{"-5", 0}, Case{"99999999999", 100}}) {
    EXPECT_EQ(TypedNumber(c.text, 50, 0, 100), c.expected) << c.text;
  }
}

TEST_F(ParamsPreview, PagesShownByPageSetLayoutAndFileType) {
  struct Case {
    TPreviewParams pages;
    std::int32_t fileType;
    bool simplified;
    std::vector<int> shown;
  };
  // Only JPEG, TIFF and GIF have a second page for the simplified layout; the other formats use
  // one page for both. ppAUTO adds the page of the current file type to the pages named outright,
  // so ppAUTO with ppPNG on a TIFF shows two. An empty set is still accepted and shows no page.
  const std::vector<Case> cases{
      {ppALL, rkftNone, false, {pgJPEG1, pgTIFF1, pgGIF1, pgBMP, pgPCX, pgPNG, pgTGA, pgJ2000}},
      {ppALL, rkftNone, true, {pgJPEG2, pgTIFF2, pgGIF2, pgBMP, pgPCX, pgPNG, pgTGA, pgJ2000}},
      {ppAUTO | ppPNG, rkftTIFF, false, {pgTIFF1, pgPNG}},
      {ppAUTO, rkftJ2K, true, {pgJ2000}},
      {ppAUTO, rkftJP2, false, {pgJ2000}},
      {ppAUTO | ppGIF, rkftJPEG, true, {pgJPEG2, pgGIF2}},
      {0, rkftNone, false, {}},
  };
  for (const Case& c : cases) {
    // The file type must be set before Open, since ppAUTO is resolved while the form is being
    // prepared.
    io.IOParams->FileType = c.fileType;
    TfIOPreviews* form = Open(c.pages, c.simplified);
    EXPECT_TRUE(accepted) << c.pages;
    EXPECT_EQ(VisiblePages(*form), c.shown) << c.pages << " " << c.simplified;
    // The first visible page becomes the active one; pgCount, one past the last index, stands for
    // no active page.
    EXPECT_EQ(form->ActivePage(), c.shown.empty() ? pgCount : c.shown.front());
    delete form;
  }
  // This file type has no parameter page, so ppAUTO alone is refused. The answer outlives the
  // form, which can be deleted at once.
  io.IOParams->FileType = rkftWMF;
  delete Open(ppAUTO, false);
  EXPECT_FALSE(accepted);
}

// With the preview locked, each edit encodes again at once, so no button is pressed before the
// sizes are read.
TEST_F(ParamsPreview, ALockedQualityChangeShowsTheSizeOfAnIndependentEncoding) {
  for (const bool simplified : {false, true}) {
    TfIOPreviews* form = Open(ppJPEG, simplified, true);
    TBitmap* source = form->Rastek1->GetFBitmap();
    // The uncompressed size is 64 * 48 * 3 = 9216 bytes.
    EXPECT_EQ(form->OriginalValue(form->ActivePage())->Caption(), "9216 bytes");
    (simplified ? form->Edit16 : form->Edit22)->SetText("37");
    EXPECT_EQ(form->Work->JPEG_Quality, 37);
    const AnsiString expected = SizeText(JpegSize(source, 37));
    // The size is written on both JPEG pages, including the one that is hidden in this layout.
    EXPECT_EQ(form->CompressedValue(pgJPEG1)->Caption(), expected);
    EXPECT_EQ(form->CompressedValue(pgJPEG2)->Caption(), expected);
    EXPECT_TRUE(form->Button4->Enabled());
    // The result view holds the decoded image, of the source's size.
    EXPECT_EQ(form->Rastek2->GetFBitmap()->Width(), 64);
    EXPECT_EQ(form->Rastek2->GetFBitmap()->Height(), 48);
    EXPECT_EQ(io.IOParams->JPEG_Quality, 80) << "Params changes only at OK or Apply";
    delete form;
  }
}

TEST_F(ParamsPreview, UnlockedChangesWaitForThePreviewButton) {
  TfIOPreviews* form = Open(ppJPEG, false);
  // Without the lock an edit reaches the working copy but starts no encoding, so the size reads
  // "---" until Button3Click makes one.
  form->Edit22->SetText("20");
  EXPECT_EQ(form->CompressedValue(pgJPEG1)->Caption(), "---");
  form->Button3Click();
  EXPECT_EQ(form->CompressedValue(pgJPEG1)->Caption(), SizeText(JpegSize(form->Rastek1->GetFBitmap(), 20)));
  delete form;
}

TEST_F(ParamsPreview, TypedNumbersAreKeptWithinTheirRanges) {
  TfIOPreviews* form = Open(ppALL, false);
  // A number above the range ends at 100 and takes the track bar with it. Empty text gives the
  // default quality of 50, not the lower end, while a smoothing of -3 does stop at 0.
  form->Edit22->SetText("250");
  EXPECT_EQ(form->Work->JPEG_Quality, 100);
  EXPECT_EQ(form->TrackBar13->Position(), 100);
  form->Edit22->SetText("");
  EXPECT_EQ(form->Work->JPEG_Quality, 50);
  form->Edit23->SetText("-3");
  EXPECT_EQ(form->Work->JPEG_Smoothing, 0);
  delete form;
}

TEST_F(ParamsPreview, ABlackAndWhiteBMPShowsBrightColoursWhite) {
  // Bright yellow with a dark blue block: the grey of yellow is far above the image's mean.
  TRKBitmap& r = *io.GetRKBitmap();
  // The fixture's gradient is replaced before Open, because Open copies the image into the source
  // view.
  r.Allocate(8, 4, rk24RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) r.SetPixels_rk24RGB(x, y, x < 6 ? CreateRGB(255, 255, 0) : CreateRGB(0, 0, 128));
  TfIOPreviews* form = Open(ppBMP, false, true);
  form->ComboBox7->SetItemIndex(0);
  // The test calls the change handler itself after setting the index. ComboBox7 has no handler
  // name of its own here: the BMP page's choice is taken over by ComboBox6Change.
  form->ComboBox6Change();
  // What the result view paints from, pixel by pixel.
  TRKBitmap& shown = *form->Rastek2->GetRKBitmap();
  // A result of another size would make the loop below read outside the image, so the test stops
  // here.
  ASSERT_EQ(shown.Width, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(shown.GetPixels(x, y), test_colours::Grey(x < 6 ? 255 : 0)) << x << "," << y;
  // And on the screen: the fitted image's middle row, in the yellow part and in the blue.
  const QImage screen = form->Rastek2->Widget()->grab().toImage();
  // Yellow fills six of eight columns, the left three quarters. A quarter of the width therefore
  // falls in the yellow and seven eighths in the blue. The middle row is used because a fitted 2:1
  // image may leave bands above and below.
  const int width = form->Rastek2->Width(), middle = form->Rastek2->Height() / 2;
  EXPECT_EQ(screen.pixelColor(width / 4, middle), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(width * 7 / 8, middle), QColor(Qt::black));
  delete form;
}

TEST_F(ParamsPreview, NumbersBeyondTheirRangeShowTheValueUsed) {
  TfIOPreviews* form = Open(ppGIF | ppTIFF, false);
  struct Case {
    TEdit* edit;
    const char* typed;
    const char* shown;
    // A pointer to member lets one loop check a different parameter for each edit field.
    std::int32_t TIOParamsVals::*field;
  };
  // Edit12 comes three times on purpose: it holds 250 before it is emptied, so the 0 expected last
  // shows that the empty text was taken over. The other two fields stop at upper ends of their
  // own, 65535 and 1000.
  for (const Case c : {Case{form->Edit12, "-3", "0", &TIOParamsVals::GIF_DelayTime},
                       Case{form->Edit10, "99999", "65535", &TIOParamsVals::GIF_XPos},
                       Case{form->Edit9, "5000", "1000", &TIOParamsVals::GIF_ImageIndex},
                       Case{form->Edit12, "250", "250", &TIOParamsVals::GIF_DelayTime},
                       Case{form->Edit12, "", "", &TIOParamsVals::GIF_DelayTime}}) {
    c.edit->SetText(c.typed);
    // The corrected number is written back into the field. Empty text is the exception: it stays
    // empty, so that a user can clear the field and type anew, while the parameter becomes 0.
    EXPECT_EQ(c.edit->Text(), c.shown) << c.typed;
    EXPECT_EQ(std::to_string((*form->Work).*c.field), std::string(c.shown).empty() ? "0" : c.shown) << c.typed;
  }
  form->PageControl1->SetActivePageIndex(pgTIFF1);
  form->PageControl1Changing();
  form->PageControl1Change();
  form->Edit7->SetText("-2");
  EXPECT_EQ(form->Edit7->Text(), "0");
  EXPECT_EQ(form->Work->TIFF_PageNumber, 0);
  delete form;
}

TEST_F(ParamsPreview, OpensCentredWithTheSystemMenuOnly) {
  TfIOPreviews* form = Open(ppALL, false);
  // The window has to be shown before its place is read.
  form->Show();
  const QWidget& window = *form->Widget();
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  // The centre is that of the whole screen, not of the area left free by task bars.
  const QRect screen = window.screen()->geometry();
  EXPECT_EQ(window.x(), (screen.width() - window.width()) / 2);
  EXPECT_EQ(window.y(), (screen.height() - window.height()) / 2);
  delete form;
}

TEST_F(ParamsPreview, AFailedEncodingShowsNoSize) {
  // The hook is shared by the whole process. It is put back at the end, and the check in between
  // is an EXPECT so that a failure cannot skip that step.
  const TGIFLZWCompFunc hook = DefGIF_LZWCOMPFUNC;
  DefGIF_LZWCOMPFUNC = nullptr;
  // The parameters carry a compressor of their own besides the process-wide one, so both are
  // emptied to make the encoding fail.
  io.IOParams->GIF_LZWCompress = nullptr;
  TfIOPreviews* form = Open(ppGIF, false, true);
  form->Button3Click();
  EXPECT_EQ(form->CompressedValue(pgGIF1)->Caption(), "---");
  delete form;
  DefGIF_LZWCOMPFUNC = hook;
}

TEST_F(ParamsPreview, TIFFListsFollowEachOther) {
  io.IOParams->SamplesPerPixel = 1;
  io.IOParams->BitsPerSample = 4;
  io.IOParams->TIFF_Photometric = ioTIFF_BLACKISZERO;
  TfIOPreviews* form = Open(ppTIFF, false);
  // The list shows "256" for a 4-bit image, yet the working copy keeps its 4 bits: merely opening
  // the dialog must not change a parameter.
  EXPECT_EQ(form->ComboBox4->Item(form->ComboBox4->ItemIndex()), "256");
  EXPECT_EQ(form->Work->BitsPerSample, 4);
  form->ComboBox4->SetItemIndex(1);
  // One handler serves several lists and is told by its argument which one changed; the others are
  // then adjusted to it. Choosing entry 1 of the colour list makes the photometric list follow,
  // and below the direction is reversed.
  form->ComboBox2Click(form->ComboBox4);
  // Positions in this list equal the photometric enum values, so the two can be compared and set
  // directly.
  EXPECT_EQ(form->ComboBox3->ItemIndex(), ioTIFF_RGBPALETTE);
  form->ComboBox3->SetItemIndex(ioTIFF_RGB);
  form->ComboBox2Click(form->ComboBox3);
  EXPECT_EQ(form->ComboBox4->Item(form->ComboBox4->ItemIndex()), "16M");
  EXPECT_EQ(form->Work->SamplesPerPixel, 3);
  delete form;

  form = Open(ppTIFF, true);
  const int g4 = CompToCombo(ioTIFF_G4FAX, TfIOPreviews::HasTIFFLZW());
  // Group 4 fax coding holds two-colour images only, so choosing it forces the colour list to "2".
  form->ComboBox16->SetItemIndex(g4);
  form->ComboBox16Change(form->ComboBox16);
  EXPECT_EQ(form->ComboBox17->Item(form->ComboBox17->ItemIndex()), "2");
  EXPECT_EQ(form->Work->TIFF_Photometric, ioTIFF_BLACKISZERO);
  // More colours cannot stay with group 4, so the compression gives way this time and returns to
  // uncompressed at position 0. The list touched last wins.
  form->ComboBox17->SetItemIndex(2);
  form->ComboBox16Change(form->ComboBox17);
  EXPECT_EQ(form->Work->TIFF_Compression, ioTIFF_UNCOMPRESSED);
  EXPECT_EQ(form->ComboBox16->ItemIndex(), 0);
  delete form;
}

TEST_F(ParamsPreview, SwitchingPagesDropsEditsNotAppliedAndApplyWritesTheActivePage) {
  TfIOPreviews* form = Open(ppJPEG | ppBMP, false);
  form->Edit22->SetText("11");
  form->PageControl1->SetActivePageIndex(pgBMP);
  // A page switch runs both handlers, Changing before Change, and the test calls them in that
  // order. Afterwards the working copy has the stored quality of 80 again, not the 11 typed on the
  // page left behind.
  form->PageControl1Changing();
  form->PageControl1Change();
  EXPECT_FALSE(form->Button4->Enabled());
  EXPECT_EQ(form->Work->JPEG_Quality, 80);
  form->ComboBox7->SetItemIndex(5);
  form->ComboBox6Change();
  form->Button4Click();
  EXPECT_FALSE(form->Button4->Enabled());
  // "16M (32bit)" is written as 8 bits by 3 samples, as "16M" is.
  EXPECT_EQ(io.IOParams->BitsPerSample, 8);
  EXPECT_EQ(io.IOParams->SamplesPerPixel, 3);
  // The applied BMP page must not bring the dropped JPEG edit along.
  EXPECT_EQ(io.IOParams->JPEG_Quality, 80);
  delete form;
}

// Runs the I/O component's opener; While runs inside the shown dialog, then Button closes it.
bool RunModal(TRastekIO& IO, TPreviewParams Pages, const std::function<TButton*(TfIOPreviews&)>& While) {
  // The opener calls this event with the finished form before the modal loop runs. A zero timer
  // puts the work off until that loop handles events. The closing click is what lets DoPreviews
  // return, so While must hand back a button that ends the dialog.
  IO.OnIOPreview = [&](TObject*, TObject* Form) {
    auto* form = static_cast<TfIOPreviews*>(Form);
    QTimer::singleShot(0, [form, &While] {
      form->FormActivate();
      While(*form)->Click();
    });
  };
  return IO.DoPreviews(Pages);
}

TEST_F(ParamsPreview, OKCopiesTheWorkingCopyBackAndCancelDoesNot) {
  struct Case {
    bool ok;
    std::int32_t expected;
  };
  for (const Case c : {Case{false, 80}, Case{true, 33}}) {
    // The quality is reset each round, so the second case does not depend on what the first left
    // behind.
    io.IOParams->JPEG_Quality = 80;
    const bool confirmed = RunModal(io, ppJPEG, [&](TfIOPreviews& Form) {
      Form.Edit22->SetText("33");
      return c.ok ? Form.Button1 : Form.Button2;
    });
    EXPECT_EQ(confirmed, c.ok);
    EXPECT_EQ(io.IOParams->JPEG_Quality, c.expected);
  }
}

TEST_F(ParamsPreview, TextsComeFromTheMessageWords) {
  TfIOPreviews* form = Open(ppALL, false);
  form->SetLanguage(msItalian);
  // Expected texts are looked up in the same word table, so the test checks which word goes where,
  // not the translations.
  const auto word = [](TMsgLanguageWords Word) { return rkmsg(Word, msItalian); };
  EXPECT_EQ(form->Caption(), word(RKMSG_PARAMETERSPREVIEW));
  EXPECT_EQ(form->OriginalCaption(pgTGA)->Caption(), word(RKMSG_ORIGINALSIZE) + ":");
  // The two check boxes use the same word, one with a colon and one without.
  EXPECT_EQ(form->CheckBox5->Caption(), word(RKMSG_INTERLACED) + ":");
  EXPECT_EQ(form->CheckBox6->Caption(), word(RKMSG_INTERLACED));
  EXPECT_EQ(form->CheckBox2->Caption(), word(RKMSG_OPTIMALHUFFMAN));
  EXPECT_EQ(form->PaletteCancelCaption, "&" + word(RKMSG_CANCEL));
  EXPECT_EQ(form->Page(pgJ2000)->Caption(), "JPEG2000");
  delete form;
}

TEST_F(ParamsPreview, APNGBackgroundIsPickedFromTheColourDialogWhileNoPaletteExists) {
  TfIOPreviews* form = Open(ppPNG, false);
  // Panel1Click blocks while the colour dialog is open, so the answer has to be queued before the
  // call. The timer then finds the dialog as the active modal widget.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
  });
  form->Panel1Click();
  EXPECT_EQ(form->Work->PNG_Background.r, 10);
  EXPECT_EQ(form->Work->PNG_Background.g, 20);
  EXPECT_EQ(form->Work->PNG_Background.b, 30);
  EXPECT_TRUE(form->Button4->Enabled());
  // OK also writes the parameters when called directly, without a modal loop.
  form->Button1Click();
  EXPECT_EQ(io.IOParams->PNG_Background.b, 30);
  delete form;
}

TEST_F(ParamsPreview, NothingOpensWithoutAnImage) {
  // This component never had a bitmap allocated. DoPreviews has to return false at once; a shown
  // dialog would wait for a user.
  TRastekIO empty(nullptr);
  EXPECT_FALSE(empty.DoPreviews(ppALL));
}

}  // namespace
