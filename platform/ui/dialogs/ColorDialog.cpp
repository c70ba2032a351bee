/*
 * Runs Qt's colour dialog over the active window and packs the choice as 0x00BBGGRR; cancelling
 * leaves Color as it was.
 */
#include "platform/ui/dialogs/ColorDialog.h"

#include <QApplication>
#include <QColorDialog>

#include "platform/gfx/QtColor.h"

bool TColorDialog::Execute() {
  QColorDialog dialog(ToQColor(Color), QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  Color = static_cast<TColor>(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
  return true;
}
