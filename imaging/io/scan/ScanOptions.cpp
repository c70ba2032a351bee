/*
 * Finds a SANE option by name and moves its value between the device's words and the units of the
 * scanner layer. Every access starts in Find, which yields an index and a descriptor; the
 * descriptor's type, size, unit and constraint then decide whether and how the value is read or
 * written. ToOurUnit and ToDeviceUnit are the two directions of one conversion and must stay
 * matched. ReadList adds the constraint to the current value, and Maximum is built on ReadList.
 * Nothing is cached, so each call asks the device again.
 */
#include "imaging/io/scan/ScanOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kMillimetresPerInch = 25.4;

}  // namespace

// Half a unit is added away from zero and the rest cut off, so both signs round alike. 1.5 gives
// 98304.5, cut to 98304; -0.25 gives -16384.5, cut to -16384.
SANE_Word ScanFixedOf(double Value) {
  const double scaled = Value * 65536.0;
  return static_cast<SANE_Word>(std::trunc(Value >= 0 ? scaled + 0.5 : scaled - 0.5));
}

// Returns the option's index, or 0 with Descriptor left untouched, so callers must test the index
// before they use the descriptor.
SANE_Int TScanOptions::Find(const char* Name, const SANE_Option_Descriptor** Descriptor) const {
  SANE_Int count = 0;
  // Option 0 holds the number of options, itself included, so named options run from 1 to count -
  // 1.
  if (!device_ || sane_control_option(device_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return 0;
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(device_, i);
    // Group headings may come without a name, hence the null test before the comparison.
    if (!d || !d->name || std::strcmp(d->name, Name) != 0) continue;
    // An inactive match ends the search: its value can be neither read nor set at the moment.
    if (!SANE_OPTION_IS_ACTIVE(d->cap)) return 0;
    *Descriptor = d;
    return i;
  }
  return 0;
}

// The word is decoded by type first and converted by unit second. A fixed-point 215.9 mm becomes
// 8.5 inches; a resolution in dpi passes through unchanged.
double TScanOptions::ToOurUnit(const SANE_Option_Descriptor& d, SANE_Word Raw) const {
  const double value = d.type == SANE_TYPE_FIXED ? SANE_UNFIX(Raw) : static_cast<double>(Raw);
  return d.unit == SANE_UNIT_MM ? value / kMillimetresPerInch : value;
}

// Reverses ToOurUnit, with the unit first and the encoding second: 8.5 inches becomes 215.9 mm,
// stored as 14149222. Integer options round to the nearest whole number.
SANE_Word TScanOptions::ToDeviceUnit(const SANE_Option_Descriptor& d, double Value) const {
  const double value = d.unit == SANE_UNIT_MM ? Value * kMillimetresPerInch : Value;
  return d.type == SANE_TYPE_FIXED ? ScanFixedOf(value) : static_cast<SANE_Word>(std::lround(value));
}

bool TScanOptions::Has(const char* Name) const {
  const SANE_Option_Descriptor* d = nullptr;
  return Find(Name, &d) != 0;
}

bool TScanOptions::GetNumber(const char* Name, double& Value) const {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int i = Find(Name, &d);
  // The size must be exactly one word. An option that holds an array, such as a gamma table, would
  // make the device write past raw.
  if (!i || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word)) return false;
  SANE_Word raw = 0;
  if (sane_control_option(device_, i, SANE_ACTION_GET_VALUE, &raw, nullptr) != SANE_STATUS_GOOD) return false;
  Value = ToOurUnit(*d, raw);
  return true;
}

bool TScanOptions::SetNumber(const char* Name, double Value) const {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int i = Find(Name, &d);
  // Infinity and NaN are turned away here because neither has a device word to round to.
  if (!i || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word) ||
      !SANE_OPTION_IS_SETTABLE(d->cap) || !std::isfinite(Value))
    return false;
  SANE_Word raw = ToDeviceUnit(*d, Value);
  // The info argument is null, so a value the device accepts but adjusts still counts as set; read
  // it back to learn what was really taken.
  return sane_control_option(device_, i, SANE_ACTION_SET_VALUE, &raw, nullptr) == SANE_STATUS_GOOD;
}

bool TScanOptions::GetText(const char* Name, std::string& Value) const {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int i = Find(Name, &d);
  if (!i || d->type != SANE_TYPE_STRING || d->size <= 0) return false;
  // One byte more than the option's size, zeroed, so the text ends even if the device fills its
  // whole size.
  std::vector<char> text(static_cast<std::size_t>(d->size) + 1, '\0');
  if (sane_control_option(device_, i, SANE_ACTION_GET_VALUE, text.data(), nullptr) != SANE_STATUS_GOOD) return false;
  Value = text.data();
  return true;
}

bool TScanOptions::SetText(const char* Name, const std::string& Value) const {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int i = Find(Name, &d);
  // The option's size includes the closing zero, so the text must be strictly shorter: a size of 5
  // takes at most 4 characters.
  if (!i || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap) ||
      Value.size() >= static_cast<std::size_t>(d->size))
    return false;
  // The buffer has the option's full size, not the text's, because the device may read all of it;
  // the zeros behind the text also end it.
  std::vector<char> text(static_cast<std::size_t>(d->size), '\0');
  std::memcpy(text.data(), Value.data(), Value.size());
  return sane_control_option(device_, i, SANE_ACTION_SET_VALUE, text.data(), nullptr) == SANE_STATUS_GOOD;
}

std::vector<std::string> TScanOptions::Texts(const char* Name) const {
  const SANE_Option_Descriptor* d = nullptr;
  std::vector<std::string> texts;
  if (!Find(Name, &d) || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return texts;
  // SANE ends the string list with a null pointer; there is no count.
  for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s) texts.emplace_back(*s);
  return texts;
}

bool TScanOptions::ReadList(const char* Name, TRKDoubleList& List) const {
  const SANE_Option_Descriptor* d = nullptr;
  double current = 0;
  // GetNumber runs before the list is touched: it rejects options that are not single numbers, and
  // if the device refuses the read the caller's list keeps its old contents.
  if (!Find(Name, &d) || !GetNumber(Name, current)) return false;
  // Saved here and put back at the end, so that filling the list from the device does not look
  // like an edit to be sent to it.
  const TRKListChanges changed = List.Changed;
  List.Clear();
  if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
    const SANE_Word* words = d->constraint.word_list;
    // The first word is the number of values that follow: 3, 75, 150, 300 yields the items 75, 150
    // and 300.
    for (SANE_Word k = 1; k <= words[0]; ++k) List.Add(ToOurUnit(*d, words[k]));
  } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
    const SANE_Range& r = *d->constraint.range;
    List.SetRangeMin(ToOurUnit(*d, r.min));
    List.SetRangeMax(ToOurUnit(*d, r.max));
    List.SetRangeStep(ToOurUnit(*d, r.quant));
  } else {
    // Without a list or a range, the current value is the one value known to be accepted.
    List.Add(current);
  }
  List.SetCurrentValue(current);
  List.Changed = changed;
  return true;
}

bool TScanOptions::Maximum(const char* Name, double& Value) const {
  TRKDoubleList list;
  if (!ReadList(Name, list)) return false;
  // A range leaves its upper end in RangeMax and a word list leaves items, so taking the largest
  // of both serves either form.
  Value = list.RangeMax();
  for (std::int32_t i = 0; i < list.Count(); ++i) Value = std::max(Value, list.GetItem(i));
  return true;
}
