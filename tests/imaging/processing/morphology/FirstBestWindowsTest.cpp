/*
 * Checks a sliding-window search that gives, for each element of several parallel lanes, the
 * earliest value with the highest top byte among the elements up to a given reach on either side.
 * Values carry a rank in the top byte and their origin below it, so a wrong choice among equal
 * ranks is visible. One test compares all windows with a plain scan, the other reuses one object
 * for new input. The order is fixed: write all elements, including those before and after the
 * counted ones, then run, then read the results.
 */
#include "imaging/processing/morphology/FirstBestWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A value of rank Rank whose payload tells where it came from.
std::uint32_t Value(std::uint32_t Rank, std::uint32_t Position) { return Rank << 24 | Position; }

// Lanes sequences of Total values, lane-major: few ranks, so that windows hold many ties.
std::vector<std::vector<std::uint32_t>> TiedSequences(std::size_t Total, std::size_t Lanes, std::uint32_t Seed) {
  std::vector<std::vector<std::uint32_t>> lanes(Lanes);
  std::uint32_t s = Seed * 2654435761u + 1;
  for (std::size_t l = 0; l < Lanes; ++l)
    for (std::size_t i = 0; i < Total; ++i) {
      // The top two bits give ranks 0 to 3; the low bits of such a generator repeat after short
      // periods. Lane and index fit below the rank: lane 15 gives 15 << 16, well under 1 << 24.
      s = s * 1664525u + 1013904223u;
      lanes[l].push_back(Value(s >> 30, static_cast<std::uint32_t>(l << 16 | i)));
    }
  return lanes;
}

// The first value of the highest rank among In[First .. Last - 1].
std::uint32_t PlainFirstBest(const std::vector<std::uint32_t>& In, std::size_t First, std::size_t Last) {
  // Needs a window of at least one value. The strict comparison below keeps the earlier of two
  // equal ranks.
  std::uint32_t best = In[First];
  for (std::size_t i = First + 1; i < Last; ++i)
    if (In[i] >> 24 > best >> 24) best = In[i];
  return best;
}

}  // namespace

TEST(FirstBestWindows, EveryWindowHoldsTheFirstOfItsBestRank) {
  // Reaches that are and are not powers of two or one less, single elements and lanes.
  for (std::size_t count : {1u, 2u, 7u, 40u})
    for (std::size_t lanes : {1u, 3u, 16u})
      for (std::size_t reach : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 12u, 31u}) {
        const auto sequences = TiedSequences(count + 2 * reach, lanes, static_cast<std::uint32_t>(count + lanes + reach));
        TFirstBestWindows windows(count, lanes, reach);
        // Element numbers start at -reach, so sequence entry i is element i - reach, and the
        // window of result i covers entries i to i + 2 x reach.
        for (std::size_t i = 0; i < count + 2 * reach; ++i)
          for (std::size_t l = 0; l < lanes; ++l)
            windows.Element(static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(reach))[l] = sequences[l][i];
        windows.Run();
        for (std::size_t i = 0; i < count; ++i)
          for (std::size_t l = 0; l < lanes; ++l)
            ASSERT_EQ(windows.Result(i)[l], PlainFirstBest(sequences[l], i, i + 2 * reach + 1))
                << "count " << count << ", lanes " << lanes << ", reach " << reach << ", element " << i << ", lane " << l;
      }
}

TEST(FirstBestWindows, RunsAgainOnNewElements) {
  TFirstBestWindows windows(3, 1, 1);
  const std::uint32_t first[] = {Value(1, 0), Value(2, 1), Value(0, 2), Value(2, 3), Value(0, 4)};
  // The middle window holds only rank 0, so a rank 2 left over from the first run would win there
  // and show.
  const std::uint32_t second[] = {Value(3, 5), Value(0, 6), Value(0, 7), Value(0, 8), Value(3, 9)};
  for (std::ptrdiff_t i = -1; i < 4; ++i) *windows.Element(i) = first[i + 1];
  windows.Run();
  EXPECT_EQ((std::vector<std::uint32_t>{*windows.Result(0), *windows.Result(1), *windows.Result(2)}),
            (std::vector<std::uint32_t>{Value(2, 1), Value(2, 1), Value(2, 3)}));
  for (std::ptrdiff_t i = -1; i < 4; ++i) *windows.Element(i) = second[i + 1];
  windows.Run();
  EXPECT_EQ((std::vector<std::uint32_t>{*windows.Result(0), *windows.Result(1), *windows.Result(2)}),
            (std::vector<std::uint32_t>{Value(3, 5), Value(0, 6), Value(3, 9)}));
}
