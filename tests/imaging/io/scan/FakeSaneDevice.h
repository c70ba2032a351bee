#pragma once
// An in-process SANE library with one device that a test or fuzz target describes: options,
// page description and page bytes. A program linked with it scans from that device and no
// backend is loaded. The device keeps SANE's calling contract (descriptors whose constraint
// data describe themselves, string lists ended by a null, values of the descriptor's size,
// blocking reads that give at least one byte or the end), whatever its values are.

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FakeSaneOption {
  // The constraint points into Range, Words or Texts when the descriptor is asked for.
  SANE_Option_Descriptor Descriptor{};
  SANE_Range Range{};
  // A word list without its count.
  std::vector<SANE_Word> Words;
  std::vector<std::string> Texts;
  // Descriptor.size bytes; what a get gives and a set replaces.
  std::vector<char> Value;

  // Filled when the descriptor is asked for.
  std::vector<SANE_Word> CountedWords;
  std::vector<SANE_String_Const> TextList;
};

struct FakeSaneDevice {
  std::vector<FakeSaneOption> Options;
  SANE_Parameters Parameters{};
  // Every page's bytes.
  std::vector<std::uint8_t> Page;
  // The most one read gives.
  std::size_t ReadSize = 32768;
  // How many pages sane_start starts before the feeder is empty.
  std::int32_t Pages = 1;
  // Bytes of the current page read so far.
  std::size_t Read = 0;
};

// The device that sane_open opens; nullptr: there is none.
void UseFakeSaneDevice(FakeSaneDevice* Device);
