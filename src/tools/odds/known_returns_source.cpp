// Writes the counted returns table: one line per variant and bet, named by the variant's
// enumeration so a reader sees which table each fraction belongs to.
#include "tools/odds/known_returns_source.h"

#include <cstdio>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/known_returns.h"
#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"

namespace odds {

namespace analysis = engine::analysis;

std::string KnownReturnsSource(unsigned threads) {
  std::string text =
      "// The exact optimal returns of the shipped pay tables. Written by `quintaro-odds\n"
      "// known-returns` (run it again after changing a pay table); a test counts every entry\n"
      "// again with the analysis.\n"
      "#include \"poker/analysis/known_returns.h\"\n"
      "\n"
      "namespace engine::analysis {\n"
      "namespace {\n"
      "\n"
      "// {game, bet, fingerprint, numerator, denominator, deals}\n"
      "constexpr KnownReturn kKnownReturns[] = {\n";
  for (int game = 0; game < engine::GAMES; ++game) {
    const engine::Variant& variant = engine::VariantOf(game);
    const analysis::DrawTable table(variant, threads);
    for (const int bet : {1, engine::kMaxBet}) {
      const auto pays = analysis::PaysAt(variant, bet);
      const analysis::ExactReturn value = analysis::OptimalReturn(
          table, std::span<const std::int32_t>(pays.data(), variant.rows.size()), bet, threads);
      char line[256];
      std::snprintf(line, sizeof line, "    {%s, %d, 0x%016llxull, %lld, %lld, %lld},\n",
                    std::string(engine::GameName(game)).c_str(), bet,
                    static_cast<unsigned long long>(analysis::PayTableFingerprint(variant)),
                    static_cast<long long>(value.numerator),
                    static_cast<long long>(value.denominator), static_cast<long long>(value.deals));
      text += line;
    }
  }
  text +=
      "};\n"
      "\n"
      "}  // namespace\n"
      "\n"
      "std::span<const KnownReturn> KnownReturns() {\n"
      "  return kKnownReturns;\n"
      "}\n"
      "\n"
      "}  // namespace engine::analysis\n";
  return text;
}

}  // namespace odds
