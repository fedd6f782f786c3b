// The saturating and checked sums of the rules (engine/saturating.h) under the wallet's names,
// for the files that still include them from here; new code includes engine/saturating.h.
#pragma once

#include "engine/saturating.h"

namespace wallet {
using engine::CheckedAdd;
using engine::CheckedMul;
using engine::SaturatingAdd;
using engine::SaturatingMul;
}  // namespace wallet
