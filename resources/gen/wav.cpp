// Minimal WAV writer: a 44-byte RIFF/WAVE header and 16-bit little-endian samples.
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace artgen {
namespace {

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate,
              std::string* error) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

  std::string bytes;
  bytes.reserve(44 + data_bytes);
  bytes += "RIFF";
  Put32(bytes, 36 + data_bytes);
  bytes += "WAVE";
  bytes += "fmt ";
  Put32(bytes, 16);  // PCM format chunk size
  Put16(bytes, 1);   // PCM
  Put16(bytes, kChannels);
  Put32(bytes, static_cast<std::uint32_t>(rate));
  Put32(bytes, static_cast<std::uint32_t>(rate) * kBlockAlign);  // byte rate
  Put16(bytes, kBlockAlign);
  Put16(bytes, kBits);
  bytes += "data";
  Put32(bytes, data_bytes);
  for (float s : samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }

  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
  if (!stream) {
    *error = "cannot write WAV file";
    return false;
  }
  return true;
}

}  // namespace artgen
