// The cash record files, byte for byte, and the strictness of their readers.
#include "wallet/cash_file.h"

#include <gtest/gtest.h>

#include <string_view>

namespace wallet {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& bytes, std::initializer_list<int> values) {
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
}
void Append(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// Written out from the record layout, independently of the encoder.
Bytes GoldenCurrentFile() {
  Bytes b;
  Append(b, {0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0x00, 0, 0, 0});  // header
  Append(b, {0x0C, 0x02, 0, 0, 0, 63});  // BinaryLibrary, id 2, name of 63 bytes
  Append(b, "Quintaro, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  Append(b, {0x05, 0x01, 0, 0, 0, 19});  // ClassWithMembersAndTypes, object 1
  Append(b, "Game+PlayerDataLong");
  Append(b, {0x01, 0, 0, 0, 4});  // one member
  Append(b, "cash");
  Append(b, {0x00, 0x09, 0x02, 0, 0, 0});                       // Primitive, Int64, library 2
  Append(b, {0xF9, 0xF6, 0x2D, 0x00, 0x00, 0x00, 0x00, 0x00});  // 3012345 cents
  Append(b, {0x0B});                                            // MessageEnd
  return b;
}

// An older file, as another program would have written it (its own library name).
Bytes OldFile(std::string_view library, std::initializer_list<int> cash_bytes) {
  Bytes b;
  Append(b, {0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0x00, 0, 0, 0});
  Append(b, {0x0C, 0x02, 0, 0, 0});
  if (library.size() < 128) {
    Append(b, {static_cast<int>(library.size())});
  } else {
    Append(b,
           {static_cast<int>(library.size() & 0x7F) | 0x80, static_cast<int>(library.size() >> 7)});
  }
  Append(b, library);
  Append(b, {0x05, 0x01, 0, 0, 0, 15});
  Append(b, "Game+PlayerData");
  Append(b, {0x01, 0, 0, 0, 4});
  Append(b, "cash");
  Append(b, {0x00, 0x08, 0x02, 0, 0, 0});
  Append(b, cash_bytes);
  Append(b, {0x0B});
  return b;
}

TEST(CashFileTest, EncoderWritesTheGoldenBytes) {
  EXPECT_EQ(EncodeCashFile(3012345), GoldenCurrentFile());
  EXPECT_EQ(DecodeCashFile(GoldenCurrentFile()), 3012345);
}

TEST(CashFileTest, RoundTripsEveryInt64) {
  for (std::int64_t cents : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1},
                             std::int64_t{30000}, std::int64_t{2147483648}, INT64_MAX, INT64_MIN}) {
    EXPECT_EQ(DecodeCashFile(EncodeCashFile(cents)), cents);
    EXPECT_FALSE(DecodeOldCashFile(EncodeCashFile(cents)).has_value());
  }
}

TEST(CashFileTest, OldFileIsReadWithAnyLibraryName) {
  EXPECT_EQ(DecodeOldCashFile(OldFile("Some.Other.Library", {0x40, 0xE2, 0x01, 0x00})), 123456);
  EXPECT_EQ(DecodeOldCashFile(OldFile("", {0xFF, 0xFF, 0xFF, 0xFF})), -1);
  EXPECT_EQ(DecodeOldCashFile(OldFile(std::string(200, 'L'), {0, 0, 0, 0x80})), INT32_MIN);
  EXPECT_FALSE(DecodeCashFile(OldFile("Lib", {1, 0, 0, 0})).has_value());
}

TEST(CashFileTest, ReadersRejectAnythingButTheExactLayout) {
  const Bytes good = GoldenCurrentFile();
  // Offsets in the golden file: header 0..16, library record 17..85, class record from 86.
  struct Change {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } changes[] = {
      {"header record type", 0, 0x01}, {"root id", 1, 0x02},
      {"header id", 8, 0x7F},          {"major version", 9, 0x02},
      {"minor version", 13, 0x01},     {"library record", 17, 0x0D},
      {"library id", 18, 0x03},        {"library name length", 22, 64},
      {"class record", 86, 0x04},      {"object id", 87, 0x02},
      {"class name", 92 + 18, 'X'},    {"member count", 111, 0x02},
      {"member name", 116, 'C'},       {"binary type", 120, 0x01},
      {"primitive type", 121, 0x08},   {"member library id", 122, 0x01},
      {"message end", 134, 0x0A},
  };
  for (const Change& c : changes) {
    Bytes bad = good;
    ASSERT_LT(c.at, bad.size());
    ASSERT_NE(bad[c.at], c.value) << c.what;
    bad[c.at] = c.value;
    EXPECT_FALSE(DecodeCashFile(bad).has_value()) << c.what;
  }
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(DecodeCashFile(std::span(good).first(length)).has_value()) << length;
  }
  Bytes trailing = good;
  trailing.push_back(0);
  EXPECT_FALSE(DecodeCashFile(trailing).has_value());

  // A length prefix longer than five bytes, or claiming more than 31 bits.
  Bytes endless = OldFile("", {0, 0, 0, 0});
  endless[22] = 0x80;
  endless.insert(endless.begin() + 23, {0x80, 0x80, 0x80, 0x80, 0x00});
  EXPECT_FALSE(DecodeOldCashFile(endless).has_value());
  Bytes huge = OldFile("", {0, 0, 0, 0});
  huge[22] = 0xFF;
  huge.insert(huge.begin() + 23, {0xFF, 0xFF, 0xFF, 0x0F});
  EXPECT_FALSE(DecodeOldCashFile(huge).has_value());
  EXPECT_FALSE(DecodeCashFile(Bytes{}).has_value());
}

}  // namespace
}  // namespace wallet
