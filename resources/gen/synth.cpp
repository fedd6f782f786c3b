// Tones, filtered noise and envelopes for the sound clip recipes.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace artgen {
namespace {

// Mixes tones and filtered noise into a buffer of doubles and converts it to floats at the end.
// AddTone and AddNoise multiply amplitude, envelope and source for each sample and pass the result
// to AddSample, which wraps or drops indexes outside the track. Finish comes last and scales the
// sum to the requested peak, so amplitudes within a clip matter only relative to one another.
constexpr double kTwoPi = 2 * std::numbers::pi;

// One period of each waveform at phase p (cycles), peak about 1.
double Shape(Wave wave, double p, double t) {
  switch (wave) {
    case Wave::kSine:
      return std::sin(kTwoPi * p);
    case Wave::kTriangle: {
      const double f = p - std::floor(p);
      // Starts at the crest: f = 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
      return 4 * std::abs(f - 0.5) - 1;
    }
    case Wave::kBell:
      // Inharmonic upper partials that die away faster than the fundamental: a small chime.
      return std::sin(kTwoPi * p) + 0.45 * std::exp(-t * 18) * std::sin(kTwoPi * p * 2.76) +
             0.25 * std::exp(-t * 30) * std::sin(kTwoPi * p * 5.4);
    case Wave::kBrass:
      return std::sin(kTwoPi * p) + 0.5 * std::sin(kTwoPi * p * 2) +
             0.3 * std::sin(kTwoPi * p * 3) + 0.15 * std::sin(kTwoPi * p * 4);
  }
  return 0;
}

}  // namespace

Track::Track(double seconds, bool loop)
    : samples_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0), loop_(loop) {}

void Track::AddSample(long index, double value) {
  const long n = static_cast<long>(samples_.size());
  if (loop_) {
    // The remainder of a negative number is negative in C++, hence the second step: with n = 100,
    // -1 becomes 99 and 250 becomes 50.
    index = ((index % n) + n) % n;
  } else if (index < 0 || index >= n) {
    return;
  }
  samples_[static_cast<std::size_t>(index)] += value;
}

double Track::Envelope(double t, double length, double attack, double decay) const {
  if (t < 0 || t >= length) return 0;
  // Linear rise, then exponential fall to about 37% after `decay` seconds. A zero attack skips the
  // division.
  double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
  // The fade to zero avoids a click at the cut-off. It lasts 0.015 s for a 0.05 s sound and at
  // most 0.02 s.
  const double release = std::min(0.02, length * 0.3);
  if (t > length - release) {
    env *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - (length - release)) / release);
  }
  return env;
}

void Track::AddTone(double start, double length, double freq, double amp, Wave wave, double attack,
                    double decay) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    AddSample(first + i, amp * Envelope(t, length, attack, decay) * Shape(wave, freq * t, t));
  }
}

void Track::AddNoise(double start, double length, double amp, double attack, double decay,
                     double from_hz, double to_hz, double q, std::uint32_t seed) {
  // A fixed seed makes the noise repeat from run to run.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> white(-1.0, 1.0);
  // Chamberlin state-variable filter; its band output is the band-pass.
  double low = 0, band = 0;
  const double damping = 1.0 / q;
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The centre frequency glides linearly: 1400 to 4800 Hz passes 3100 halfway.
    const double fc = from_hz + (to_hz - from_hz) * (t / length);
    const double f = 2 * std::sin(std::numbers::pi * fc / kSampleRate);
    const double high = white(rng) - low - damping * band;
    // Order matters: `high` uses the previous state, while `low` uses the band value just updated.
    band += f * high;
    low += f * band;
    AddSample(first + i, amp * Envelope(t, length, attack, decay) * band);
  }
}

std::vector<float> Track::Finish(double peak) && {
  double max_abs = 0;
  for (double s : samples_) max_abs = std::max(max_abs, std::abs(s));
  // A silent track gets gain 0 instead of a division by zero. A maximum of 2 with peak 0.5 gives
  // 0.25.
  const double gain = max_abs > 0 ? peak / max_abs : 0;
  std::vector<float> out(samples_.size());
  std::transform(samples_.begin(), samples_.end(), out.begin(),
                 [gain](double s) { return static_cast<float>(s * gain); });
  return out;
}

}  // namespace artgen
