// Credited and pending store transactions, their file codec, the two copies and the start-up
// settlement.
#include "wallet/purchase_ledger.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace wallet {

namespace {
constexpr std::string_view kHeaderV1 = "quintaro-purchases 1";  // ids as they are
constexpr std::string_view kHeader = "quintaro-purchases 2";    // ids escaped
constexpr const char* kHexDigits = "0123456789ABCDEF";

bool Escaped(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '%';
}

std::string EscapeId(const std::string& id) {
  std::string out;
  out.reserve(id.size());
  for (const char ch : id) {
    const auto c = static_cast<unsigned char>(ch);
    if (!Escaped(c)) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xF];
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case is not what the writer writes
}

// The id an escaped text stands for; nothing for a raw byte the writer escapes or an escape it
// would not write (so every accepted text is the one EscapeId gives).
std::optional<std::string> UnescapeId(std::string_view text) {
  std::string id;
  id.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (Escaped(c)) return std::nullopt;
      id += text[i];
      continue;
    }
    if (text.size() - i < 3) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto value = static_cast<unsigned char>(high * 16 + low);
    if (!Escaped(value)) return std::nullopt;
    id += static_cast<char>(value);
    i += 2;
  }
  return id;
}

std::optional<std::int64_t> ParseCents(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A purchase never leads to a negative balance.
  if (ec != std::errc() || ptr != end || text.empty() || value < 0) return std::nullopt;
  return value;
}
}  // namespace

std::string EncodeLedger(const LedgerEntries& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [id, entry] : entries) {
    if (entry.credited) {
      text += "C " + EscapeId(id) + "\n";
    } else {
      text += "P " + std::to_string(entry.cash_after) + " " + EscapeId(id) + "\n";
    }
  }
  return text;
}

std::optional<LedgerEntries> DecodeLedger(const std::string& text) {
  std::vector<std::string_view> lines;
  const std::string_view all = text;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\n', start);
    // A last line without its break is torn.
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || (lines.front() != kHeader && lines.front() != kHeaderV1)) {
    return std::nullopt;
  }
  const bool escaped = lines.front() == kHeader;
  const auto id_of = [escaped](std::string_view field) -> std::optional<std::string> {
    if (field.empty()) return std::nullopt;
    if (!escaped) return std::string(field);
    return UnescapeId(field);
  };
  LedgerEntries entries;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    std::optional<std::string> id;
    LedgerEntry entry;
    if (line.size() > 2 && line.substr(0, 2) == "C ") {
      id = id_of(line.substr(2));
      entry = LedgerEntry{true, 0};
    } else if (line.size() > 2 && line.substr(0, 2) == "P ") {
      const std::size_t space = line.find(' ', 2);
      if (space == std::string_view::npos) return std::nullopt;
      const auto cents = ParseCents(line.substr(2, space - 2));
      if (!cents) return std::nullopt;
      id = id_of(line.substr(space + 1));
      entry = LedgerEntry{false, *cents};
    }
    // The writer writes each transaction once.
    if (!id || !entries.emplace(std::move(*id), entry).second) return std::nullopt;
  }
  return entries;
}

std::optional<LedgerEntries> PurchaseLedger::ReadCopy(const char* name) {
  if (!files_.Exists(name)) return std::nullopt;
  bool failed = false;
  const auto bytes = platform::ReadWithRetries(files_, name, kMaxLedgerBytes, &failed);
  if (failed) {
    unreadable_ = true;
    log_.Error(std::string("purchases: ") + files_.PathOf(name) +
               " is there but cannot be read; left in place; no purchase is credited this run");
    return std::nullopt;
  }
  std::optional<LedgerEntries> decoded;
  if (bytes) decoded = DecodeLedger(std::string(bytes->begin(), bytes->end()));
  if (decoded) return decoded;
  const std::string aside = platform::KeepAsideNote(files_, name);
  log_.Warning(std::string("purchases: ") + files_.PathOf(name) + " is unreadable; " + aside +
               "; the other copy is used");
  return std::nullopt;
}

void PurchaseLedger::Load(std::optional<std::int64_t> loaded_cash) {
  entries_.clear();
  owed_.clear();
  unreadable_ = false;
  unsettled_ = false;
  const std::optional<LedgerEntries> primary = ReadCopy(kLedgerFileName);
  const bool primary_unreadable = unreadable_;
  const std::optional<LedgerEntries> copy = ReadCopy(kLedgerCopyFileName);
  const bool copy_unreadable = unreadable_ && !primary_unreadable;
  // Every transaction either copy knows; credited wins, so that no single damaged, lost or
  // older copy can make a credited purchase count again. Between two pending entries the
  // primary's (written first, so never older) stays.
  for (const std::optional<LedgerEntries>* source : {&primary, &copy}) {
    if (!*source) continue;
    for (const auto& [id, entry] : **source) {
      const auto [it, inserted] = entries_.emplace(id, entry);
      if (!inserted && entry.credited) it->second = entry;
    }
  }
  const bool any_pending = std::any_of(entries_.begin(), entries_.end(),
                                       [](const auto& entry) { return !entry.second.credited; });
  if (unreadable_ || !loaded_cash) {
    // Nothing is settled or written: an unread copy may know more (a pending entry the other
    // lacks, a credited mark), and without the balance the disk holds no entry can be judged.
    // Both unread, or a pending entry beside an unread copy or an unread balance: its fate is
    // unknown, and saving a balance over it could make it count twice at a later start.
    unsettled_ = (primary_unreadable && copy_unreadable) || any_pending;
    return;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.credited) {
      ++it;
      continue;
    }
    if (it->second.cash_after == *loaded_cash) {
      log_.Info("purchases: " + EscapeId(it->first) + " was saved before the last exit; credited");
      it->second = LedgerEntry{true, 0};
      ++it;
    } else {
      log_.Info("purchases: " + EscapeId(it->first) +
                " was not saved before the last exit; dropped");
      it = entries_.erase(it);
    }
  }
  const bool primary_whole = primary ? *primary == entries_ : entries_.empty();
  const bool copy_whole = copy ? *copy == entries_ : entries_.empty();
  if (!primary_whole || !copy_whole) Write();
}

bool PurchaseLedger::IsCredited(const std::string& transaction_id) const {
  const auto it = entries_.find(transaction_id);
  return it != entries_.end() && it->second.credited;
}

bool PurchaseLedger::Begin(const std::string& transaction_id, std::int64_t cash_after) {
  if (unreadable_ || !AllowsSave()) return false;  // nothing is credited over an unread ledger
  entries_[transaction_id] = LedgerEntry{false, cash_after};
  if (Write()) return true;
  entries_.erase(transaction_id);
  // One copy may hold the pending entry already; take it out again where the disk allows, so
  // that a later balance that happens to equal it cannot settle it as credited.
  Write();
  return false;
}

bool PurchaseLedger::Confirm(const std::string& transaction_id) {
  entries_[transaction_id] = LedgerEntry{true, 0};
  // A failed write leaves the entry pending on the disk with the balance the cash file now
  // holds, which a start settles as credited as long as no other balance is saved over it.
  if (Write()) return true;
  owed_.insert(transaction_id);
  return false;
}

bool PurchaseLedger::PayOwed() {
  if (owed_.empty()) return true;
  if (!Write()) return false;
  owed_.clear();
  return true;
}

bool PurchaseLedger::Write() {
  const std::string text = EncodeLedger(entries_);
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  // The primary first, and the copy only after it: a copy is never newer than the primary.
  for (const char* name : {kLedgerFileName, kLedgerCopyFileName}) {
    if (!platform::WriteFileAtomically(files_, name, {data, text.size()})) {
      log_.Warning(std::string("purchases: cannot write ") + files_.PathOf(name));
      return false;
    }
  }
  return true;
}

}  // namespace wallet
