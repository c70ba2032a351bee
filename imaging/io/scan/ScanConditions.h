#pragma once
// Condition codes of failed scanner operations and their texts. The codes keep the numbers
// applications already know from the scanner interface of the library's other platform;
// every SANE status maps onto one of them.

#include <cstdint>
#include <string>

#include <sane/sane.h>

enum : std::int32_t {
  TWCC_SUCCESS = 0,
  TWCC_BUMMER = 1,
  TWCC_LOWMEMORY = 2,
  TWCC_NODS = 3,
  TWCC_MAXCONNECTIONS = 4,
  TWCC_OPERATIONERROR = 5,
  TWCC_BADCAP = 6,
  TWCC_BADPROTOCOL = 9,
  TWCC_BADVALUE = 10,
  TWCC_SEQERROR = 11,
  TWCC_BADDEST = 12,
  TWCC_CAPUNSUPPORTED = 13,
  TWCC_CAPBADOPERATION = 14,
  TWCC_CAPSEQERROR = 15,
  TWCC_DENIED = 16,
  TWCC_FILEEXISTS = 17,
  TWCC_FILENOTFOUND = 18,
  TWCC_NOTEMPTY = 19,
  TWCC_PAPERJAM = 20,
  TWCC_PAPERDOUBLEFEED = 21,
};

std::string RKTW_ConditionText(std::int32_t Condition);
std::int32_t RKTW_ConditionOf(SANE_Status Status);
