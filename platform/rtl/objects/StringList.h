#pragma once
// The framework's list of byte strings, as far as the library's stream forms use it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/text/CodePage.h"

// Raised for an index outside a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

inline void CheckListIndex(std::int32_t index, std::int32_t count) {
  if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

class TStringList : public TObject {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  const AnsiString& Strings(std::int32_t index) const {
    CheckListIndex(index, Count());
    return items_[static_cast<std::size_t>(index)];
  }
  std::int32_t Add(const AnsiString& s) {
    items_.push_back(s);
    return Count() - 1;
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<AnsiString> items_;
};
