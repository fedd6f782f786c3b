// Credited and pending store transactions, their file codec and the start-up settlement.
#include "wallet/purchase_ledger.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace wallet {

namespace {
constexpr const char* kHeader = "quintaro-purchases 1";

std::optional<std::int64_t> ParseCents(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}
}  // namespace

std::string EncodeLedger(const LedgerEntries& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [id, entry] : entries) {
    if (entry.credited) {
      text += "C " + id + "\n";
    } else {
      text += "P " + std::to_string(entry.cash_after) + " " + id + "\n";
    }
  }
  return text;
}

std::optional<LedgerEntries> DecodeLedger(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // a last line without its break is torn
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines.front() != kHeader) return std::nullopt;
  LedgerEntries entries;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() > 2 && line.compare(0, 2, "C ") == 0) {
      entries[line.substr(2)] = LedgerEntry{true, 0};
      continue;
    }
    if (line.size() > 2 && line.compare(0, 2, "P ") == 0) {
      const std::size_t space = line.find(' ', 2);
      if (space == std::string::npos || space + 1 >= line.size()) return std::nullopt;
      const auto cents = ParseCents(line.substr(2, space - 2));
      if (!cents) return std::nullopt;
      entries[line.substr(space + 1)] = LedgerEntry{false, *cents};
      continue;
    }
    return std::nullopt;
  }
  return entries;
}

void PurchaseLedger::Load(std::int64_t loaded_cash) {
  entries_.clear();
  if (!files_.Exists(kLedgerFileName)) return;
  const auto bytes = files_.ReadAll(kLedgerFileName);
  std::optional<LedgerEntries> decoded;
  if (bytes) decoded = DecodeLedger(std::string(bytes->begin(), bytes->end()));
  if (!decoded) {
    const auto aside = platform::KeepAside(files_, kLedgerFileName);
    log_.Warning(std::string("purchases: ") + files_.PathOf(kLedgerFileName) +
                 " is unreadable; kept as " + aside.value_or("(rename failed)"));
    return;
  }
  entries_ = std::move(*decoded);
  bool settled = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.credited) {
      ++it;
      continue;
    }
    settled = true;
    if (it->second.cash_after == loaded_cash) {
      log_.Info("purchases: " + it->first + " was saved before the last exit; credited");
      it->second.credited = true;
      ++it;
    } else {
      log_.Info("purchases: " + it->first + " was not saved before the last exit; dropped");
      it = entries_.erase(it);
    }
  }
  if (settled) Write();
}

bool PurchaseLedger::IsCredited(const std::string& transaction_id) const {
  const auto it = entries_.find(transaction_id);
  return it != entries_.end() && it->second.credited;
}

bool PurchaseLedger::Begin(const std::string& transaction_id, std::int64_t cash_after) {
  entries_[transaction_id] = LedgerEntry{false, cash_after};
  if (Write()) return true;
  entries_.erase(transaction_id);
  return false;
}

bool PurchaseLedger::Confirm(const std::string& transaction_id) {
  entries_[transaction_id] = LedgerEntry{true, 0};
  // A failed write leaves the entry pending on disk with the balance the cash file now holds,
  // which the next start settles as credited.
  return Write();
}

bool PurchaseLedger::Write() {
  const std::string text = EncodeLedger(entries_);
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  if (platform::WriteFileAtomically(files_, kLedgerFileName, {data, text.size()})) return true;
  log_.Warning(std::string("purchases: cannot write ") + files_.PathOf(kLedgerFileName));
  return false;
}

}  // namespace wallet
