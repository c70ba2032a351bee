// The table behind the layer's handles: a handle whose object is gone stays refused, even
// once its slot holds a new object, and values of one table mean nothing to another.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/core/HandleTable.h"

namespace {

// Two unrelated types let the tests ask for an object under the wrong one.
struct Thing : handles::HandleObject {};
struct Other : handles::HandleObject {};

// The sum is done on integers because a handle is a value to compare, not a pointer into an array.
void* Offset(void* handle, std::intptr_t by) {
  return reinterpret_cast<void*>(reinterpret_cast<std::intptr_t>(handle) + by);
}

TEST(HandleTable, AClosedHandleIsRefusedAfterItsSlotIsReused) {
  handles::HandleTable table(200);
  void* first = table.Add(std::make_shared<Thing>());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(table.Remove(first));
  void* second = table.Add(std::make_shared<Thing>());
  ASSERT_NE(second, nullptr);
  // If the handle named only the slot, both values could be equal and the stale one would reach
  // the new object.
  EXPECT_NE(second, first);
  EXPECT_EQ(table.Get<Thing>(first), nullptr);
  EXPECT_FALSE(table.Remove(first));
  EXPECT_NE(table.Get<Thing>(second), nullptr);
}

TEST(HandleTable, RefusesValuesItNeverGave) {
  handles::HandleTable table(200);
  handles::HandleTable another(201);
  void* handle = table.Add(std::make_shared<Thing>());
  void* foreign = another.Add(std::make_shared<Thing>());
  // The list holds null, all bits set, near neighbours of a good handle, and a handle from a table
  // that differs only in its kind.
  const std::vector<void*> forged = {nullptr, reinterpret_cast<void*>(~std::uintptr_t{0}), Offset(handle, 1),
                                     Offset(handle, 4), Offset(handle, -4), foreign};
  for (void* value : forged) {
    EXPECT_EQ(table.Get<Thing>(value), nullptr) << value;
    EXPECT_FALSE(table.Remove(value)) << value;
  }
  // The refused removals must leave the real entry in place.
  EXPECT_NE(table.Get<Thing>(handle), nullptr);
}

TEST(HandleTable, AnObjectOfAnotherTypeIsNeitherFoundNorRemoved) {
  handles::HandleTable table(200);
  void* handle = table.Add(std::make_shared<Thing>());
  EXPECT_EQ(table.Get<Other>(handle), nullptr);
  // A removal under the wrong type leaves the object there, which the next line proves by removing
  // it.
  EXPECT_FALSE(table.Remove<Other>(handle));
  EXPECT_TRUE(table.Remove<Thing>(handle));
}

TEST(HandleTable, ACallUnderTheLockReachesOnlyALiveObjectOfItsType) {
  handles::HandleTable table(200);
  auto thing = std::make_shared<Thing>();
  void* live = table.Add(thing);
  void* closed = table.Add(std::make_shared<Thing>());
  ASSERT_TRUE(table.Remove(closed));
  std::vector<const Thing*> reached;
  const auto reach = [&](const Thing& found) { reached.push_back(&found); };
  EXPECT_TRUE(table.CallLocked<Thing>(live, reach));
  EXPECT_FALSE(table.CallLocked<Thing>(closed, reach));
  EXPECT_FALSE(table.CallLocked<Other>(live, [](const Other&) { ADD_FAILURE(); }));
  // Comparing addresses shows that the callback ran once, on the stored object itself and not on a
  // copy.
  EXPECT_EQ(reached, std::vector<const Thing*>{thing.get()});
}

TEST(HandleTable, AKindOutsideItsRangeIsRefused) {
  // Zero and kMaxKind + 1 lie just outside the accepted kinds, and the constructor raises instead
  // of cutting the value to fit.
  EXPECT_THROW(handles::HandleTable(0), std::invalid_argument);
  EXPECT_THROW(handles::HandleTable(handles::HandleTable::kMaxKind + 1), std::invalid_argument);
}

}  // namespace
