/*
 * Builds two caption-and-glyph buttons on a QToolButton that the base control is given at
 * construction. A bitmap passes through TransparentGlyph on its way to becoming the button's icon,
 * and an empty one leaves the icon as it was. Qt's clicked signal enters through Click, where a
 * speed button settles its own state and its group's before the base class's Click runs.
 */
#include "platform/ui/controls/Buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/QtImage.h"
#include "platform/gfx/QtText.h"
#include "platform/ui/controls/Controls.h"

namespace {

QImage StockOkGlyph() {
  QImage image(18, 18, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(7, 14), QPointF(15, 4)}));
  return image;
}

// The glyph with its bottom-left pixel's colour made transparent; null for an empty bitmap.
QImage TransparentGlyph(TBitmap& glyph) {
  // Four bytes a pixel with alpha, which the QRgb row access below relies on.
  QImage image = UprightImage(glyph).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return image;
  // Read before the loop, which clears this very pixel.
  const QRgb transparent = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] == transparent) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TControl(owner, new QToolButton()) {
  Button()->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QObject::connect(Button(), &QToolButton::clicked, [this] { Click(); });
}

QToolButton* TBitBtn::Button() const { return static_cast<QToolButton*>(Widget()); }

void TBitBtn::SetGlyph(TBitmap& glyph, int numGlyphs) {
  const QImage image = TransparentGlyph(glyph);
  if (!image.isNull()) SetGlyphImage(image, numGlyphs);
}

void TBitBtn::SetGlyphImage(const QImage& glyph, int numGlyphs) {
  QIcon icon;
  // Any count from 2 up means two halves: a 36-pixel-wide glyph gives two 18-pixel images, and an
  // odd last column is dropped.
  const int parts = numGlyphs >= 2 ? 2 : 1;
  const int width = glyph.width() / parts;
  icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, width, glyph.height())), QIcon::Normal);
  if (parts == 2) icon.addPixmap(QPixmap::fromImage(glyph.copy(width, 0, width, glyph.height())), QIcon::Disabled);
  Button()->setIcon(icon);
  Button()->setIconSize(QSize(width, glyph.height()));
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  if (kind == bkOK) SetGlyphImage(StockOkGlyph(), 1);
}

void TBitBtn::CaptionChanged() { Button()->setText(ShownText(Caption())); }

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton()) {
  // The toolkit must not toggle the button itself: Down belongs to the group.
  QObject::connect(Button(), &QToolButton::clicked, [this] { Click(); });
}

QToolButton* TSpeedButton::Button() const { return static_cast<QToolButton*>(Widget()); }

void TSpeedButton::SetDown(bool value) {
  down_ = value;
  // Must come before setChecked, which Qt ignores on a button that is not checkable. A button that
  // is up stays uncheckable, so Qt does not toggle it on a click.
  Button()->setCheckable(value);
  Button()->setChecked(value);
  if (!value || GroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    // The nested call returns at the test above, since its value is false, so the release goes no
    // deeper.
    if (other && other != this && other->GroupIndex == GroupIndex && other->down_) other->SetDown(false);
  }
}

void TSpeedButton::SetGlyph(TBitmap& glyph) {
  const QImage image = TransparentGlyph(glyph);
  if (image.isNull()) return;
  Button()->setIcon(QIcon(QPixmap::fromImage(image)));
  Button()->setIconSize(image.size());
}

void TSpeedButton::SetFlat(bool value) { Button()->setAutoRaise(value); }

void TSpeedButton::Click() {
  // In a group, a button that is down gives !(true && AllowAllUp): it stays down unless AllowAllUp
  // is set. One that is up always goes down.
  if (GroupIndex == 0)
    SetDown(false);
  else
    SetDown(!(down_ && AllowAllUp));
  TControl::Click();
}

void TSpeedButton::CaptionChanged() { Button()->setText(ShownText(Caption())); }
