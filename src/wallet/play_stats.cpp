// Statistics record, codec and fairness reading.
#include "wallet/play_stats.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>

#include "engine/analysis/draw_table.h"
#include "engine/catalogue.h"

namespace wallet {
namespace {

constexpr int kFormatVersion = 1;

bool Add(std::int64_t& total, std::int64_t amount) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(total, amount, &sum)) return false;
  total = sum;
  return true;
}

int DeckSizeOf(int game) {
  const engine::Variant& variant = engine::VariantOf(game);
  return 52 + variant.jokers;
}

nlohmann::json TallyJson(const RowTally& tally) {
  return {{"hits", tally.hits}, {"expected", tally.expected}};
}

// A non-negative integer field, exactly.
std::optional<std::int64_t> Count(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < 0) return std::nullopt;
  return value;
}

std::optional<RowTally> TallyOf(const nlohmann::json& json) {
  if (!json.is_object() || json.size() != 2) return std::nullopt;
  const auto hits = Count(json, "hits");
  const auto expected = Count(json, "expected");
  if (!hits || !expected) return std::nullopt;
  return RowTally{*hits, *expected};
}

std::optional<VariantStats> VariantOfJson(int game, const nlohmann::json& json) {
  static constexpr const char* kFields[] = {"plays", "hands", "money_in", "money_out",
                                            "scale", "rows",  "nothing"};
  if (!json.is_object() || json.size() != std::size(kFields)) return std::nullopt;
  for (const char* field : kFields) {
    if (!json.contains(field)) return std::nullopt;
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
    const auto tally = TallyOf(rows[r]);
    if (!tally || !Add(hits, tally->hits) || !Add(expected, tally->expected)) return std::nullopt;
    stats.rows[r] = *tally;
  }
  const auto nothing = TallyOf(json["nothing"]);
  if (!nothing || !Add(hits, nothing->hits) || !Add(expected, nothing->expected)) {
    return std::nullopt;
  }
  stats.nothing = *nothing;
  std::int64_t all_expected = 0;
  if (__builtin_mul_overflow(stats.hands, stats.scale, &all_expected)) return std::nullopt;
  if (hits != stats.hands || expected != all_expected || stats.plays > stats.hands) {
    return std::nullopt;
  }
  return stats;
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

bool AddPlay(VariantStats& stats, int hands, const engine::analysis::HoldCounts& hold,
             std::span<const std::int32_t> observed, std::int64_t money_in,
             std::int64_t money_out) {
  if (hold.draws <= 0 || stats.scale % hold.draws != 0 || observed.size() != stats.rows.size()) {
    return false;
  }
  VariantStats next = stats;
  const std::int64_t per_draw = stats.scale / hold.draws * hands;
  std::int64_t won = 0;
  std::int64_t winning_draws = 0;
  bool ok = Add(next.plays, 1) && Add(next.hands, hands) && Add(next.money_in, money_in) &&
            Add(next.money_out, money_out);
  for (std::size_t r = 0; ok && r < next.rows.size(); ++r) {
    ok = Add(next.rows[r].hits, observed[r]) &&
         Add(next.rows[r].expected, hold.rows[r] * per_draw) && Add(won, observed[r]) &&
         Add(winning_draws, hold.rows[r]);
  }
  ok = ok && Add(next.nothing.hits, hands - won) &&
       Add(next.nothing.expected, (hold.draws - winning_draws) * per_draw);
  if (!ok) return false;
  stats = std::move(next);
  return true;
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
                      {"nothing", TallyJson(record.nothing)}};
  }
  const nlohmann::json file = {{"version", kFormatVersion}, {"variants", variants}};
  const std::string text = file.dump(1) + "\n";
  return {text.begin(), text.end()};
}

std::optional<PlayStats> DecodeStats(std::span<const std::uint8_t> bytes) {
  const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object() || json.size() != 2) return std::nullopt;
  const auto version = json.find("version");
  const auto variants = json.find("variants");
  if (version == json.end() || !version->is_number_integer() ||
      version->get<std::int64_t>() != kFormatVersion || variants == json.end() ||
      !variants->is_object()) {
    return std::nullopt;
  }
  PlayStats stats;
  for (const auto& [name, record] : variants->items()) {
    const auto game = engine::FindGame(name);
    if (!game || engine::GameName(*game) != name) return std::nullopt;
    auto decoded = VariantOfJson(*game, record);
    if (!decoded) return std::nullopt;
    stats.variants.emplace(name, std::move(*decoded));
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
