// Sound clip recipes: soft clicks, card swishes, chimes, the win loop, a fanfare and the ambient
// pad. Peaks stay well below full scale so clips can overlap without clipping.
#include "sounds.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<float> Button() {
  Track t(0.05, false);
  t.AddTone(0, 0.05, 1500, 0.5, Wave::kSine, 0.001, 0.009);
  t.AddTone(0, 0.05, 760, 0.45, Wave::kSine, 0.001, 0.014);
  t.AddNoise(0, 0.012, 0.6, 0.0005, 0.003, 5000, 3000, 1.5, 11);
  return std::move(t).Finish(0.5);
}

// A card sliding off the deck: a noise swish whose pitch rises, then a soft landing tap.
std::vector<float> Deal() {
  Track t(0.2, false);
  t.AddNoise(0, 0.17, 1.0, 0.04, 0.05, 1400, 4800, 1.4, 21);
  t.AddNoise(0.13, 0.06, 0.7, 0.002, 0.012, 2200, 1600, 2.0, 22);
  t.AddTone(0.13, 0.06, 180, 0.25, Wave::kSine, 0.002, 0.015);
  return std::move(t).Finish(0.5);
}

// A card being held: a short, low tap.
std::vector<float> CardHold() {
  Track t(0.08, false);
  t.AddNoise(0, 0.03, 0.8, 0.001, 0.006, 2200, 1800, 2.0, 31);
  t.AddTone(0, 0.08, 320, 0.5, Wave::kSine, 0.002, 0.02);
  t.AddTone(0, 0.04, 1250, 0.2, Wave::kSine, 0.001, 0.008);
  return std::move(t).Finish(0.55);
}

std::vector<float> Flip() {
  Track t(0.15, false);
  t.AddNoise(0, 0.15, 1.0, 0.025, 0.045, 2400, 6500, 1.2, 41);
  return std::move(t).Finish(0.45);
}

std::vector<float> Open() {
  Track t(0.1, false);
  t.AddNoise(0, 0.1, 1.0, 0.004, 0.025, 3400, 2000, 1.3, 51);
  t.AddTone(0, 0.04, 900, 0.15, Wave::kSine, 0.001, 0.008);
  return std::move(t).Finish(0.45);
}

// Rising C–E–G on chimes: the dealt hand already pays.
std::vector<float> Hand() {
  Track t(0.7, false);
  const int notes[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) {
    const double len = i == 2 ? 0.5 : 0.3;
    t.AddTone(i * 0.1, len, Note(notes[i]), 0.5, Wave::kBell, 0.004, i == 2 ? 0.2 : 0.09);
  }
  return std::move(t).Finish(0.55);
}

std::vector<float> Win1() {
  Track t(0.5, false);
  t.AddTone(0, 0.45, Note(88), 0.5, Wave::kBell, 0.002, 0.12);     // E6
  t.AddTone(0.06, 0.44, Note(95), 0.4, Wave::kBell, 0.002, 0.12);  // B6
  t.AddTone(0.06, 0.3, Note(100), 0.15, Wave::kSine, 0.002, 0.05);
  return std::move(t).Finish(0.5);
}

// One second of coin jingle: a pentatonic arpeggio on the beat and coin tings between, written
// on a loop track so the last notes' tails ring on into the start.
std::vector<float> Win2() {
  Track t(1.0, true);
  const int arpeggio[] = {84, 88, 91, 93, 96, 93, 91, 88};
  const double tings[] = {3150, 3720, 3390, 3960};
  for (int i = 0; i < 8; ++i) {
    t.AddTone(i * 0.125, 0.3, Note(arpeggio[i]), 0.45, Wave::kBell, 0.002, 0.07);
    t.AddTone(i * 0.125 + 0.0625, 0.06, tings[i % 4], 0.12, Wave::kSine, 0.001, 0.015);
  }
  return std::move(t).Finish(0.5);
}

// Entering a variant: G–C–E pick-up into a held C major chord.
std::vector<float> Game() {
  Track t(0.62, false);
  const int pickup[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i) {
    t.AddTone(i * 0.09, 0.12, Note(pickup[i]), 0.4, Wave::kBrass, 0.012, 0.1);
  }
  for (int midi : {72, 76, 79, 84}) {
    t.AddTone(0.27, 0.35, Note(midi), 0.3, Wave::kBrass, 0.015, 0.3);
  }
  return std::move(t).Finish(0.55);
}

std::vector<float> Credit() {
  Track t(0.06, false);
  t.AddTone(0, 0.06, Note(100), 0.5, Wave::kBell, 0.001, 0.016);  // E7
  t.AddTone(0, 0.04, 3956, 0.2, Wave::kSine, 0.001, 0.008);
  return std::move(t).Finish(0.4);
}

std::vector<float> Popup() {
  Track t(0.45, false);
  t.AddTone(0, 0.3, Note(81), 0.45, Wave::kSine, 0.006, 0.1);      // A5
  t.AddTone(0.08, 0.37, Note(88), 0.4, Wave::kSine, 0.006, 0.12);  // E6
  return std::move(t).Finish(0.42);
}

// Eight seconds of pad crossfading between A minor and F major. Every partial's frequency is a
// whole multiple of 1/8 Hz and every slow modulation a whole number of cycles per 8 s, so the
// last sample runs on into the first without a seam.
std::vector<float> Ambient() {
  constexpr double kLength = 8.0;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  auto snap = [](double f) { return std::round(f * kLength) / kLength; };
  const int chord_a[] = {45, 52, 57, 60, 64};  // A2 E3 A3 C4 E4
  const int chord_b[] = {41, 48, 53, 57, 60};  // F2 C3 F3 A3 C4
  Track t(kLength, true);
  const long n = static_cast<long>(t.size());
  for (int chord = 0; chord < 2; ++chord) {
    const int* notes = chord == 0 ? chord_a : chord_b;
    for (int k = 0; k < 5; ++k) {
      const double f = snap(Note(notes[k]));
      const double detune = 0.25;  // Hz, a slow chorus beat
      const double level = k == 0 ? 0.9 : 0.55;
      const double swell_cycles = 1 + k % 3;  // per 8 s
      for (long i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kSampleRate;
        const double a = 0.5 + 0.5 * std::cos(kTwoPi * time / kLength);
        const double weight = chord == 0 ? a : 1 - a;
        const double swell = 0.8 + 0.2 * std::sin(kTwoPi * swell_cycles * time / kLength + k);
        const double tone = std::sin(kTwoPi * f * time) +
                            0.6 * std::sin(kTwoPi * (f + detune) * time) +
                            0.12 * std::sin(kTwoPi * 2 * f * time);
        t.AddSample(i, level * weight * swell * tone);
      }
    }
  }
  return std::move(t).Finish(0.3);
}

}  // namespace

std::vector<SoundClip> SoundClips() {
  return {{"button", Button}, {"deal", Deal},     {"card", CardHold}, {"flip", Flip},
          {"open", Open},     {"hand", Hand},     {"win1", Win1},     {"win2", Win2},
          {"game", Game},     {"credit", Credit}, {"popup", Popup},   {"ambient", Ambient}};
}

}  // namespace artgen
