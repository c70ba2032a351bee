/*
 * Checks the lists that keep fixed-size items by value: integers, doubles and records whose size
 * is given at construction. The tests edit a list, then look at its items and at Changed, a set of
 * flags that edits add to and that stays until Clear, Assign or the caller resets it. Several
 * tests therefore zero Changed first, so that what they read afterwards comes from the call under
 * test. Bad indexes and unsuitable Assign sources are expected to leave the list as it was.
 */
#include "imaging/model/containers/RKList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

std::vector<std::int32_t> Items(const TRKIntegerList& list) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i));
  return out;
}

TEST(RKListTest, IntegerListAddsInsertsAndReportsItemChanges) {
  TRKIntegerList list;
  EXPECT_EQ(list.ItemSize(), 4);
  EXPECT_EQ(list.Add(5), 0);
  EXPECT_EQ(list.Add(7), 1);
  list.Insert(0, 3);
  EXPECT_EQ(Items(list), (std::vector<std::int32_t>{3, 5, 7}));
  EXPECT_EQ(list.Changed, rklItems);
  // The list has three items, so 5 and -1 both miss and nothing is removed.
  list.Delete(5);
  list.Delete(-1);
  EXPECT_EQ(Items(list), (std::vector<std::int32_t>{3, 5, 7}));
  list.Delete(1);
  EXPECT_EQ(Items(list), (std::vector<std::int32_t>{3, 7}));
  list.Insert(9, 11);  // past the end appends
  EXPECT_EQ(Items(list), (std::vector<std::int32_t>{3, 7, 11}));
  EXPECT_EQ(list.IndexOf(7), 1);
  EXPECT_EQ(list.IndexOf(8), -1);
}

TEST(RKListTest, ClearEmptiesItemsRangeAndChanges) {
  TRKIntegerList list;
  list.Add(1);
  list.SetRangeMin(2);
  list.SetRangeMax(9);
  list.SetRangeStep(1);
  list.SetCurrentValue(4);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // The item size outlives Clear, since later adds still depend on it.
  EXPECT_EQ(list.ItemSize(), 4);
  EXPECT_EQ(list.RangeMin(), 0);
  EXPECT_EQ(list.RangeMax(), 0);
  EXPECT_EQ(list.RangeStep(), 0);
  EXPECT_EQ(list.CurrentValue(), 0);
  EXPECT_EQ(list.Changed, 0);
}

TEST(RKListTest, RangeSettersAddTheirChange) {
  TRKIntegerList list;
  list.Add(1);
  list.SetRangeStep(2);
  // The flag of the earlier Add is still there: setters combine their flag with the old ones
  // rather than replace them.
  EXPECT_EQ(list.Changed, rklItems | rklRange);
  list.SetCurrentValue(1);
  EXPECT_EQ(list.Changed, rklItems | rklRange | rklCurrentValue);
}

TEST(RKListTest, SetItemPastTheEndIsIgnored) {
  TRKIntegerList list;
  list.Add(1);
  list.Changed = 0;
  // Index 1 equals Count, the first index that is out of range. Nothing is appended and no flag is
  // set, unlike Insert past the end.
  list.SetItem(1, 99);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Changed, 0);
  list.SetItem(0, 42);
  EXPECT_EQ(list.GetItem(0), 42);
  EXPECT_EQ(list.Changed, rklItems);
}

TEST(RKListTest, DoubleListComparesBytes) {
  TRKDoubleList list;
  EXPECT_EQ(list.ItemSize(), 8);
  list.Add(-0.0);
  // 0.0 == -0.0 holds for doubles, but the sign bit differs, so a search that compares the 8 bytes
  // finds no match.
  EXPECT_EQ(list.IndexOf(0.0), -1);
  EXPECT_EQ(list.IndexOf(-0.0), 0);
}

TEST(RKListTest, AssignCopiesItemsRangeAndChanges) {
  TRKDoubleList source;
  source.Add(1.5);
  source.Add(2.5);
  source.SetRangeMax(10);
  TRKDoubleList copy;
  copy.Add(9);
  // Replaces the 9 already in the copy. The flags come over too, which is why rklRange is set
  // although no range setter was called on the copy.
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetItem(1), 2.5);
  EXPECT_EQ(copy.RangeMax(), 10);
  EXPECT_EQ(copy.Changed, rklItems | rklRange);
  source.SetItem(0, 7);
  EXPECT_EQ(copy.GetItem(0), 1.5);  // a copy, not shared storage
  // A null source is ignored and does not clear the list.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 2);
}

// A source of another list class leaves the value list as it was.
struct ForeignSource {
  const char* name;
  // A factory, because test parameters must be copyable and a unique_ptr is not. It also gives the
  // test a fresh source.
  std::function<std::unique_ptr<TRKList>()> make;
};

// Found by GoogleTest through argument-dependent lookup, so that a failure shows the name and not
// the raw bytes of the struct.
[[maybe_unused]] void PrintTo(const ForeignSource& s, std::ostream* os) { *os << s.name; }

class ForeignAssignTest : public testing::TestWithParam<ForeignSource> {};

TEST_P(ForeignAssignTest, LeavesTheListUnchanged) {
  const std::unique_ptr<TRKList> source = GetParam().make();
  TRKDoubleList list;
  list.Add(1.5);
  list.SetRangeMax(10);
  // Cleared so that a flag set by Assign would show up below.
  list.Changed = 0;
  list.Assign(source.get());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ItemSize(), 8);
  EXPECT_EQ(list.GetItem(0), 1.5);
  EXPECT_EQ(list.RangeMax(), 10);
  EXPECT_EQ(list.Changed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    RKListTest, ForeignAssignTest,
    testing::Values(ForeignSource{"RecordList",
                                  [] {
                                    // Two 4-byte records take the same 8 bytes as one double, so
                                    // matching total sizes must not pass for matching lists. Count
                                    // 2 or item size 4 would give a wrong copy away.
                                    auto records = std::make_unique<TRKRecordList>(4);
                                    const std::int32_t v = 5;
                                    records->Add(&v);
                                    records->Add(&v);
                                    return std::unique_ptr<TRKList>(std::move(records));
                                  }},
                    ForeignSource{"IntegerList",
                                  [] {
                                    auto integers = std::make_unique<TRKIntegerList>();
                                    integers->Add(7);
                                    // A range maximum of 3 would replace the expected 10 if Assign
                                    // copied the range before checking the class.
                                    integers->SetRangeMax(3);
                                    return std::unique_ptr<TRKList>(std::move(integers));
                                  }}),
    [](const testing::TestParamInfo<ForeignSource>& info) { return std::string(info.param.name); });

TEST(RKListTest, SetCountKeepsLeadingItems) {
  TRKIntegerList list;
  for (int i = 0; i < 5; ++i) list.Add(i * 10);
  list.SetCount(2);
  EXPECT_EQ(Items(list), (std::vector<std::int32_t>{0, 10}));
  list.SetCount(0);
  EXPECT_EQ(list.Count(), 0);
}

// Growing the list frees the old block, so an item taken from the list itself must be read
// before that.
TEST(RKListTest, AddingAndInsertingAnItemOfTheListItselfCopiesIt) {
  struct Span {
    std::int32_t from, to;
  };
  TRKRecordList stack(sizeof(Span));
  const Span a{1, 2}, b{3, 4};
  stack.Add(&a);
  stack.Add(&b);
  // The source pointer points into the list's own block. The list goes from a, b to a, b, a.
  EXPECT_EQ(stack.Add(stack.GetItem(0)), 2);
  // Opening the gap at index 1 moves the very item being inserted, so it must be read before the
  // shift as well. The result is a, b, b, a, and the next call appends the last a again.
  stack.Insert(1, stack.GetItem(1));
  stack.Insert(7, stack.GetItem(3));  // past the end: appended
  ASSERT_EQ(stack.Count(), 5);
  const std::int32_t expected[][2] = {{1, 2}, {3, 4}, {3, 4}, {1, 2}, {1, 2}};
  for (std::int32_t i = 0; i < stack.Count(); ++i) {
    const auto* item = static_cast<const Span*>(stack.GetItem(i));
    EXPECT_EQ(item->from, expected[i][0]) << i;
    EXPECT_EQ(item->to, expected[i][1]) << i;
  }
}

TEST(RKListTest, RecordListCopiesWholeRecords) {
  struct Span {
    std::int32_t from, to;
  };
  TRKRecordList stack(sizeof(Span));
  EXPECT_EQ(stack.ItemSize(), 8);
  const Span a{1, 2}, b{3, 4}, c{5, 6};
  stack.Add(&a);
  stack.Add(&c);
  stack.Insert(1, &b);
  EXPECT_EQ(static_cast<Span*>(stack.GetItem(1))->to, 4);
  // The search takes a pointer to a record and compares its contents: c has moved from index 1 to
  // 2 through the insert.
  EXPECT_EQ(stack.IndexOf(&c), 2);
  stack.Clear();
  EXPECT_EQ(stack.ItemSize(), 8);
  EXPECT_EQ(stack.Count(), 0);
}

}  // namespace
