// The cash record files: one [MS-NRBF] class record holding the balance in cents, encoded and
// decoded without touching the file system.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace wallet {

// Library name written in the BinaryLibrary record of the files we produce.
inline constexpr std::string_view kCashLibraryName =
    "Quintaro, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// "playerinfolong.dat": class "Game+PlayerDataLong", member "cash" Int64.
std::vector<std::uint8_t> EncodeCashFile(std::int64_t cents);

// Exactly the record layout (any library name), nothing trailing; anything else is nothing.
std::optional<std::int64_t> DecodeCashFile(std::span<const std::uint8_t> bytes);

// The older "playerinfo.dat": class "Game+PlayerData", member "cash" Int32, widened.
std::optional<std::int64_t> DecodeOldCashFile(std::span<const std::uint8_t> bytes);

}  // namespace wallet
