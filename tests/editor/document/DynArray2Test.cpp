/*
 * Checks an array that stores its records in blocks of a fixed number of items. Growing adds
 * blocks and leaves the records where they are, so pointers to them stay valid, and the capacity
 * is a whole number of blocks.
 */
#include "editor/document/DynArray2.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/core/SysUtils.h"

namespace {

struct Rec {
  std::int32_t a;
  std::int32_t b;
};

TEST(DynArray2, RecordsNeverMoveWhileTheArrayGrows) {
  TDynArray2 array(sizeof(Rec), 16, TDynArray2::kBlockSize / 16);
  Rec first{1, 2};
  array.Add(&first);
  void* where = array.GetPointer(0);
  for (std::int32_t i = 1; i < 10000; ++i) {
    Rec r{i, -i};
    EXPECT_EQ(array.Add(&r), i);
  }
  EXPECT_EQ(array.GetPointer(0), where);
  Rec back{};
  std::memcpy(&back, array.GetPointer(9999), sizeof back);
  EXPECT_EQ(back.a, 9999);
  EXPECT_EQ(back.b, -9999);
  // A block holds 2048 of these records, so 10000 fill four blocks and part of a fifth.
  EXPECT_EQ(array.BlockCount(), 10000 / 2048 + 1);
}

TEST(DynArray2, IndexOutsideTheCountIsARangeError) {
  TDynArray2 array(8, 8, 4096);
  EXPECT_THROW(array.GetPointer(0), ERangeError);
  Rec r{};
  array.Add(&r);
  EXPECT_NO_THROW(array.GetPointer(0));
  EXPECT_THROW(array.GetPointer(1), ERangeError);
  EXPECT_THROW(array.GetPointer(-1), ERangeError);
}

TEST(DynArray2, CapacityKeepsWholeBlocksAndAtLeastOne) {
  TDynArray2 array(8, 8, 4096);
  struct Case {
    std::int32_t n;
    std::int32_t blocks;
  };
  // The last case comes after three blocks were in use, so it shows that SetCapacity also shrinks,
  // while 0 still keeps one block.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{4096, 1}, Case{4097, 2}, Case{3 * 4096, 3}, Case{4, 1}}) {
    array.SetCapacity(c.n);
    EXPECT_EQ(array.BlockCount(), c.blocks) << c.n;
    EXPECT_EQ(array.Capacity(), c.blocks * 4096) << c.n;
  }
}

TEST(DynArray2, CountGrowsTheCapacityButNeverShrinksIt) {
  TDynArray2 array(8, 8, 4096);
  array.SetCount(5000);
  EXPECT_EQ(array.Capacity(), 8192);
  // A negative count is taken as 0.
  array.SetCount(-3);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 8192);
}

}  // namespace
