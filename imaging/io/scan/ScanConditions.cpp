/*
 * Maps a SANE status to a condition code and a condition code to its English text. The two
 * functions are independent and can be chained: SANE_STATUS_JAMMED gives TWCC_PAPERJAM, 20, whose
 * text tells of a feeder error.
 */
#include "imaging/io/scan/ScanConditions.h"

namespace {

struct TConditionText {
  std::int32_t Condition;
  const char* Text;
};

// Searched from the top by Condition, so the numbers may have gaps (7 and 8 have no entry) and
// need no order; of two entries with one number the first would win.
constexpr TConditionText kConditionTexts[] = {
    {0, "Operation worked."},
    {1, "General failure. Unload Source immediately."},
    {2, "Not enough memory to complete operation."},
    {3, "Source Manager unable to find the specified Source."},
    {4, "Source is connected to maximum supported number of applications."},
    {5,
     "Source or Source Manager reported an error to the user and handled the error; no application action "
     "required."},
    {6,
     "Capability not supported by Source or operation (get,set) is not supported on capability, or capability "
     "had dependencies on other capabilities and cannot be operated upon at this time"},
    {9, "Unrecognized operation triplet."},
    {10, "Data parameter out of supported range."},
    {11, "Illegal operation for current Source Manager Source state."},
    {12, "Unknown destination in DSM_Entry."},
    {13, "Capability not supported by Source."},
    {14, "Operation not supported on capability."},
    {15, "Capability has dependencies on other capabilities and cannot be operated upon at this time."},
    {16, "File System operation is denied (file is protected)."},
    {17, "Operation failed because file already exists."},
    {18, "File not found."},
    {19, "Operation failed because directory is not empty."},
    {20, "Transfer failed because of a feeder error"},
    {21, "Transfer failed because of a feeder error"},
};

}  // namespace

// A code without an entry still gives a usable text: 7 becomes "Unknown Condition 7".
std::string RKTW_ConditionText(std::int32_t Condition) {
  for (const TConditionText& entry : kConditionTexts)
    if (entry.Condition == Condition) return entry.Text;
  return "Unknown Condition " + std::to_string(Condition);
}

// Every status not named here becomes the general failure. That includes SANE_STATUS_EOF, the
// normal end of a frame in SANE, so a caller must deal with that one before asking for a
// condition.
std::int32_t RKTW_ConditionOf(SANE_Status Status) {
  switch (Status) {
    case SANE_STATUS_GOOD: return TWCC_SUCCESS;
    case SANE_STATUS_UNSUPPORTED: return TWCC_CAPUNSUPPORTED;
    case SANE_STATUS_INVAL: return TWCC_BADVALUE;
    case SANE_STATUS_NO_MEM: return TWCC_LOWMEMORY;
    case SANE_STATUS_ACCESS_DENIED: return TWCC_DENIED;
    case SANE_STATUS_DEVICE_BUSY: return TWCC_MAXCONNECTIONS;
    case SANE_STATUS_JAMMED: return TWCC_PAPERJAM;
    default: return TWCC_BUMMER;
  }
}
