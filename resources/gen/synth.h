// Small additive synthesiser for the sound clips: tones and filtered noise with envelopes, mixed
// into a mono track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

constexpr int kSampleRate = 44100;

enum class Wave { kSine, kTriangle, kBell, kBrass };

// A mono mix buffer. A loop track wraps anything written past its end back to the start, so a
// note ringing over the loop point continues seamlessly at the beginning.
class Track {
 public:
  Track(double seconds, bool loop);

  // A tone of `length` seconds from `start`: linear attack, then exponential decay with time
  // constant `decay` (seconds), and a short raised-cosine release that reaches exactly zero.
  void AddTone(double start, double length, double freq, double amp, Wave wave, double attack,
               double decay);
  // Band-pass filtered white noise whose centre frequency glides from `from_hz` to `to_hz`;
  // `q` is the filter's quality (higher = narrower). Deterministic for a given seed.
  void AddNoise(double start, double length, double amp, double attack, double decay,
                double from_hz, double to_hz, double q, std::uint32_t seed);

  // Adds one sample value (wrapped on a loop track, dropped past the end otherwise).
  void AddSample(long index, double value);
  std::size_t size() const { return samples_.size(); }

  // Scales to the given absolute peak (no clipping) and returns the samples.
  std::vector<float> Finish(double peak) &&;

 private:
  double Envelope(double t, double length, double attack, double decay) const;

  std::vector<double> samples_;
  bool loop_;
};

}  // namespace artgen
