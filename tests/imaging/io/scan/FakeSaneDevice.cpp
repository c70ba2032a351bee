/*
 * Answers SANE's C calls from one device description that a test registers through a shared
 * pointer. The handle arguments are ignored: each call works on the registered device, which is
 * not owned here and must outlive its use. Starting a page takes one from the device's page count
 * and rewinds its read position, and reads then move that position on to the end of the page. Both
 * live in the device object, so closing and reopening does not restore them.
 */
#include "tests/imaging/io/scan/FakeSaneDevice.h"

#include <algorithm>
#include <cstring>

namespace {

FakeSaneDevice* current = nullptr;

// Option numbers start at 1, since number 0 stands for the option count; with three options 1 to 3
// are valid.
bool HasOption(SANE_Int n) { return current && n >= 1 && n <= static_cast<SANE_Int>(current->Options.size()); }

// Call only after HasOption has accepted n; the index is not checked again.
FakeSaneOption& OptionAt(SANE_Int n) { return current->Options[static_cast<std::size_t>(n - 1)]; }

}  // namespace

void UseFakeSaneDevice(FakeSaneDevice* Device) { current = Device; }

extern "C" {

SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  return SANE_STATUS_GOOD;
}

void sane_exit() {}

SANE_Status sane_get_devices(const SANE_Device*** list, SANE_Bool) {
  // Static, because the caller goes on using the list after the call returns. A null pointer ends
  // it.
  static const SANE_Device fake{"fake:0", "Fake", "Device", "flatbed scanner"};
  static const SANE_Device* one[] = {&fake, nullptr};
  static const SANE_Device* none[] = {nullptr};
  *list = current ? one : none;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_open(SANE_String_Const, SANE_Handle* handle) {
  *handle = current;
  return current ? SANE_STATUS_GOOD : SANE_STATUS_INVAL;
}

void sane_close(SANE_Handle) {}

// The constraint pointers are set anew at each request, since they point into the option itself
// and would be stale after the option was copied or its lists changed.
const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle, SANE_Int n) {
  if (!HasOption(n)) return nullptr;
  FakeSaneOption& o = OptionAt(n);
  SANE_Option_Descriptor& d = o.Descriptor;
  switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
      d.constraint.range = &o.Range;
      break;
    case SANE_CONSTRAINT_WORD_LIST:
      // SANE's word lists begin with their length: the words 75 and 150 become 2, 75, 150.
      o.CountedWords.assign(1, static_cast<SANE_Word>(o.Words.size()));
      o.CountedWords.insert(o.CountedWords.end(), o.Words.begin(), o.Words.end());
      d.constraint.word_list = o.CountedWords.data();
      break;
    case SANE_CONSTRAINT_STRING_LIST:
      o.TextList.clear();
      // These pointers borrow the strings in Texts, so changing Texts makes them stale until the
      // descriptor is asked for again.
      for (const std::string& t : o.Texts) o.TextList.push_back(t.c_str());
      o.TextList.push_back(nullptr);
      d.constraint.string_list = o.TextList.data();
      break;
    default:
      d.constraint.range = nullptr;
  }
  return &d;
}

SANE_Status sane_control_option(SANE_Handle, SANE_Int n, SANE_Action action, void* value, SANE_Int* info) {
  if (info) *info = 0;
  // The count includes option 0 itself: three options give 4. Setting option 0 falls through to
  // the check below and is refused.
  if (current && n == 0 && action == SANE_ACTION_GET_VALUE) {
    *static_cast<SANE_Int*>(value) = static_cast<SANE_Int>(current->Options.size()) + 1;
    return SANE_STATUS_GOOD;
  }
  if (!HasOption(n)) return SANE_STATUS_INVAL;
  std::vector<char>& stored = OptionAt(n).Value;
  // Brings the stored value to exactly the descriptor's size, cut or filled up with zeros, so both
  // copies below move the number of bytes the caller was told of. A negative size counts as 0.
  stored.resize(static_cast<std::size_t>(std::max(OptionAt(n).Descriptor.size, 0)));
  if (action == SANE_ACTION_GET_VALUE) {
    std::copy(stored.begin(), stored.end(), static_cast<char*>(value));
  } else if (action == SANE_ACTION_SET_VALUE) {
    std::copy_n(static_cast<const char*>(value), stored.size(), stored.begin());
  } else {
    return SANE_STATUS_INVAL;
  }
  return SANE_STATUS_GOOD;
}

SANE_Status sane_get_parameters(SANE_Handle, SANE_Parameters* parameters) {
  if (!current) return SANE_STATUS_INVAL;
  *parameters = current->Parameters;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_start(SANE_Handle) {
  if (!current) return SANE_STATUS_INVAL;
  if (current->Pages <= 0) return SANE_STATUS_NO_DOCS;
  --current->Pages;
  current->Read = 0;
  return SANE_STATUS_GOOD;
}

SANE_Status sane_read(SANE_Handle, SANE_Byte* data, SANE_Int max, SANE_Int* length) {
  *length = 0;
  if (!current) return SANE_STATUS_INVAL;
  // The smallest of the read size, the rest of the page and the caller's room. A ReadSize of 0
  // counts as 1, or it would look like the end of the page. A page of 100 bytes with a ReadSize of
  // 30 gives 30, 30, 30, 10 and then the end.
  const std::size_t n = std::min({std::max<std::size_t>(current->ReadSize, 1), current->Page.size() - current->Read,
                                  static_cast<std::size_t>(std::max(max, 0))});
  if (n == 0) return SANE_STATUS_EOF;
  std::memcpy(data, current->Page.data() + current->Read, n);
  current->Read += n;
  *length = static_cast<SANE_Int>(n);
  return SANE_STATUS_GOOD;
}

void sane_cancel(SANE_Handle) {}

// Refusing this and the select descriptor below leaves the caller with blocking reads.
SANE_Status sane_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }

SANE_Status sane_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }

}  // extern "C"
