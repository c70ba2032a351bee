/*
 * Climbs from a component through its owners until one is a windowed control; a null start gives
 * nullptr.
 */
#include "imaging/model/ui/FindHandle.h"

#include "platform/ui/controls/Controls.h"

HWND RKFindHandle(const TComponent* Component) {
  for (const TComponent* c = Component; c; c = c->Owner()) {
    if (const auto* control = dynamic_cast<const TWinControl*>(c)) return control->Handle();
  }
  return nullptr;
}
