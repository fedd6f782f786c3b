// Cash record codec: header, BinaryLibrary, ClassWithMembersAndTypes with one primitive member
// "cash", MessageEnd; all integers little-endian.
#include "wallet/cash_file.h"

#include <string>

namespace wallet {
namespace {

// Record type codes and enum values of the binary format.
constexpr std::uint8_t kSerializedStreamHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;
constexpr std::uint8_t kBinaryTypePrimitive = 0;
constexpr std::uint8_t kPrimitiveInt32 = 8;
constexpr std::uint8_t kPrimitiveInt64 = 9;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kObjectId = 1;

constexpr std::string_view kCurrentClass = "Game+PlayerDataLong";
constexpr std::string_view kOldClass = "Game+PlayerData";
constexpr std::string_view kMember = "cash";

class Writer {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Int(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Int32(std::int32_t value) { Int(static_cast<std::uint32_t>(value), 4); }
  void String(std::string_view text) {
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    do {  // 7 bits per byte, low first, high bit set while more follow
      Byte(static_cast<std::uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
      length >>= 7;
    } while (length != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Byte(std::uint8_t expected) {
    std::uint8_t value = 0;
    return Next(value) && value == expected;
  }
  std::optional<std::uint64_t> Int(int size) {
    if (bytes_.size() - at_ < static_cast<std::size_t>(size)) return std::nullopt;
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
    at_ += static_cast<std::size_t>(size);
    return value;
  }
  bool Int32(std::int32_t expected) {
    const std::optional<std::uint64_t> value = Int(4);
    return value && static_cast<std::int32_t>(static_cast<std::uint32_t>(*value)) == expected;
  }
  // A length-prefixed string: 7-bit-encoded length of at most five bytes and 31 bits.
  std::optional<std::string_view> String() {
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t part = 0;
      if (shift > 28 || !Next(part)) return std::nullopt;
      if (shift == 28 && part > 0x07) return std::nullopt;
      length |= std::uint32_t{part & 0x7Fu} << shift;
      if ((part & 0x80) == 0) break;
    }
    if (bytes_.size() - at_ < length) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return text;
  }
  bool String(std::string_view expected) {
    const std::optional<std::string_view> text = String();
    return text && *text == expected;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool Next(std::uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = bytes_[at_++];
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The records up to the member value; true when they match the class exactly.
bool ReadPrologue(Reader& in, std::string_view class_name, std::uint8_t primitive) {
  return in.Byte(kSerializedStreamHeader) && in.Int32(kRootId) && in.Int32(kHeaderId) &&
         in.Int32(kMajorVersion) && in.Int32(kMinorVersion) && in.Byte(kBinaryLibrary) &&
         in.Int32(kLibraryId) && in.String().has_value() && in.Byte(kClassWithMembersAndTypes) &&
         in.Int32(kObjectId) && in.String(class_name) && in.Int32(1) && in.String(kMember) &&
         in.Byte(kBinaryTypePrimitive) && in.Byte(primitive) && in.Int32(kLibraryId);
}

std::optional<std::int64_t> Decode(std::span<const std::uint8_t> bytes, std::string_view class_name,
                                   std::uint8_t primitive, int value_size) {
  Reader in(bytes);
  if (!ReadPrologue(in, class_name, primitive)) return std::nullopt;
  const std::optional<std::uint64_t> raw = in.Int(value_size);
  if (!raw || !in.Byte(kMessageEnd) || !in.AtEnd()) return std::nullopt;
  if (value_size == 4) {
    return std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(*raw))};
  }
  return static_cast<std::int64_t>(*raw);
}

}  // namespace

std::vector<std::uint8_t> EncodeCashFile(std::int64_t cents) {
  Writer out;
  out.Byte(kSerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(kHeaderId);
  out.Int32(kMajorVersion);
  out.Int32(kMinorVersion);
  out.Byte(kBinaryLibrary);
  out.Int32(kLibraryId);
  out.String(kCashLibraryName);
  out.Byte(kClassWithMembersAndTypes);
  out.Int32(kObjectId);
  out.String(kCurrentClass);
  out.Int32(1);  // member count
  out.String(kMember);
  out.Byte(kBinaryTypePrimitive);
  out.Byte(kPrimitiveInt64);
  out.Int32(kLibraryId);
  out.Int(static_cast<std::uint64_t>(cents), 8);
  out.Byte(kMessageEnd);
  return out.Take();
}

std::optional<std::int64_t> DecodeCashFile(std::span<const std::uint8_t> bytes) {
  return Decode(bytes, kCurrentClass, kPrimitiveInt64, 8);
}

std::optional<std::int64_t> DecodeOldCashFile(std::span<const std::uint8_t> bytes) {
  return Decode(bytes, kOldClass, kPrimitiveInt32, 4);
}

}  // namespace wallet
