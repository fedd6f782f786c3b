// The coin packs' store identifiers: the prefix and the pack's number.
#pragma once

#include <optional>
#include <string>

namespace quintaro {

// The store identifier of pack 1..IAP_COUNT.
std::string ProductId(int pack);
// The pack number k that follows the prefix, when it is a plain decimal from 1 to IAP_COUNT.
std::optional<int> PackNumber(const std::string& product_id);

}  // namespace quintaro
