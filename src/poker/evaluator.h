// Hand evaluation: which pay table row a five-card hand wins. Pure functions over card codes
// (suit x 100 + rank; wild deuce rank 1; joker 0) and a list of hand categories.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace engine {

using Hand = std::array<std::int32_t, 5>;

// Everything the category tests read, computed once per hand. The rank sets are "nibble masks":
// rank k (0 joker, 1 wild deuce, 2 to 14 naturals; the ace is 14) owns bits 4k to 4k + 3, and a
// set holds bit 4k when rank k belongs to it.
struct HandView {
  std::uint64_t counts = 0;  // cards of rank k in bits 4k..4k+3
  std::uint64_t ranks = 0;   // ranks with count >= 1 (the distinct ranks, wild ranks included)
  std::uint64_t pairs = 0;   // ranks with count >= 2
  std::uint64_t trips = 0;   // ranks with count >= 3
  std::uint64_t quads = 0;   // ranks with count >= 4 (at most one in five cards)
  std::uint64_t fives = 0;   // ranks with count 5
  std::uint8_t wild = 0;     // jokers + wild deuces
  bool one_suit = false;     // the natural cards form exactly one suit group (none: false)
};

// Builds the view of five valid card codes. No allocation.
HandView MakeView(std::span<const std::int32_t, 5> hand);

// Bit c set for every category c (0 to 42) whose test the hand passes.
std::uint64_t Categories(const HandView& view);

// Whether a hand passes the test of one category (0 to 42); false for any other value.
bool Satisfies(const HandView& view, int category);

// A pay table compiled for CheckHand: the row that every hand wins, looked up by the hand's rank
// counts and whether its natural cards share one suit. The 11,628 rank multisets that five card
// codes can form go through a perfect hash (the key sum's own bits, one displacement per
// bucket) to 2^14 slots; each slot holds its winning row twice, apart and suited. The hash and the
// categories of each slot do not depend on the pay table: they are built once per process, on first
// use (about a millisecond); a PayLookup then costs tens of microseconds (bench:
// BM_BuildPayLookup), so one is built whenever a variant is selected. Copies share the immutable
// tables.
class PayLookup {
 public:
  // Rows are categories (0 to 42), top row first; other values never win. Rows past the 127th
  // never win (pay tables have at most 14).
  explicit PayLookup(std::span<const std::int32_t> reward_type = {});

  struct Tables;

 private:
  friend int CheckHand(std::span<const std::int32_t, 5> hand, const PayLookup& pay);
  std::shared_ptr<const Tables> tables_;
};

namespace evaluator_detail {

// Per card code, a key whose sum over a hand says everything the pay row depends on. Bits 32 to
// 63 add up a weight per rank (0 joker, 1 wild deuce, 2 to 14): the weights are ones whose sums
// over the 11,628 multisets of five ranks differ in their top 26 bits, the bits the hash reads.
// Bits 0 to 31 hold one 8-bit field per suit: every card adds 13 to each, and 13 more to its own
// suit's (a wild card to all four). Five cards leave 65 + 13 n in a field, n the natural cards of
// that suit plus the wild ones, so its bit 7 (128) is set exactly when n is 5: the natural cards
// are all of that suit, or there are none. No field carries into the next (130 at most). Codes
// that are not cards have no bits.
inline constexpr std::array<std::uint32_t, 15> kRankWeights = {
    0x6e73e372, 0xe474c66a, 0xdbef19fc, 0x7de4eb0c, 0x65033a18, 0x96332c60, 0xebb1ae25, 0x72e093d8,
    0x2e89830a, 0x89a4d393, 0xcb46b8ae, 0xb261ff92, 0x8b109bc9, 0xae22dcc7, 0xd9e9dafd};
inline constexpr std::uint64_t kFiveOfASuit = 0x80808080;

// The rank bits of a key sum from rank counts of 4 bits each (HandView::counts).
constexpr std::uint64_t RankKey(std::uint64_t counts) {
  std::uint64_t key = 0;
  for (std::size_t rank = 0; rank < kRankWeights.size(); ++rank) {
    key += (counts >> (4 * rank) & 0xF) * (std::uint64_t{kRankWeights[rank]} << 32);
  }
  return key;
}

// The hash: the top kBucketBits of a key sum pick a bucket, the next kSlotBits xor that
// bucket's displacement give the slot. The sums are already well mixed: no multiplication.
inline constexpr int kBucketBits = 12;
inline constexpr int kSlotBits = 14;
inline constexpr int kBucketShift = 64 - kBucketBits;
inline constexpr int kSlotShift = 64 - kBucketBits - kSlotBits;
inline constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
inline constexpr std::size_t kSuitedRows = std::size_t{1} << kSlotBits;  // where they begin

}  // namespace evaluator_detail

struct PayLookup::Tables {
  // The key of each card code (evaluator_detail) at code mod 2^16, shared by every table: the
  // low half of a code indexes it with no mask and no way out of bounds. Zero past the cards.
  const std::uint64_t* code_keys = nullptr;
  // Per bucket, its displacement (shared by every table).
  const std::uint16_t* displace = nullptr;
  // The row won, or -1: at the slot apart, at 2^kSlotBits + the slot suited. Apart come
  // together, so that the rows ordinary hands read take half the cache they would interleaved.
  std::array<std::int8_t, std::size_t{2} << evaluator_detail::kSlotBits> rows{};
};

// The first row of the pay table that the hand passes, or -1 when it passes none: the same
// answer as scanning the rows with Categories(MakeView(hand)), for any five card codes, the
// same code twice included. A value that is no card's code gives some row or -1, never a read
// out of bounds.
inline int CheckHand(std::span<const std::int32_t, 5> hand, const PayLookup& pay) {
  using namespace evaluator_detail;
  const PayLookup::Tables& tables = *pay.tables_;
  const auto key = [&](std::size_t i) {
    return tables.code_keys[static_cast<std::uint16_t>(hand[i])];
  };
  const std::uint64_t sum = key(0) + key(1) + key(2) + key(3) + key(4);
  const std::uint32_t slot = (static_cast<std::uint32_t>(sum >> kSlotShift) & kSlotMask) ^
                             tables.displace[sum >> kBucketShift];
  // A branch, not a select: one suit is rare (a flush, a straight flush, a royal), so it is
  // almost never mispredicted, and the common path is the shorter.
  if (__builtin_expect((sum & kFiveOfASuit) != 0, 0)) return tables.rows[kSuitedRows + slot];
  return tables.rows[slot];
}

// Same length and equal entries at every position.
bool SequentialEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b);

// The fill test: whether the ranks a can be made into the pattern b by letting entries of a
// that are in wild stand for the pattern ranks left unmatched. Arrays of different lengths
// never pass.
bool ArrayEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                std::span<const std::int32_t> wild);

}  // namespace engine
