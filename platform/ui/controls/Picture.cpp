/*
 * Passes the bitmap's change event on; OnChange is looked up at each firing, so it may be assigned
 * later.
 */
#include "platform/ui/controls/Picture.h"

TPicture::TPicture() {
  bitmap_.OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
}
