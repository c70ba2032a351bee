// Replacing the IPTC block of a JPEG stream: where the new APP13 goes, what it keeps of
// the old ones, and where the copy stops. Streams are built segment by segment here.
#include <gtest/gtest.h>

#include <cstring>

#include "JpegTestSupport.h"

using namespace jpegtest;

namespace {

Bytes Segment(std::uint8_t marker, const Bytes& data) {
  const std::size_t length = data.size() + 2;
  Bytes s{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
  s.insert(s.end(), data.begin(), data.end());
  return s;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes kSoi{0xFF, 0xD8};
const Bytes kEoi{0xFF, 0xD9};
const Bytes kApp0 = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes kApp1 = Segment(0xE1, {'E', 'x', 'i', 'f', 0, 0});
// A scan with a stuffed zero and a restart marker in its data.
const Bytes kScan = Cat({Segment(0xDA, {1, 1, 0, 0, 63, 0}), Bytes{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56}});

// A Photoshop resource: "8BIM", ID, empty name, size, data padded to even.
Bytes Resource(std::uint16_t id, const Bytes& data) {
  Bytes r{'8', 'B', 'I', 'M', static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF), 0, 0, 0, 0,
          static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size() & 0xFF)};
  r.insert(r.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) r.push_back(0);
  return r;
}

Bytes PhotoshopApp13(const Bytes& resources) {
  Bytes data{'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  data.insert(data.end(), resources.begin(), resources.end());
  return Segment(0xED, data);
}

TRKIPTCInfoList Caption(const char* text) {
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, text);
  return list;
}

struct Injected {
  bool ok;
  Bytes out;
};

Injected Inject(const Bytes& in, const TRKIPTCInfoList& list) {
  TMemoryStream source = StreamOf(in);
  TMemoryStream dest;
  const bool ok = RKJpegInjectIPTC(source, dest, list);
  return {ok, BytesOf(dest)};
}

Bytes NewApp13(const TRKIPTCInfoList& list) {
  const std::vector<std::uint8_t> buffer = list.SaveToStandardBuffer(true);
  return Segment(0xED, Bytes(buffer.begin(), buffer.end()));
}

TEST(JpegInjectIPTC, PlacesTheSegment) {
  const TRKIPTCInfoList list = Caption("new");
  const Bytes app13 = NewApp13(list);
  const Bytes old = PhotoshopApp13(Resource(0x0404, {0x1C, 2, 120, 0, 3, 'o', 'l', 'd'}));
  const struct {
    const char* name;
    Bytes in;
    Bytes want;
  } cases[] = {
      {"after APP0", Cat({kSoi, kApp0, kApp1, kScan, kEoi}), Cat({kSoi, kApp0, app13, kApp1, kScan, kEoi})},
      {"before APP1", Cat({kSoi, kApp1, kScan, kEoi}), Cat({kSoi, app13, kApp1, kScan, kEoi})},
      {"in place of the first of two APP13", Cat({kSoi, old, kApp1, old, kScan, kEoi}),
       Cat({kSoi, app13, kApp1, kScan, kEoi})},
      {"data after the end copied", Cat({kSoi, kApp0, kScan, kEoi, Bytes{1, 2, 3}}),
       Cat({kSoi, kApp0, app13, kScan, kEoi, Bytes{1, 2, 3}})},
  };
  for (const auto& c : cases) {
    const Injected r = Inject(c.in, list);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.out, c.want) << c.name;
  }
}

TEST(JpegInjectIPTC, EmptyListRemovesTheBlock) {
  const Bytes old = PhotoshopApp13(Resource(0x0404, {0x1C, 2, 120, 0, 1, 'x'}));
  const Injected r = Inject(Cat({kSoi, kApp0, old, kScan, kEoi}), TRKIPTCInfoList{});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, Cat({kSoi, kApp0, kScan, kEoi}));
}

// Clipping paths, resolution and the like belong to other tools; only the IPTC resource
// is replaced.
TEST(JpegInjectIPTC, KeepsTheOtherResourcesOfTheReplacedSegments) {
  const Bytes resolution = Resource(0x03ED, Bytes(16, 7));
  const Bytes path = Resource(0x07D0, {1, 2, 3});
  const Bytes old1 = PhotoshopApp13(Cat({resolution, Resource(0x0404, {0x1C, 2, 120, 0, 1, 'x'})}));
  const Bytes old2 = PhotoshopApp13(path);
  const TRKIPTCInfoList list = Caption("new");
  const std::vector<std::uint8_t> iptc = list.SaveToStandardBuffer(true);
  const Bytes want = Segment(0xED, Cat({Bytes(iptc.begin(), iptc.end()), resolution, path}));

  const Injected r = Inject(Cat({kSoi, kApp1, old1, old2, kScan, kEoi}), list);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, Cat({kSoi, want, kApp1, kScan, kEoi}));

  const Injected emptied = Inject(Cat({kSoi, kApp1, old1, kScan, kEoi}), TRKIPTCInfoList{});
  const Bytes signature{'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  EXPECT_EQ(emptied.out, Cat({kSoi, Segment(0xED, Cat({signature, resolution})), kApp1, kScan, kEoi}));
}

// Without a start-of-image marker the first two bytes are the first segment's marker: here
// an APP1 whose length takes in the rest, an APP13 among it, which the copy keeps as data.
TEST(JpegInjectIPTC, KeepsNoResourcesOfSegmentsTheCopyDoesNotReplace) {
  const Bytes old = PhotoshopApp13(Cat({Resource(0x03ED, Bytes(16, 7)), Resource(0x0404, {0x1C, 2, 120, 0, 1, 'x'})}));
  const Bytes in = Cat({Bytes{0xFF, 0xE1}, kApp0, old});
  const TRKIPTCInfoList list = Caption("new");
  const Injected r = Inject(in, list);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, Cat({NewApp13(list), in}));
}

TEST(JpegInjectIPTC, StopsAtWhatIsNoMarker) {
  const struct {
    const char* name;
    Bytes in;
  } cases[] = {
      {"fill bytes before a marker", Cat({kSoi, kApp0, Bytes{0xFF, 0xFF, 0xE1, 0, 2}, kScan, kEoi})},
      {"APP13 length below 2", Cat({kSoi, kApp0, Bytes{0xFF, 0xED, 0, 1}, kScan, kEoi})},
      {"segment length below 2", Cat({kSoi, kApp1, Bytes{0xFF, 0xE2, 0, 0}, kScan, kEoi})},
      {"no APP0, APP1 or APP13", Cat({kSoi, kScan, kEoi})},
  };
  for (const auto& c : cases) EXPECT_FALSE(Inject(c.in, Caption("x")).ok) << c.name;
}

}  // namespace
