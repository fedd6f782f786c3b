// Minimal WAV writer: 16-bit signed PCM, mono.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

// Writes `samples` (nominal range −1 .. 1, clamped) as a 16-bit mono PCM WAV file at `rate` Hz.
// On failure returns false and fills `error`.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
              std::string* error);

}  // namespace artgen
