// The byte array, the hash set and the null stream.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/model/containers/Hash1.h"
#include "imaging/model/containers/NulStream.h"
#include "imaging/model/containers/RKByteArray.h"

namespace {

TEST(RKByteArrayTest, GrowsByBlocksPastCapacity) {
  TRKByteArray bytes;
  EXPECT_EQ(bytes.Capacity(), 8192);
  for (int i = 0; i < 8193; ++i) bytes.AddByte(static_cast<std::uint8_t>(i));
  EXPECT_EQ(bytes.Size(), 8193);
  // Byte 8193 no longer fits in 8192, so the capacity becomes the needed size plus one block: 8193
  // + 8192 = 16385.
  EXPECT_EQ(bytes.Capacity(), 16385);
  EXPECT_EQ(bytes.Data()[8192], static_cast<std::uint8_t>(8192));
  EXPECT_EQ(bytes.Data()[255], 255);
}

TEST(RKByteArrayTest, ShrinksOnlyBelowCapacityLessOneBlock) {
  TRKByteArray bytes;
  bytes.SetSize(25000);
  // Again size plus one block: 25000 + 8192. The shrink limit is now 33192 - 8192 = 25000.
  EXPECT_EQ(bytes.Capacity(), 33192);
  bytes.Data()[24999] = 7;
  bytes.SetSize(25000);  // Capacity - BlockSize: kept
  EXPECT_EQ(bytes.Capacity(), 33192);
  // 28000 still fits in 33192, so the byte written at 24999 has to survive.
  bytes.SetSize(28000);
  EXPECT_EQ(bytes.Data()[24999], 7);
  // One byte below the limit of 25000 reallocates, to 24999 + 8192 = 33191.
  bytes.SetSize(24999);
  EXPECT_EQ(bytes.Capacity(), 33191);
  bytes.SetSize(100);
  EXPECT_EQ(bytes.Capacity(), 8292);
  bytes.Clear();
  EXPECT_EQ(bytes.Size(), 0);
  EXPECT_EQ(bytes.Capacity(), 8192);
}

TEST(RKByteArrayTest, AppendFromStreamTakesWhatTheStreamHas) {
  TMemoryStream stream;
  const char text[] = "abcdef";
  stream.WriteBuffer(text, 6);
  stream.SetPosition(2);
  TRKByteArray bytes;
  bytes.AddByte('x');
  // From position 2 the stream has 4 of its 6 bytes left. The result is the number of bytes
  // appended, not the number asked for.
  EXPECT_EQ(bytes.AppendFromStream(stream, 100000000), 4);
  EXPECT_EQ(bytes.Size(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.Data()), 5), "xcdef");
  EXPECT_EQ(bytes.AppendFromStream(stream, -5), 0);
  EXPECT_EQ(bytes.Size(), 5);
}

// Collects the values in iteration order. IterateBegin already stands on the first value, so each
// value is read before IterateNext moves on.
std::vector<std::int32_t> IteratedValues(THash1& hash) {
  std::vector<std::int32_t> values;
  for (bool more = hash.IterateBegin(); more; more = hash.IterateNext()) values.push_back(hash.IterateGetValue());
  return values;
}

TEST(Hash1Test, CollidingKeysFormAChainInInsertionOrder) {
  // One bit of the key picks the bucket, so the even keys 2, 4 and 6 share bucket 0.
  THash1 hash(1);
  for (std::int32_t key : {2, 4, 6}) {
    std::int32_t bucket = -1;
    THash1Item* item = nullptr;
    ASSERT_TRUE(hash.Insert2(key, bucket, item));
    EXPECT_EQ(bucket, 0);
    EXPECT_EQ(item == nullptr, key == 2);  // the first key sits in the bucket itself
    hash.SetValue(bucket, item, key);
  }
  std::int32_t bucket = -1;
  THash1Item* item = nullptr;
  // A key already present gives false and a null item, even though 4 sits in the chain. Calling
  // SetValue with that result would overwrite the value of key 2, which is in the bucket itself.
  EXPECT_FALSE(hash.Insert2(4, bucket, item));
  EXPECT_EQ(bucket, 0);
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(hash.KeyCount(), 3);
  EXPECT_EQ(IteratedValues(hash), (std::vector<std::int32_t>{2, 4, 6}));
}

TEST(Hash1Test, ChainKeepsTheFirstKeysValue) {
  THash1 hash(13);
  std::int32_t bucket;
  THash1Item* item;
  hash.Insert2(0x000105, bucket, item);
  hash.SetValue(bucket, item, 77);
  // Same low 13 bits: red differs only.
  ASSERT_TRUE(hash.Insert2(0x010105, bucket, item));
  ASSERT_NE(item, nullptr);
  hash.SetValue(bucket, item, 5);
  EXPECT_EQ(IteratedValues(hash), (std::vector<std::int32_t>{77, 5}));
  EXPECT_TRUE(hash.KeyPresent(0x010105));
  // Shares the bucket of the two stored keys, so the whole key must be compared along the chain.
  // The next key falls in an empty bucket.
  EXPECT_FALSE(hash.KeyPresent(0x020105));
  EXPECT_FALSE(hash.KeyPresent(0x000106));
}

TEST(Hash1Test, IteratesBucketsInIndexOrder) {
  THash1 hash(4);
  // With 4 bits each key has its own bucket. The second 3 is refused and its value is not set
  // again.
  for (std::int32_t key : {9, 3, 12, 3}) {
    std::int32_t bucket;
    THash1Item* item;
    if (hash.Insert2(key, bucket, item)) hash.SetValue(bucket, item, key);
  }
  EXPECT_EQ(IteratedValues(hash), (std::vector<std::int32_t>{3, 9, 12}));
  THash1 empty(4);
  EXPECT_FALSE(empty.IterateBegin());
}

TEST(Hash1Test, ValueOutsideTheIterationIsZero) {
  THash1 hash(2);
  std::int32_t bucket;
  THash1Item* item;
  for (std::int32_t key : {0, 3}) {
    hash.Insert2(key, bucket, item);
    hash.SetValue(bucket, item, 50 + key);
  }
  EXPECT_EQ(hash.IterateGetValue(), 0);  // not begun
  ASSERT_TRUE(hash.IterateBegin());
  // Steps from bucket 0 over the empty buckets 1 and 2 to bucket 3.
  ASSERT_TRUE(hash.IterateNext());
  EXPECT_EQ(hash.IterateGetValue(), 53);
  EXPECT_FALSE(hash.IterateNext());
  EXPECT_EQ(hash.IterateGetValue(), 0);  // past the end
}

TEST(NulStreamTest, CountsTheFurthestPositionReached) {
  TNulStream stream;
  std::vector<char> bytes(100);
  EXPECT_EQ(stream.Write(bytes.data(), 100), 100);
  EXPECT_EQ(stream.Seek(10, soFromBeginning), 10);
  stream.WriteBuffer(bytes.data(), 4);
  EXPECT_EQ(stream.Position(), 14);
  EXPECT_EQ(stream.Size(), 100);
  EXPECT_EQ(stream.Seek(0, soFromEnd), 100);
  EXPECT_EQ(stream.Seek(-4, soFromEnd), 96);
  EXPECT_EQ(stream.Seek(5, 7), 96);  // unknown origin
  // 96 + 10 = 106: a seek past the end is enough to raise the size, without a write.
  EXPECT_EQ(stream.Seek(10, soFromCurrent), 106);
  EXPECT_EQ(stream.Size(), 106);
  // Reading advances the position as writing does and leaves the buffer alone, so null works here:
  // 106 + 4 = 110.
  EXPECT_EQ(stream.Read(nullptr, 4), 4);
  EXPECT_EQ(stream.Size(), 110);
}

}  // namespace
