#include "platform/gfx/Canvas.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/gfx/BitmapImage.h"
#include "platform/gfx/FontAdvances.h"
#include "platform/gfx/PenStroke.h"
#include "platform/gfx/QtColor.h"
#include "platform/gfx/QtFont.h"

namespace {

QImage::Format QtFormatOfSurface(int bitCount) {
  switch (bitCount) {
    case 1: return QImage::Format_Mono;
    case 8: return QImage::Format_Indexed8;
    case 15: return QImage::Format_RGB555;
    case 16: return QImage::Format_RGB16;
    case 24: return QImage::Format_BGR888;
    case 32: return QImage::Format_RGB32;
    default: return QImage::Format_Invalid;
  }
}

// A QImage over the surface's own memory (no copy); image row i is surface row
// Height - 1 - i. Null for a surface that is not Valid.
QImage ImageOverSurface(const TDibSurface& s) {
  if (!s.Valid()) return {};
  QImage image(s.Bits, s.Width, s.Height, s.RowLen, QtFormatOfSurface(s.BitCount));
  if (!s.Colors.empty()) {
    QList<QRgb> table;
    for (const RGBQUAD& q : s.Colors) table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
    image.setColorTable(table);
  }
  return image;
}

// The largest band image Paint keeps between calls.
constexpr std::int64_t kKeptBandBytes = std::int64_t{1} << 20;

// Runs `paint` on an upright copy of the surface's rows `top` to `bottom` - 1 (counted from
// the top, clamped to the surface) and writes them back into the bottom-up rows: painting
// through a flipped axis would mirror text and move pen lines by a pixel, and copying only
// the rows a call paints keeps its cost independent of the bitmap's height. Qt cannot paint
// into 1- and 8-bit images, so those are painted in 32 bits and mapped back to their palette.
void Paint(const TDibSurface& pixels, std::int64_t top, std::int64_t bottom,
           const std::function<void(QPainter&)>& paint) {
  QImage image = ImageOverSurface(pixels);
  if (image.isNull()) return;
  const int height = image.height();
  const int first = static_cast<int>(std::max<std::int64_t>(top, 0));
  const int band = static_cast<int>(std::min<std::int64_t>(bottom, height)) - first;
  if (band <= 0) return;
  const bool indexed = image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8;
  // Pixel bytes only: the padding bits of the bitmap's rows stay as they were.
  const qsizetype bits = static_cast<qsizetype>(image.width()) * image.depth();
  const qsizetype bytes = (bits + 7) / 8;
  const auto keep = static_cast<uchar>(0xFFu >> (bits % 8 == 0 ? 8 : bits % 8));
  // Upright: band row k is the bitmap's row first + k, memory row height - 1 - first - k.
  // A small band's image is kept for the thread's next call of the same size: a line is drawn
  // in many calls of one size, and a new image for each would cost more than the painting.
  thread_local QImage kept;
  QImage fresh;
  const bool small = static_cast<std::int64_t>(image.bytesPerLine()) * band <= kKeptBandBytes;
  QImage& surface = small ? kept : fresh;
  if (surface.width() != image.width() || surface.height() != band || surface.format() != image.format()) {
    surface = QImage(image.width(), band, image.format());
    RequireImage(surface);
  }
  surface.setColorTable(image.colorTable());
  for (int k = 0; k < band; ++k)
    std::memcpy(surface.scanLine(k), image.constScanLine(height - 1 - first - k), static_cast<std::size_t>(bytes));
  if (indexed) surface = surface.convertToFormat(QImage::Format_RGB32);
  RequireImage(surface);
  {
    QPainter painter(&surface);
    painter.translate(0, -first);
    paint(painter);
  }
  if (indexed) {
    surface = surface.convertToFormat(image.format(), image.colorTable(), Qt::ThresholdDither);
    RequireImage(surface);
  }
  for (int k = 0; k < band; ++k) {
    uchar* row = image.scanLine(height - 1 - first - k);
    const uchar last = row[bytes - 1];
    std::memcpy(row, surface.constScanLine(k), static_cast<std::size_t>(bytes));
    row[bytes - 1] = static_cast<uchar>((row[bytes - 1] & ~keep) | (last & keep));
  }
}

// Rectangles are cut to the surface in 64 bits before Qt sees them: Qt keeps right and
// bottom edges in int, and coordinates far off the surface would overflow there. An empty
// result is a null QRect.
QRect VisibleRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                  const TDibSurface& pixels) {
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, pixels.Width);
  bottom = std::min<std::int64_t>(bottom, pixels.Height);
  if (right <= left || bottom <= top) return {};
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

// A span [from, from + length) of one axis, in pixels that may be fractional.
struct Span {
  double from;
  double length;
};

// Cuts `cut` to [0, limit) and `other`, which maps onto it linearly, by the same fraction.
bool CutSpans(Span& cut, Span& other, double limit) {
  const double scale = other.length / cut.length;
  const double start = std::max(cut.from, 0.0);
  const double end = std::min(cut.from + cut.length, limit);
  if (end <= start) return false;
  other.from += (start - cut.from) * scale;
  other.length = (end - start) * scale;
  cut = Span{start, end - start};
  return true;
}

}  // namespace

int TCanvas::TextWidth(std::string_view text) const {
  return QFontMetrics(QtFont(Font)).horizontalAdvance(FontText(Font, text));
}

// Every line of a font is as high as the font, whatever its text.
int TCanvas::TextHeight(std::string_view /*text*/) const {
  return QFontMetrics(QtFont(Font)).height();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const QString qtext = FontText(Font, text);
  const QFont font = QtFont(Font);
  const QFontMetrics metrics(font);
  const int advance = metrics.horizontalAdvance(qtext);
  const int height = metrics.height();
  // Slant and overhang stay within a font height of the box.
  const std::int64_t x0 = x, y0 = y;
  const TDibSurface pixels = DrawingSurface();
  if (x0 - height >= pixels.Width || y0 - height >= pixels.Height || x0 + advance + height <= 0 ||
      y0 + height + height <= 0)
    return;
  const QRect box(x, y, advance, height);
  Paint(pixels, y0 - height, y0 + 2 * height, [&](QPainter& p) {
    if (Brush.Style == bsSolid) p.fillRect(box, ToQColor(Brush.Color));
    p.setFont(font);
    p.setPen(ToQColor(Font.Color));
    p.drawText(QPoint(x, y + metrics.ascent()), qtext);
  });
}

namespace {

// What placing glyphs in one font and code page needs, made once per pair: editors write many
// short runs in a few fonts, and making the raw font and its metrics anew for each would cost
// more than drawing. The advances are those the editor measures text by, control characters
// and soft hyphens included, so that what follows them is drawn where it was measured.
struct GlyphFont {
  GlyphFont(const TFont& font, const QFont& qfont) : metrics(qfont), raw(QRawFont::fromFont(qfont)), advances(font) {
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      const QList<quint32> index = raw.glyphIndexesForString(FontText(font, std::string_view(&byte, 1)));
      glyphs[static_cast<std::size_t>(c)] = index.isEmpty() ? 0 : index.front();
    }
  }
  QFontMetrics metrics;
  QRawFont raw;
  TFontAdvances advances;
  std::array<quint32, 256> glyphs{};
};

// What of a font its toolkit font and code page are made of: its name, size, the styles the
// toolkit font takes, and the code page of its character set.
using FontFields = std::tuple<std::string_view, int, TFontStyles, int>;
FontFields FieldsOf(const TFont& font) {
  return {font.Name, font.Size, font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut),
          CharsetCodePage(font.Charset)};
}
struct FontKey {
  std::string name;
  int size;
  TFontStyles style;
  int codePage;
};
struct FontKeyLess {
  using is_transparent = void;
  static FontFields Fields(const FontKey& key) { return {key.name, key.size, key.style, key.codePage}; }
  static FontFields Fields(const TFont& font) { return FieldsOf(font); }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return Fields(a) < Fields(b);
  }
};

const GlyphFont& GlyphFontOf(const TFont& font) {
  // Interface-thread drawing only, as all text output of the toolkit. A font is looked up
  // by its own fields first: every run drawn asks, and making its toolkit font and that
  // font's key costs more than drawing a short run. Fonts whose toolkit fonts share a key
  // share one entry.
  static std::map<std::pair<QString, int>, std::unique_ptr<GlyphFont>> fonts;
  static std::map<FontKey, const GlyphFont*, FontKeyLess> byFields;
  if (const auto known = byFields.find(font); known != byFields.end()) return *known->second;
  const QFont qfont = QtFont(font);
  std::unique_ptr<GlyphFont>& entry = fonts[{qfont.key(), CharsetCodePage(font.Charset)}];
  if (!entry) entry = std::make_unique<GlyphFont>(font, qfont);
  const auto [name, size, style, codePage] = FieldsOf(font);
  byFields.emplace(FontKey{std::string(name), size, style, codePage}, entry.get());
  return *entry;
}

// Every glyph stands at the whole-pixel sum of the advances before it, blanks widened by
// their share of the justification (the first extra mod breaks one pixel more), so that
// text drawn in pieces looks as text drawn at once, where measuring put it. Hands each
// character and its pen offset to `place`; returns the whole advance. Measuring and drawing
// both lay text out here, so that what is filled before a run ends where its pen stops.
template <typename Place>
int LayGlyphs(const GlyphFont& glyphFont, std::string_view text, int justifyExtra, int justifyBreaks,
              Place&& place) {
  int pen = 0;
  int blanks = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    place(c, pen);
    pen += glyphFont.advances.Advance(c);
    if (justifyBreaks > 0 && c == ' ') {
      pen += justifyExtra / justifyBreaks + (blanks < justifyExtra % justifyBreaks ? 1 : 0);
      ++blanks;
    }
  }
  return pen;
}

}  // namespace

int TCanvas::AlignedTextAdvance(std::string_view text) const {
  return LayGlyphs(GlyphFontOf(Font), text, JustifyExtra, JustifyBreaks, [](unsigned char, int) {});
}

int TCanvas::AlignedTextOut(int x, int y, std::string_view text) {
  const GlyphFont& glyphFont = GlyphFontOf(Font);
  const QFontMetrics& metrics = glyphFont.metrics;
  if (TextAlign & TA_UPDATECP) {
    x = PenPos.x;
    y = PenPos.y;
  }
  const int top = (TextAlign & TA_BASELINE) == TA_BASELINE ? y - metrics.ascent() : y;
  const auto lay = [&](auto&& place) { return LayGlyphs(glyphFont, text, JustifyExtra, JustifyBreaks, place); };
  // Text outside the surface only moves the pen: its glyphs are not even listed.
  const int advance = lay([](unsigned char, int) {});
  if (TextAlign & TA_UPDATECP) PenPos.x = x + advance;
  const int height = metrics.height();
  const std::int64_t x0 = x, y0 = top;
  const TDibSurface pixels = DrawingSurface();
  if (text.empty() || x0 - height >= pixels.Width || y0 - height >= pixels.Height ||
      x0 + advance + height <= 0 || y0 + height + height <= 0)
    return advance;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(static_cast<qsizetype>(text.size()));
  positions.reserve(static_cast<qsizetype>(text.size()));
  lay([&](unsigned char c, int pen) {
    glyphs.push_back(glyphFont.glyphs[c]);
    positions.push_back(QPointF(pen, 0));
  });
  QGlyphRun run;
  run.setRawFont(glyphFont.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline((Font.Style & fsUnderline) != 0);
  run.setStrikeOut((Font.Style & fsStrikeOut) != 0);
  Paint(pixels, y0 - height, y0 + 2 * height, [&](QPainter& p) {
    if (Brush.Style == bsSolid) p.fillRect(QRect(x, top, advance, height), ToQColor(Brush.Color));
    p.setPen(ToQColor(Font.Color));
    p.drawGlyphRun(QPointF(x, top + metrics.ascent()), run);
  });
  return advance;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const TDibSurface pixels = DrawingSurface();
  if (Brush.Style == bsSolid) {
    const QRect box = VisibleRect(x1, y1, x2, y2, pixels);
    if (!box.isNull()) Paint(pixels, box.top(), box.bottom() + 1, [&](QPainter& p) { p.fillRect(box, ToQColor(Brush.Color)); });
  }
  if (Pen.Style != psClear) StrokeRectangle(pixels, x1, y1, x2, y2, StrokePen());
}

TStrokePen TCanvas::StrokePen() const {
  return {ColorToRGB(Pen.Color), PenModeToRop2(Pen.Mode), Pen.Width, Pen.Style};
}

void TCanvas::MoveTo(int x, int y) { PenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint line[2] = {PenPos, {x, y}};
  Polyline(line);
  PenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (Pen.Style != psClear) StrokePolyline(DrawingSurface(), points, StrokePen());
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  QImage from = ImageOverSurface(source.DrawingSurface());
  if (from.isNull()) return;
  const TDibSurface pixels = DrawingSurface();
  // Both rectangles are cut to their bitmaps, each cut carried over to the other, so that
  // only pixels of the source are copied and only pixels of this bitmap are visited.
  Span sx{static_cast<double>(sourceRect.Left), static_cast<double>(std::int64_t{sourceRect.Right} - sourceRect.Left)};
  Span sy{static_cast<double>(sourceRect.Top), static_cast<double>(std::int64_t{sourceRect.Bottom} - sourceRect.Top)};
  Span dx{static_cast<double>(dest.Left), static_cast<double>(std::int64_t{dest.Right} - dest.Left)};
  Span dy{static_cast<double>(dest.Top), static_cast<double>(std::int64_t{dest.Bottom} - dest.Top)};
  if (sx.length <= 0 || sy.length <= 0 || dx.length <= 0 || dy.length <= 0) return;
  if (!CutSpans(sx, dx, from.width()) || !CutSpans(sy, dy, from.height()) || !CutSpans(dx, sx, pixels.Width) ||
      !CutSpans(dy, sy, pixels.Height))
    return;
  // The source as it looks from the top.
  const QImage upright = from.mirrored(false, true);
  RequireImage(upright);
  const auto top = static_cast<std::int64_t>(std::floor(dy.from));
  const auto bottom = static_cast<std::int64_t>(std::ceil(dy.from + dy.length));
  Paint(pixels, top, bottom, [&](QPainter& p) {
    p.drawImage(QRectF(dx.from, dy.from, dx.length, dy.length), upright, QRectF(sx.from, sy.from, sx.length, sy.length));
  });
}

void TCanvas::FillRect(const TRect& rect) {
  const TDibSurface pixels = DrawingSurface();
  const QRect box = VisibleRect(rect.Left, rect.Top, rect.Right, rect.Bottom, pixels);
  if (box.isNull()) return;
  QColor color = ToQColor(Brush.Color);
  Paint(pixels, box.top(), box.bottom() + 1, [&](QPainter& p) { p.fillRect(box, color); });
}

TColor TCanvas::Pixels(int x, int y) {
  const TDibSurface pixels = DrawingSurface();
  if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height) return -1;
  QRgb rgb = ImageOverSurface(pixels).pixel(x, pixels.Height - 1 - y);
  return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  const TDibSurface pixels = DrawingSurface();
  if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height) return;
  QColor qcolor = ToQColor(color);
  Paint(pixels, y, y + 1, [&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), qcolor); });
}

TDibSurface TCanvas::Surface() {
  TDibSurface s = DrawingSurface();
  if (s.BitCount != 1 && s.BitCount != 8 && s.BitCount != 24 && s.BitCount != 32) return {};
  return s;
}

int PenModeToRop2(TPenMode mode) {
  switch (mode) {
    case pmBlack: return R2_BLACK;
    case pmWhite: return R2_WHITE;
    case pmNop: return R2_NOP;
    case pmNot: return R2_NOT;
    case pmCopy: return R2_COPYPEN;
    case pmNotCopy: return R2_NOTCOPYPEN;
    case pmMergePenNot: return R2_MERGEPENNOT;
    case pmMaskPenNot: return R2_MASKPENNOT;
    case pmMergeNotPen: return R2_MERGENOTPEN;
    case pmMaskNotPen: return R2_MASKNOTPEN;
    case pmMerge: return R2_MERGEPEN;
    case pmNotMerge: return R2_NOTMERGEPEN;
    case pmMask: return R2_MASKPEN;
    case pmNotMask: return R2_NOTMASKPEN;
    case pmXor: return R2_XORPEN;
    case pmNotXor: return R2_NOTXORPEN;
  }
  return R2_COPYPEN;
}

void TCanvas::Lock() {
  lock_.lock();
  ++lockCount_;
}

void TCanvas::Unlock() {
  --lockCount_;
  lock_.unlock();
}
