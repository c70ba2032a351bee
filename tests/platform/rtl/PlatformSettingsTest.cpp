// The fault-list grammar shared by the devices' test settings, and the message a malformed
// setting gets.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/settings/PlatformSettings.h"

namespace {

using settings::FaultPart;

constexpr settings::FaultKind kKinds[] = {
    {"open", FaultPart::Required, FaultPart::None},
    {"write", FaultPart::Optional, FaultPart::Optional},
    {"stall", FaultPart::None, FaultPart::None},
};

// A parsed list written back as "name=code@call;" entries ("-" for a part not given), or
// "malformed".
std::string Parsed(const char* text) {
  const auto faults = settings::ParseFaults(text, kKinds);
  if (!faults) return "malformed";
  std::string out;
  for (const settings::Fault& f : *faults) {
    out += std::string(f.name) + "=" + (f.code ? std::to_string(*f.code) : "-") + "@" +
           (f.call ? std::to_string(*f.call) : "-") + ";";
  }
  return out;
}

TEST(FaultList, ParsesNamesCodesAndCallsAsEachKindAllows) {
  const struct {
    const char* text;
    const char* expected;
  } rows[] = {
      {"", ""},
      {"open=4", "open=4@-;"},
      {"write", "write=-@-;"},
      {"write=11@3", "write=11@3;"},
      {"write@2", "write=-@2;"},
      {"stall,open=7,write=1", "stall=-@-;open=7@-;write=1@-;"},
      {"write=999999@999999", "write=999999@999999;"},
      {"open", "malformed"},          // open needs its code
      {"open=4@1", "malformed"},      // and takes no call
      {"stall=1", "malformed"},
      {"write=0", "malformed"},       // a code of 0 would be no fault
      {"write@0", "malformed"},
      {"write=1234567", "malformed"},
      {"write=-1", "malformed"},
      {"write= 1", "malformed"},
      {"write=1@", "malformed"},
      {"write=x", "malformed"},
      {"Write", "malformed"},
      {"bogus", "malformed"},
      {"stall,", "malformed"},
      {",stall", "malformed"},
      {"write=1@2@3", "malformed"},
  };
  for (const auto& row : rows) EXPECT_EQ(Parsed(row.text), row.expected) << '"' << row.text << '"';
}

TEST(BadSetting, IsNamedWithItsValueAndConsequence) {
  ::testing::internal::CaptureStderr();
  settings::ReportBadSetting("PLATFORM_X", "oops", "a setting", "nothing happens");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "PLATFORM_X=\"oops\" is not a setting; nothing happens\n");
}

// Read at every use, a bad value is told once; another value, or another setting, once more.
TEST(BadSetting, IsToldOnceForANameAndValue) {
  ::testing::internal::CaptureStderr();
  for (int use = 0; use < 3; ++use) {
    settings::ReportBadSetting("PLATFORM_Y", "oops", "a setting", "nothing happens");
    settings::ReportBadSetting("PLATFORM_Y", "oops!", "a setting", "nothing happens");
    settings::ReportBadSetting("PLATFORM_Z", "oops", "a setting", "nothing happens");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "PLATFORM_Y=\"oops\" is not a setting; nothing happens\n"
            "PLATFORM_Y=\"oops!\" is not a setting; nothing happens\n"
            "PLATFORM_Z=\"oops\" is not a setting; nothing happens\n");
}

}  // namespace
