#include "imaging/io/scan/ScanConditions.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanConditions, TextsByCode) {
  EXPECT_EQ(RKTW_ConditionText(0), "Operation worked.");
  EXPECT_EQ(RKTW_ConditionText(11), "Illegal operation for current Source Manager Source state.");
  EXPECT_EQ(RKTW_ConditionText(20), "Transfer failed because of a feeder error");
  EXPECT_EQ(RKTW_ConditionText(21), "Transfer failed because of a feeder error");
  EXPECT_EQ(RKTW_ConditionText(7), "Unknown Condition 7");
  EXPECT_EQ(RKTW_ConditionText(-3), "Unknown Condition -3");
}

TEST(ScanConditions, EverySaneFailureHasACondition) {
  EXPECT_EQ(RKTW_ConditionOf(SANE_STATUS_GOOD), TWCC_SUCCESS);
  EXPECT_EQ(RKTW_ConditionOf(SANE_STATUS_INVAL), TWCC_BADVALUE);
  EXPECT_EQ(RKTW_ConditionOf(SANE_STATUS_JAMMED), TWCC_PAPERJAM);
  EXPECT_EQ(RKTW_ConditionOf(SANE_STATUS_IO_ERROR), TWCC_BUMMER);
}

}  // namespace
