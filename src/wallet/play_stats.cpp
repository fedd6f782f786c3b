// Statistics record, codec and fairness reading.
#include "wallet/play_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/saturating.h"
#include "engine/stake_options.h"
#include "poker/analysis/draw_table.h"
#include "poker/catalogue.h"
#include "poker/deck.h"

namespace wallet {
namespace {

constexpr int kFirstFormat = 1;   // no variances, balance, trainer or luck
constexpr int kSecondFormat = 2;  // no history
constexpr int kFormatVersion = 3;
constexpr int kHoldMasks = 32;  // five cards, each held or not

bool Add(std::int64_t& total, std::int64_t amount) {
  const auto sum = engine::CheckedAdd(total, amount);
  if (sum) total = *sum;
  return sum.has_value();
}

int DeckSizeOf(int game) {
  const engine::Variant& variant = engine::VariantOf(game);
  return 52 + variant.jokers;
}

nlohmann::json TallyJson(const RowTally& tally) {
  return {{"hits", tally.hits}, {"expected", tally.expected}, {"variance", tally.variance}};
}

nlohmann::json LuckJson(const LuckTally& luck) {
  nlohmann::json rare = nlohmann::json::array();
  for (const auto& [pay, entry] : luck.rare) {
    rare.push_back({{"pay", pay}, {"expected", entry.expected}, {"shift", entry.shift}});
  }
  return {{"plays", luck.plays},
          {"won", luck.won},
          {"certain", luck.certain},
          {"mean", luck.mean},
          {"variance", luck.variance},
          {"bulk_mean", luck.bulk_mean},
          {"bulk_variance", luck.bulk_variance},
          {"rare", rare}};
}

// An object with exactly these fields.
bool HasExactly(const nlohmann::json& json, std::initializer_list<const char*> fields) {
  if (!json.is_object() || json.size() != fields.size()) return false;
  for (const char* field : fields) {
    if (!json.contains(field)) return false;
  }
  return true;
}

// A non-negative integer field, exactly.
std::optional<std::int64_t> Count(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < 0) return std::nullopt;
  return value;
}

// A finite non-negative number field (an integer is a number too: 0 is written so).
std::optional<double> Amount(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  const double value = found->get<double>();
  if (!std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

std::optional<RowTally> TallyOf(const nlohmann::json& json, int format, std::int64_t scale) {
  if (format == kFirstFormat ? !HasExactly(json, {"hits", "expected"})
                             : !HasExactly(json, {"hits", "expected", "variance"})) {
    return std::nullopt;
  }
  const auto hits = Count(json, "hits");
  const auto expected = Count(json, "expected");
  if (!hits || !expected) return std::nullopt;
  // The first format kept no variance: the Poisson bound sum p >= sum p (1 - p) stands in.
  const auto variance =
      format == kFirstFormat
          ? std::optional<double>(static_cast<double>(*expected) / static_cast<double>(scale))
          : Amount(json, "variance");
  if (!variance) return std::nullopt;
  return RowTally{*hits, *expected, *variance};
}

std::optional<TrainerTally> TrainerOf(const nlohmann::json& json) {
  if (!HasExactly(json, {"hands", "errors", "cost"})) return std::nullopt;
  const auto hands = Count(json, "hands");
  const auto errors = Count(json, "errors");
  const auto cost = Count(json, "cost");
  if (!hands || !errors || !cost || *errors > *hands) return std::nullopt;
  return TrainerTally{*hands, *errors, *cost};
}

std::optional<LuckTally> LuckOf(const nlohmann::json& json) {
  if (!HasExactly(json, {"plays", "won", "certain", "mean", "variance", "bulk_mean",
                         "bulk_variance", "rare"})) {
    return std::nullopt;
  }
  LuckTally luck;
  const auto plays = Count(json, "plays");
  const auto won = Count(json, "won");
  const auto certain = Count(json, "certain");
  const auto mean = Amount(json, "mean");
  const auto variance = Amount(json, "variance");
  const auto bulk_mean = Amount(json, "bulk_mean");
  const auto bulk_variance = Amount(json, "bulk_variance");
  if (!plays || !won || !certain || !mean || !variance || !bulk_mean || !bulk_variance) {
    return std::nullopt;
  }
  luck = {*plays, *won, *certain, *mean, *variance, *bulk_mean, *bulk_variance, {}};
  const nlohmann::json& rare = json["rare"];
  if (!rare.is_array()) return std::nullopt;
  for (const nlohmann::json& entry : rare) {
    if (!HasExactly(entry, {"pay", "expected", "shift"})) return std::nullopt;
    const auto pay = Count(entry, "pay");
    const auto expected = Count(entry, "expected");
    const auto shift = Amount(entry, "shift");
    // Pays ascending, each once, as the encoder writes them.
    if (!pay || !expected || !shift || *pay <= 0 ||
        *pay > std::numeric_limits<std::int32_t>::max() ||
        (!luck.rare.empty() && luck.rare.rbegin()->first >= *pay)) {
      return std::nullopt;
    }
    luck.rare.emplace(static_cast<std::int32_t>(*pay), LuckTally::Rare{*expected, *shift});
  }
  return luck;
}

std::optional<VariantStats> VariantOfJson(int game, const nlohmann::json& json, int format) {
  const bool first = format == kFirstFormat;
  if (first ? !HasExactly(json,
                          {"plays", "hands", "money_in", "money_out", "scale", "rows", "nothing"})
            : !HasExactly(json, {"plays", "hands", "money_in", "money_out", "scale", "rows",
                                 "nothing", "balance", "trainer", "luck"})) {
    return std::nullopt;
  }
  VariantStats stats = EmptyStats(game);
  const auto plays = Count(json, "plays");
  const auto hands = Count(json, "hands");
  const auto in = Count(json, "money_in");
  const auto out = Count(json, "money_out");
  const auto scale = Count(json, "scale");
  if (!plays || !hands || !in || !out || !scale || *scale != stats.scale) return std::nullopt;
  stats.plays = *plays;
  stats.hands = *hands;
  stats.money_in = *in;
  stats.money_out = *out;
  const nlohmann::json& rows = json["rows"];
  if (!rows.is_array() || rows.size() != stats.rows.size()) return std::nullopt;
  std::int64_t hits = 0;
  std::int64_t expected = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto tally = TallyOf(rows[r], format, stats.scale);
    if (!tally || !Add(hits, tally->hits) || !Add(expected, tally->expected)) return std::nullopt;
    stats.rows[r] = *tally;
  }
  const auto nothing = TallyOf(json["nothing"], format, stats.scale);
  if (!nothing || !Add(hits, nothing->hits) || !Add(expected, nothing->expected)) {
    return std::nullopt;
  }
  stats.nothing = *nothing;
  const auto all_expected = engine::CheckedMul(stats.hands, stats.scale);
  if (!all_expected) return std::nullopt;
  if (hits != stats.hands || expected != *all_expected || stats.plays > stats.hands) {
    return std::nullopt;
  }
  if (first) return stats;

  const nlohmann::json& balance = json["balance"];
  if (!balance.is_array() || balance.size() > kBalancePoints ||
      balance.size() > static_cast<std::uint64_t>(stats.plays)) {
    return std::nullopt;
  }
  for (const nlohmann::json& cash : balance) {
    if (!cash.is_number_integer() || cash.get<std::int64_t>() < 0) return std::nullopt;
    stats.balance.push_back(cash.get<std::int64_t>());
  }
  const auto trainer = TrainerOf(json["trainer"]);
  const auto luck = LuckOf(json["luck"]);
  if (!trainer || !luck || luck->plays > stats.plays) return std::nullopt;
  stats.trainer = *trainer;
  stats.luck = *luck;
  return stats;
}

nlohmann::json RecordJson(const PlayRecord& play) {
  return {{"variant", std::string(engine::GameName(play.game))},
          {"bet", play.bet},
          {"hands", play.hands},
          {"dealt", play.dealt},
          {"held", play.held},
          {"best", play.best},
          {"cost", play.cost},
          {"result", play.result},
          {"net", play.net}};
}

// An integer field in [low, high].
std::optional<std::int64_t> Within(const nlohmann::json& object, const char* key, std::int64_t low,
                                   std::int64_t high) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A play as the game could have dealt it: the cards from the variant's own deck, each once.
std::optional<PlayRecord> RecordOf(const nlohmann::json& json) {
  if (!HasExactly(json,
                  {"variant", "bet", "hands", "dealt", "held", "best", "cost", "result", "net"}) ||
      !json["variant"].is_string()) {
    return std::nullopt;
  }
  const std::string name = json["variant"].get<std::string>();
  const auto game = engine::FindGame(name);
  if (!game || engine::GameName(*game) != name) return std::nullopt;
  const engine::Variant& variant = engine::VariantOf(*game);
  const auto bet = Within(json, "bet", 1, engine::kMaxBet);
  const auto hands = Within(json, "hands", 1, engine::kHands.back());
  const auto held = Within(json, "held", 0, kHoldMasks - 1);
  const auto best = Within(json, "best", 0, kHoldMasks - 1);
  const auto cost = Count(json, "cost");
  const auto result =
      Within(json, "result", -1, static_cast<std::int64_t>(variant.rows.size()) - 1);
  const auto net = Within(json, "net", std::numeric_limits<std::int64_t>::min(),
                          std::numeric_limits<std::int64_t>::max());
  if (!bet || !hands || !held || !best || !cost || !result || !net ||
      std::find(engine::kHands.begin(), engine::kHands.end(), *hands) == engine::kHands.end()) {
    return std::nullopt;
  }
  PlayRecord play{.game = *game,
                  .bet = static_cast<int>(*bet),
                  .hands = static_cast<int>(*hands),
                  .held = static_cast<int>(*held),
                  .best = static_cast<int>(*best),
                  .cost = *cost,
                  .result = static_cast<int>(*result),
                  .net = *net};
  const nlohmann::json& dealt = json["dealt"];
  if (!dealt.is_array() || dealt.size() != play.dealt.size()) return std::nullopt;
  std::vector<std::int32_t> deck = engine::PlayDeck(variant.deuces, variant.jokers);
  for (std::size_t i = 0; i < play.dealt.size(); ++i) {
    if (!dealt[i].is_number_integer()) return std::nullopt;
    const auto code = dealt[i].get<std::int64_t>();
    const auto at = std::find(deck.begin(), deck.end(), code);
    if (at == deck.end()) return std::nullopt;
    play.dealt[i] = *at;
    deck.erase(at);
  }
  return play;
}

// Q(a, x) by its series (x < a + 1) or its continued fraction, as in the classic recipes.
double LowerSeries(double a, double x) {
  double term = 1 / a;
  double sum = term;
  for (int n = 1; n < 1000; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

double UpperFraction(double a, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a;
  double c = 1 / kTiny;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 1000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-15) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

std::int64_t ExpectedScale(int deck_size) {
  std::int64_t scale = 1;
  for (int drawn = 0; drawn <= engine::analysis::kHandCards; ++drawn) {
    scale =
        std::lcm(scale, engine::analysis::Choose(deck_size - engine::analysis::kHandCards, drawn));
  }
  return scale;
}

VariantStats EmptyStats(int game) {
  VariantStats stats;
  stats.scale = ExpectedScale(DeckSizeOf(game));
  stats.rows.assign(engine::VariantOf(game).rows.size(), {});
  return stats;
}

bool AddPlay(VariantStats& stats, const SettledPlay& play) {
  const engine::analysis::HoldCounts& hold = *play.hold;
  const int hands = play.hands;
  if (hold.draws <= 0 || stats.scale % hold.draws != 0 ||
      play.observed.size() != stats.rows.size() || play.pays.size() != stats.rows.size()) {
    return false;
  }
  VariantStats next = stats;
  const std::int64_t per_draw = stats.scale / hold.draws * hands;
  const double draws = static_cast<double>(hold.draws);
  auto spread = [&](std::int64_t count) {  // hands x p (1 - p)
    const double chance = static_cast<double>(count) / draws;
    return hands * chance * (1 - chance);
  };
  std::int64_t won = 0;
  std::int64_t winning_draws = 0;
  bool ok = Add(next.plays, 1) && Add(next.hands, hands) && Add(next.money_in, play.money_in) &&
            Add(next.money_out, play.money_out);
  for (std::size_t r = 0; ok && r < next.rows.size(); ++r) {
    ok = Add(next.rows[r].hits, play.observed[r]) &&
         Add(next.rows[r].expected, hold.rows[r] * per_draw) && Add(won, play.observed[r]) &&
         Add(winning_draws, hold.rows[r]);
    next.rows[r].variance += spread(hold.rows[r]);
  }
  ok = ok && Add(next.nothing.hits, hands - won) &&
       Add(next.nothing.expected, (hold.draws - winning_draws) * per_draw) &&
       AddLuck(next.luck, hands, hold, play.pays, play.won, stats.scale);
  if (!ok) return false;
  next.nothing.variance += spread(hold.draws - winning_draws);
  next.balance.push_back(play.cash);
  if (next.balance.size() > kBalancePoints) next.balance.erase(next.balance.begin());
  stats = std::move(next);
  return true;
}

void AddToHistory(PlayStats& stats, const PlayRecord& play) {
  stats.history.push_back(play);
  while (stats.history.size() > kHistoryPlays) stats.history.pop_front();
}

bool AddTrainerDecision(VariantStats& stats, int hands, bool error, std::int64_t given_up) {
  TrainerTally next = stats.trainer;
  const auto cost = engine::CheckedMul(given_up, std::int64_t{hands});
  if (!cost || !Add(next.hands, 1) || !Add(next.errors, error ? 1 : 0) || !Add(next.cost, *cost)) {
    return false;
  }
  stats.trainer = next;
  return true;
}

std::int64_t GivenUp(const engine::analysis::HoldValue& best,
                     const engine::analysis::HoldValue& chosen, std::int64_t scale) {
  if (best.draws <= 0 || chosen.draws <= 0) return 0;
  const std::int64_t gap =
      best.total * (scale / best.draws) - chosen.total * (scale / chosen.draws);
  return std::max<std::int64_t>(0, gap);
}

std::vector<std::uint8_t> EncodeStats(const PlayStats& stats) {
  nlohmann::json variants = nlohmann::json::object();
  for (const auto& [name, record] : stats.variants) {
    nlohmann::json rows = nlohmann::json::array();
    for (const RowTally& tally : record.rows) rows.push_back(TallyJson(tally));
    variants[name] = {{"plays", record.plays},
                      {"hands", record.hands},
                      {"money_in", record.money_in},
                      {"money_out", record.money_out},
                      {"scale", record.scale},
                      {"rows", rows},
                      {"nothing", TallyJson(record.nothing)},
                      {"balance", record.balance},
                      {"trainer",
                       {{"hands", record.trainer.hands},
                        {"errors", record.trainer.errors},
                        {"cost", record.trainer.cost}}},
                      {"luck", LuckJson(record.luck)}};
  }
  nlohmann::json history = nlohmann::json::array();
  for (const PlayRecord& play : stats.history) history.push_back(RecordJson(play));
  const nlohmann::json file = {
      {"version", kFormatVersion}, {"variants", variants}, {"history", history}};
  const std::string text = file.dump(1) + "\n";
  return {text.begin(), text.end()};
}

std::optional<PlayStats> DecodeStats(std::span<const std::uint8_t> bytes, bool* upgraded) {
  const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer()) return std::nullopt;
  const std::int64_t format = version->get<std::int64_t>();
  if (format != kFirstFormat && format != kSecondFormat && format != kFormatVersion) {
    return std::nullopt;
  }
  // The history came with the current format; the older ones have none.
  const bool with_history = format == kFormatVersion;
  if (json.size() != (with_history ? 3u : 2u)) return std::nullopt;
  const auto variants = json.find("variants");
  if (variants == json.end() || !variants->is_object()) return std::nullopt;
  if (upgraded != nullptr) *upgraded = format != kFormatVersion;
  PlayStats stats;
  for (const auto& [name, record] : variants->items()) {
    const auto game = engine::FindGame(name);
    if (!game || engine::GameName(*game) != name) return std::nullopt;
    auto decoded = VariantOfJson(*game, record, static_cast<int>(format));
    if (!decoded) return std::nullopt;
    stats.variants.emplace(name, std::move(*decoded));
  }
  if (!with_history) return stats;
  const auto history = json.find("history");
  if (history == json.end() || !history->is_array() || history->size() > kHistoryPlays) {
    return std::nullopt;
  }
  for (const nlohmann::json& entry : *history) {
    auto play = RecordOf(entry);
    if (!play) return std::nullopt;
    stats.history.push_back(*play);
  }
  return stats;
}

double UpperGamma(double a, double x) {
  if (x <= 0) return 1;
  if (x < a + 1) return 1 - LowerSeries(a, x);
  return UpperFraction(a, x);
}

Fairness AssessFairness(const VariantStats& stats) {
  Fairness fairness;
  if (stats.scale <= 0) return fairness;
  const double scale = static_cast<double>(stats.scale);
  // Groups of consecutive rows (rarest at the top), nothing last, each reaching kMinExpected;
  // a short tail joins the group before it.
  std::vector<std::pair<double, double>> groups;  // observed, expected
  double observed = 0;
  double expected = 0;
  auto take = [&](const RowTally& tally) {
    observed += static_cast<double>(tally.hits);
    expected += static_cast<double>(tally.expected) / scale;
    if (expected >= kMinExpected) {
      groups.emplace_back(observed, expected);
      observed = expected = 0;
    }
  };
  for (const RowTally& tally : stats.rows) take(tally);
  take(stats.nothing);
  if (expected > 0 || observed > 0) {
    if (groups.empty()) return fairness;
    groups.back().first += observed;
    groups.back().second += expected;
  }
  if (groups.size() < 2) return fairness;
  for (const auto& [o, e] : groups) fairness.chi_square += (o - e) * (o - e) / e;
  fairness.enough = true;
  fairness.degrees = static_cast<int>(groups.size()) - 1;
  fairness.p_value = UpperGamma(fairness.degrees / 2.0, fairness.chi_square / 2);
  fairness.unusual = fairness.p_value < kUnusualBelow;
  return fairness;
}

}  // namespace wallet
