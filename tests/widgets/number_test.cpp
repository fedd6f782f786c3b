// The amount label's count-up: the step bands, one advance per 20 fixed steps, the tick, the
// arrival callback, new targets during a count and blanking.
#include "widgets/number.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace quintaro {
namespace {

constexpr const char* kWinFormat = "{0:#,###0}";

struct CountUp : ::testing::Test {
  CountUp() {
    element.text.emplace();
    number = &element.AddBehaviour<Number>();
    number->SetAudio(source.get(), "Sounds/credit");
  }

  std::string Label() const { return element.text->text; }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) number->FixedUpdate();
  }
  void Advance() { Step(Number::kStepsPerAdvance); }

  // The label after each advance until the target is reached (at most `limit` advances).
  std::vector<std::string> RunToTarget(int limit = 200) {
    std::vector<std::string> shown;
    while (number->counting() && static_cast<int>(shown.size()) < limit) {
      Advance();
      shown.push_back(Label());
    }
    return shown;
  }

  int Ticks() const {
    int ticks = 0;
    for (const auto& e : audio.events) {
      if (e.op == "oneshot" && e.clip == "Sounds/credit" && e.value == Number::kTickVolume) ++ticks;
    }
    return ticks;
  }

  toolkit::Element element{"Amount"};
  Number* number = nullptr;
  testing::RecordingAudio audio;
  std::unique_ptr<platform::AudioSource> source = audio.CreateSource();
  int arrivals = 0;
  std::function<void()> on_arrival = [this] { ++arrivals; };
};

TEST_F(CountUp, ZeroTo250ShowsTheBandStepsAndCallsBackOnceAfterTheLast) {
  number->SetNumber(0, kWinFormat, 0);
  number->SetNumberWithAnimation(250, kWinFormat, 0, on_arrival);
  EXPECT_EQ(Label(), "0");  // nothing moves before the fixed steps

  Step(Number::kStepsPerAdvance - 1);
  EXPECT_EQ(Label(), "0");  // one advance per 20 steps of 5 ms

  std::vector<std::string> expected = {"71", "142", "213", "220", "227", "234", "241"};
  for (int v = 242; v <= 250; ++v) expected.push_back(std::to_string(v));
  Step(1);
  std::vector<std::string> shown = {Label()};
  EXPECT_EQ(arrivals, 0);
  const auto rest = RunToTarget();
  shown.insert(shown.end(), rest.begin(), rest.end());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(shown.size(), 16u);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(Ticks(), 16);

  // Arrived: further steps neither count nor call back again.
  Step(10 * Number::kStepsPerAdvance);
  EXPECT_EQ(Label(), "250");
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(Ticks(), 16);
}

TEST_F(CountUp, AdvancesGrowWithTheDigitsOfTheDifference) {
  struct Case {
    std::int64_t target;
    std::size_t advances;
  };
  for (const Case c : {Case{5, 5}, Case{100, 22}, Case{1'000'000, 44}, Case{2'000'000, 32}}) {
    SCOPED_TRACE(c.target);
    arrivals = 0;
    number->SetNumber(0, kWinFormat, 0);
    number->SetNumberWithAnimation(c.target, kWinFormat, 0, on_arrival);
    const auto shown = RunToTarget(1000);
    EXPECT_EQ(shown.size(), c.advances);
    EXPECT_EQ(number->current(), c.target);
    EXPECT_EQ(arrivals, 1);
  }
}

TEST_F(CountUp, ZeroTo100CountsBySevensThenByOnes) {
  number->SetNumber(0, kWinFormat, 0);
  number->SetNumberWithAnimation(100, kWinFormat, 0, on_arrival);
  const auto shown = RunToTarget();
  ASSERT_EQ(shown.size(), 22u);
  EXPECT_EQ(shown.front(), "7");
  EXPECT_EQ(shown[12], "91");
  EXPECT_EQ(shown[13], "92");
  EXPECT_EQ(shown.back(), "100");
}

TEST_F(CountUp, AHigherTargetDuringACountContinuesWithTheNewCallbackOnly) {
  int first = 0;
  int second = 0;
  number->SetNumber(0, kWinFormat, 0);
  number->SetNumberWithAnimation(250, kWinFormat, 0, [&] { ++first; });
  Advance();
  Advance();
  ASSERT_EQ(Label(), "142");

  number->SetNumberWithAnimation(1000, kWinFormat, 0, [&] { ++second; });
  EXPECT_EQ(Label(), "142");  // carried on from the value shown, not restarted
  Advance();
  EXPECT_EQ(Label(), "213");  // 858 to go: steps of 71
  RunToTarget();
  EXPECT_EQ(Label(), "1,000");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(CountUp, ATargetAtOrBelowTheShownValueShowsAtOnceWithoutCallback) {
  number->SetNumber(500, kWinFormat, 0);
  number->SetNumberWithAnimation(300, kWinFormat, 0, on_arrival);
  EXPECT_EQ(Label(), "300");
  EXPECT_FALSE(number->counting());
  number->SetNumberWithAnimation(300, kWinFormat, 0, on_arrival);
  Step(10 * Number::kStepsPerAdvance);
  EXPECT_EQ(Label(), "300");
  EXPECT_EQ(arrivals, 0);
  EXPECT_EQ(Ticks(), 0);

  // Also during a count: a lower target ends it where it is set.
  number->SetNumberWithAnimation(900, kWinFormat, 0, on_arrival);
  Advance();
  ASSERT_EQ(Label(), "371");
  number->SetNumberWithAnimation(350, kWinFormat, 0, on_arrival);
  EXPECT_EQ(Label(), "350");
  Step(10 * Number::kStepsPerAdvance);
  EXPECT_EQ(Label(), "350");
  EXPECT_EQ(arrivals, 0);
}

TEST_F(CountUp, InvisibleEndsARunningCountAndTheLabelStaysBlank) {
  number->SetNumber(0, kWinFormat, 0);
  number->SetNumberWithAnimation(250, kWinFormat, 0, on_arrival);
  Advance();
  const int ticks = Ticks();
  number->Invisible();
  EXPECT_EQ(Label(), "");
  EXPECT_FALSE(number->counting());
  EXPECT_EQ(number->current(), 250);
  EXPECT_EQ(arrivals, 1) << "the owner hears that the count is over";
  Step(30 * Number::kStepsPerAdvance);
  EXPECT_EQ(Label(), "") << "no later advance brings the old amount back";
  EXPECT_EQ(Ticks(), ticks);
  EXPECT_EQ(arrivals, 1);

  // Hiding an idle label only blanks it.
  number->SetNumber(40, kWinFormat, 0);
  number->Invisible();
  EXPECT_EQ(Label(), "");
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(number->current(), 40);
}

TEST_F(CountUp, WithoutAudioTheCountIsSilent) {
  number->SetAudio(nullptr, "");
  number->SetNumber(0, kWinFormat, 0);
  number->SetNumberWithAnimation(30, kWinFormat, 0, on_arrival);
  RunToTarget();
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(audio.events.empty());
}

TEST_F(CountUp, CashIsShownInDollarsAndCents) {
  number->SetNumber(3'012'345, "CASH: ${0:#,##0.00}", 2);
  EXPECT_EQ(Label(), "CASH: $30,123.45");
}

}  // namespace
}  // namespace quintaro
