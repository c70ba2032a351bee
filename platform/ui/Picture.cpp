/*
 * Passes bitmap changes on to whatever OnChange the picture holds then.
 */
#include "platform/ui/Picture.h"

TPicture::TPicture() {
  bitmap_.OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
}
