#pragma once
// A device's SANE options by name, read and written as numbers in the units the scanner
// layer speaks: lengths in inches (SANE gives millimetres), resolutions in dots per inch,
// everything else as the device gives it. Options the device lacks, inactive ones and
// values it refuses answer false.

#include <cstdint>
#include <string>
#include <vector>

#include <sane/sane.h>

#include "imaging/model/containers/RKList.h"

class TScanOptions {
 public:
  explicit TScanOptions(SANE_Handle Device) : device_(Device) {}

  bool Has(const char* Name) const;
  bool GetNumber(const char* Name, double& Value) const;
  bool SetNumber(const char* Name, double Value) const;
  bool GetText(const char* Name, std::string& Value) const;
  bool SetText(const char* Name, const std::string& Value) const;
  // The texts a string option offers; empty for one that offers none.
  std::vector<std::string> Texts(const char* Name) const;
  // The values a number option offers: a word list becomes items, a range the list's range;
  // either way the current value too. The list's changed flags are not touched.
  bool ReadList(const char* Name, TRKDoubleList& List) const;
  // The largest value the option's range or list allows.
  bool Maximum(const char* Name, double& Value) const;

 private:
  // Index of an active option; 0 (the option count, never a named option) when none.
  SANE_Int Find(const char* Name, const SANE_Option_Descriptor** Descriptor) const;
  double ToOurUnit(const SANE_Option_Descriptor& d, SANE_Word Raw) const;
  SANE_Word ToDeviceUnit(const SANE_Option_Descriptor& d, double Value) const;

  SANE_Handle device_;
};

// A double as the device's fixed-point number: 16 bits of whole part, 16 of fraction,
// rounded half away from zero.
SANE_Word ScanFixedOf(double Value);
