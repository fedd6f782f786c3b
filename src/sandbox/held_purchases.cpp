// The held purchases' file: codec, the strict reader and the atomic save.
#include "sandbox/held_purchases.h"

#include <nlohmann/json.hpp>

#include "sandbox/json_fields.h"

namespace sandbox {

namespace {

// A non-empty text field of a held entry.
bool TextField(const nlohmann::json& entry, const char* key, std::string& out) {
  return StringField(entry, key, out) && !out.empty();
}

}  // namespace

std::string EncodeHeld(const std::vector<HeldPurchase>& held) {
  nlohmann::json json;
  json["held"] = nlohmann::json::array();
  for (const HeldPurchase& purchase : held) {
    json["held"].push_back(
        {{"product", purchase.product_id}, {"transaction", purchase.transaction_id}});
  }
  // Ids are the store's and the game's own; a byte that is no UTF-8 is written as U+FFFD
  // rather than stopping the save.
  return json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

DecodedHeld DecodeHeld(std::span<const std::uint8_t> bytes) {
  DecodedHeld decoded;
  const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    decoded.damage = "is not a JSON object";
    return decoded;
  }
  if (const auto next = json.find("next"); next != json.end() && !next->is_number_integer()) {
    decoded.damage = "has a \"next\" that is not a whole number";
    return decoded;
  }
  const auto held = json.find("held");
  if (held == json.end() || !held->is_array()) {
    decoded.damage = "has no list of held purchases";
    return decoded;
  }
  for (const nlohmann::json& entry : *held) {
    HeldPurchase purchase;
    bool whole = entry.is_object() && TextField(entry, "product", purchase.product_id) &&
                 TextField(entry, "transaction", purchase.transaction_id);
    for (const HeldPurchase& other : decoded.held) {
      whole = whole && other.transaction_id != purchase.transaction_id;
    }
    if (!whole) {
      decoded.damage = "has a held purchase that is not a product and a transaction of its own";
      continue;
    }
    decoded.held.push_back(std::move(purchase));
  }
  return decoded;
}

std::vector<HeldPurchase> LoadHeld(platform::Files& files, platform::Log& log, bool* unreadable) {
  if (unreadable != nullptr) *unreadable = false;
  if (!files.Exists(kHeldFileName)) return {};
  bool failed = false;
  const auto bytes = platform::ReadWithRetries(files, kHeldFileName, kMaxHeldBytes, &failed);
  if (failed) {
    // Not damage: its purchases are still the player's, delivered at a start that reads them.
    log.Error(std::string("sandbox store: ") + files.PathOf(kHeldFileName) +
              " is there but cannot be read; left in place; no purchase is taken this run");
    if (unreadable != nullptr) *unreadable = true;
    return {};
  }
  DecodedHeld decoded;
  if (bytes) {
    decoded = DecodeHeld(*bytes);
  } else {
    decoded.damage = "cannot be read";
  }
  if (decoded.damage.empty()) return decoded.held;
  const std::string aside = platform::KeepAsideNote(files, kHeldFileName);
  log.Warning(std::string("sandbox store: ") + files.PathOf(kHeldFileName) + " " + decoded.damage +
              "; " + aside + "; " + std::to_string(decoded.held.size()) +
              " held purchase(s) read from it");
  // Every purchase that still reads stays held: the player has paid for it.
  if (!decoded.held.empty()) SaveHeld(files, log, decoded.held);
  return decoded.held;
}

bool SaveHeld(platform::Files& files, platform::Log& log, const std::vector<HeldPurchase>& held) {
  const std::string text = EncodeHeld(held);
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  if (platform::WriteFileAtomically(files, kHeldFileName, {data, text.size()})) return true;
  log.Warning(std::string("sandbox store: cannot write ") + files.PathOf(kHeldFileName));
  return false;
}

}  // namespace sandbox
