// Writes the shipped strategy cards: one entry per variant, bet and length, named by the
// variant's enumeration, and their lines as class keys with the deals each plays and its cost
// (hexadecimal floating point, so the figures are read back bit for bit).
#include "tools/odds/known_strategies_source.h"

#include <cstdio>
#include <set>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/known_returns.h"
#include "poker/analysis/known_strategies.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"

namespace odds {

namespace analysis = engine::analysis;

std::string KnownStrategiesSource(unsigned threads, void (*progress)(const char* game)) {
  std::string cards, lines;
  int line_count = 0;
  std::set<std::uint64_t> done;
  char buffer[320];
  for (int game = 0; game < engine::GAMES; ++game) {
    const engine::Variant& variant = engine::VariantOf(game);
    // Two variants of one pay table share their cards (the look-up is by the fingerprint).
    if (!done.insert(analysis::PayTableFingerprint(variant)).second) continue;
    const std::string name(engine::GameName(game));
    if (progress) progress(name.c_str());
    const analysis::DrawTable table(variant, threads);
    for (const int bet : {1, engine::kMaxBet}) {
      const auto derived = analysis::DeriveStrategies(table, variant, bet, threads);
      for (const analysis::StrategyCard& card : *derived) {
        std::snprintf(
            buffer, sizeof buffer,
            "    {%s, %d, %d, 0x%016llxull, {%lld, %lld, %lld}, {%lld, %lld, %lld}, "
            "%lld, %d, %d},\n",
            std::string(engine::GameName(card.game)).c_str(), bet, static_cast<int>(card.length),
            static_cast<unsigned long long>(card.fingerprint),
            static_cast<long long>(card.played.numerator),
            static_cast<long long>(card.played.denominator),
            static_cast<long long>(card.played.deals),
            static_cast<long long>(card.perfect.numerator),
            static_cast<long long>(card.perfect.denominator),
            static_cast<long long>(card.perfect.deals), static_cast<long long>(card.classes),
            line_count, static_cast<int>(card.lines.size()));
        cards += buffer;
        std::snprintf(buffer, sizeof buffer, "    // %s, bet %d, %s\n", name.c_str(), bet,
                      analysis::LengthName(card.length));
        lines += buffer;
        for (const analysis::StrategyLine& line : card.lines) {
          std::snprintf(buffer, sizeof buffer, "    {0x%08xu, %lld, %a},\n", line.klass,
                        static_cast<long long>(line.deals), line.cost);
          lines += buffer;
          ++line_count;
        }
      }
    }
  }
  std::snprintf(buffer, sizeof buffer,
                "constexpr std::uint64_t kSourcesFingerprint = 0x%016llxull;\n"
                "constexpr std::uint32_t kVersion = %u;\n",
                static_cast<unsigned long long>(analysis::StrategySourcesFingerprint()),
                analysis::StrategyDerivationVersion());
  return std::string(
             "// The strategy cards of the shipped pay tables. Written by `quintaro-odds\n"
             "// strategy-cards` (run it again after changing a pay table or the derivation); a\n"
             "// test fails while the fingerprint of what they were derived from is not today's,\n"
             "// and another derives one variant's cards again and compares them.\n"
             "#include \"poker/analysis/known_strategies.h\"\n"
             "\n"
             "namespace engine::analysis {\n"
             "namespace {\n"
             "\n"
             "// StrategySourcesFingerprint() and StrategyDerivationVersion() when written.\n") +
         buffer +
         "\n"
         "// One entry a line, as written.\n"
         "// clang-format off\n"
         "// {game, bet, length, fingerprint, played, perfect, classes, first line, lines}\n"
         "constexpr KnownStrategy kCards[] = {\n" +
         cards +
         "};\n"
         "\n"
         "// {class, deals, cost in percent}\n"
         "constexpr KnownStrategyLine kLines[] = {\n" +
         lines +
         "};\n"
         "// clang-format on\n"
         "\n"
         "}  // namespace\n"
         "\n"
         "std::uint64_t KnownStrategiesFingerprint() {\n"
         "  return kSourcesFingerprint;\n"
         "}\n"
         "\n"
         "std::uint32_t KnownStrategiesVersion() {\n"
         "  return kVersion;\n"
         "}\n"
         "\n"
         "std::span<const KnownStrategy> KnownStrategies() {\n"
         "  return kCards;\n"
         "}\n"
         "\n"
         "std::span<const KnownStrategyLine> KnownStrategyLines() {\n"
         "  return kLines;\n"
         "}\n"
         "\n"
         "}  // namespace engine::analysis\n";
}

}  // namespace odds
