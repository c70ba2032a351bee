#pragma once
// The first best value of every window along a sequence, for the grey-ranked filters.
//
// A value is 32 bits: its rank in the top byte and a payload in the three bytes below (a
// pixel's colour), so the payload travels with its rank and no position is kept. A higher
// rank is better; of equal ranks the earlier value wins. An element of the sequence is a
// run of Lanes values side by side (one value of a row, or a strip of a row's values going
// down the rows), and every lane is a sequence of its own. The window of element i holds
// elements i - Reach .. i + Reach.
//
// Windows are built by doubling, so a value costs about log2(2 Reach + 1) + 1 comparisons
// whatever the window, in loops over whole runs of values that vectorise.

#include <cstddef>
#include <cstdint>
#include <vector>

class TFirstBestWindows {
 public:
  // Windows for elements 0 .. Count - 1 (at least one), which read elements -Reach ..
  // Count + Reach - 1.
  TFirstBestWindows(std::size_t Count, std::size_t Lanes, std::size_t Reach);

  // Where the Lanes values of element Index, -Reach .. Count + Reach - 1, go before Run.
  std::uint32_t* Element(std::ptrdiff_t Index) {
    return values_.data() + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(reach_) + Index) * lanes_;
  }
  // For a sequence that ends with elements 0 and Count - 1: the elements beyond are copies
  // of them, so that they stand for everything outside.
  void RepeatEnds();
  // Turns elements 0 .. Count - 1 into the first bests of their windows.
  void Run();
  // After Run: the Lanes first bests of element Index's window.
  const std::uint32_t* Result(std::size_t Index) const { return values_.data() + Index * lanes_; }

 private:
  std::size_t count_, lanes_, reach_;
  // The elements, and as much room again for each doubling to write into.
  std::vector<std::uint32_t> values_, spare_;
};
