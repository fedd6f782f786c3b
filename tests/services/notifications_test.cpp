// Notifications at pause and resume: the bonus notice, the reminder ladder, the holiday rows on
// the local calendar, the plug-in's arguments, and a failing plug-in call.
#include "services/notifications.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/table_fixture.h"
#include "toolkit/worker.h"
#include "wallet/bonus.h"

namespace quintaro::testing {
namespace {

constexpr std::int64_t kHour = 3600;

std::int64_t Local(int year, int month, int day, int hour) {
  return platform::TicksFromCivil({year, month, day, hour, 0, 0});
}

// A booted world whose local time is `local` (UTC one hour behind), with the random draws of
// the next pause queued: the variant of id 3, then one hour draw per holiday row.
std::unique_ptr<World> PausingAt(std::int64_t local, int variant_draw,
                                 const std::vector<int>& hours) {
  auto w = AtTable({});
  w->clock.SetLocalOffsetHours(1);
  w->clock.Set(local - platform::kTicksPerHour);
  w->game().bonus->bonusTime = w->clock.UtcNowTicks() + 2 * platform::kTicksPerHour;
  w->random.Queue({variant_draw});
  w->random.Queue(hours);
  return w;
}

std::vector<std::int32_t> Ids(const std::vector<ScriptedNotices::Notice>& notices) {
  std::vector<std::int32_t> ids;
  for (const auto& n : notices) ids.push_back(n.id);
  return ids;
}

const ScriptedNotices::Notice* Find(const World& w, std::int32_t id) {
  for (const auto& n : w.notices.set) {
    if (n.id == id) return &n;
  }
  return nullptr;
}

TEST(PauseNotices, ChristmasEveAtTenSchedulesTheLadderAndTheComingHolidays) {
  // Hours drawn for rows 101..107: 12 + the draw.
  auto w = PausingAt(Local(2026, 12, 24, 10), 2, {0, 1, 2, 3, 4, 0, 8});
  Game& g = w->game();
  const std::int64_t to_bonus =
      (g.bonus->bonusTime - w->clock.UtcNowTicks()) / platform::kTicksPerSecond;
  w->Pause();
  EXPECT_EQ(Ids(w->notices.set),
            (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107}))
      << "single dates from 2018 to 2020 are all past";
  const std::vector<std::int64_t> delays = {
      to_bonus, 86'400, 259'200, 604'800, 1'350'000, 2'592'000, 5'184'000, 7'776'000,
      // 1 January 2027 12:00 is 8 days and 2 hours ahead.
      8 * 24 * kHour + 2 * kHour,
      // 14 February 2027 13:00, 17 March 14:00, 4 July 15:00, 31 October 16:00 of 2027.
      (Local(2027, 2, 14, 13) - Local(2026, 12, 24, 10)) / platform::kTicksPerSecond,
      (Local(2027, 3, 17, 14) - Local(2026, 12, 24, 10)) / platform::kTicksPerSecond,
      (Local(2027, 7, 4, 15) - Local(2026, 12, 24, 10)) / platform::kTicksPerSecond,
      (Local(2027, 10, 31, 16) - Local(2026, 12, 24, 10)) / platform::kTicksPerSecond,
      2 * kHour,              // today 12:00
      (24 + 20 - 10) * kHour  // tomorrow 20:00
  };
  ASSERT_EQ(w->notices.set.size(), delays.size());
  for (std::size_t i = 0; i < delays.size(); ++i) {
    EXPECT_EQ(w->notices.set[i].delay_ms, delays[i] * 1000) << "id " << w->notices.set[i].id;
    EXPECT_EQ(w->notices.set[i].title, "Quintaro");
  }
  EXPECT_EQ(Find(*w, 3)->message, "★Come & Win 'DEUCES WILD' now!!!");
  EXPECT_EQ(Find(*w, 5)->message, "★Let's enjoy  with ♦️♥️♣️♠️Quintaro!!!");
  EXPECT_EQ(Find(*w, 106)->message,
            "★Merry Christmas!! Let's make a big win with ♦️♥️♣️♠️Quintaro!");
  EXPECT_EQ(w->notices.icons_and_activity,
            (std::vector<std::string>{"app_icon", "app_icon", g.utilities->mainActivityClassName}));
  EXPECT_TRUE(g.utilities->ids.empty()) << "the queue is emptied after the batch";
  EXPECT_EQ(w->random.requests.front(), 21) << "id 3 draws from every variant but the first";
}

TEST(PauseNotices, HolidayDatesOnTheLocalCalendar) {
  struct Case {
    const char* what;
    std::int64_t local;
    std::int32_t id;
    std::optional<std::int64_t> delay;  // seconds; nothing: not scheduled
  };
  const std::vector<int> noon(19, 0);  // every holiday at 12:00
  const Case cases[] = {
      {"Christmas Eve at 21:00: today's row, already past", Local(2026, 12, 24, 21), 106,
       -9 * kHour},
      {"2 January: New Year is next year's", Local(2027, 1, 2, 10), 101,
       (Local(2028, 1, 1, 12) - Local(2027, 1, 2, 10)) / platform::kTicksPerSecond},
      {"1 November 2020: Thanksgiving 2020 ahead", Local(2020, 11, 1, 10), 205,
       (Local(2020, 11, 26, 12) - Local(2020, 11, 1, 10)) / platform::kTicksPerSecond},
      {"27 November 2020: no single date is left", Local(2020, 11, 27, 0), 205, std::nullopt},
  };
  for (const Case& c : cases) {
    auto w = PausingAt(c.local, 0, noon);
    w->Pause();
    const ScriptedNotices::Notice* notice = Find(*w, c.id);
    ASSERT_EQ(notice != nullptr, c.delay.has_value()) << c.what;
    if (notice != nullptr) {
      EXPECT_EQ(notice->delay_ms, *c.delay * 1000) << c.what;
    }
  }
  auto late = PausingAt(Local(2020, 11, 27, 0), 0, noon);
  late->Pause();
  EXPECT_EQ(late->notices.set.size(), 1u + 7u + 7u) << "15 requests with the bonus notice";
}

TEST(PauseNotices, NoBonusNoticeOnceTheBonusIsDue) {
  auto w = AtTable({.bonus_ready = true});
  w->Pause();
  ASSERT_FALSE(w->notices.set.empty());
  EXPECT_EQ(w->notices.set.front().id, 2);
  EXPECT_EQ(Find(*w, 1), nullptr);
}

TEST(PauseNotices, EveryPauseSendsEveryIdAgainAndResumeWithdrawsOnlyOneAndTwo) {
  auto w = AtTable({});
  EXPECT_EQ(w->notices.cancelled, (std::vector<std::int32_t>{1, 2}))
      << "a start is a resume: the last exit's are withdrawn";
  w->notices.cancelled.clear();
  w->Pause();
  const std::size_t first = w->notices.set.size();
  w->Resume();
  EXPECT_EQ(w->notices.cancelled, (std::vector<std::int32_t>{1, 2}));
  const std::string banner = w->prefs.values["banner"];
  EXPECT_EQ(banner, platform::FormatIso8601(w->clock.UtcNowTicks()));
  w->clock.AdvanceSeconds(60);
  w->Pause();
  w->Resume();
  EXPECT_EQ(w->notices.set.size(), 2 * first);
  EXPECT_EQ(w->notices.cancelled, (std::vector<std::int32_t>{1, 2, 1, 2}));
  EXPECT_EQ(w->prefs.values["banner"], banner) << "stored only while empty";
}

TEST(PauseNotices, AFailedPluginCallSkipsTheRestAndTheQueueIsSentAgainFirst) {
  auto w = AtTable({});
  Game& g = w->game();
  w->notices.calls = 0;      // the start's withdrawals were the first two
  w->notices.fail_call = 4;  // id 1 and ids 2 and 3 pass, id 4 fails
  w->Pause();
  EXPECT_EQ(Ids(w->notices.set), (std::vector<std::int32_t>{1, 2, 3}));
  const std::size_t left = g.utilities->ids.size();
  EXPECT_EQ(left, 7u + 7u) << "the whole batch stays queued";
  w->Resume();
  w->notices.set.clear();
  w->Pause();
  ASSERT_GE(w->notices.set.size(), left + 1);
  EXPECT_EQ(w->notices.set[0].id, 1) << "the bonus notice goes at once";
  EXPECT_EQ(w->notices.set[1].id, 2) << "then the leftover batch, then the new requests";
  EXPECT_EQ(w->notices.set.size(), 1 + left + 14);

  // On resume, a failed withdrawal of id 1 leaves id 2 pending.
  w->notices.calls = 0;
  w->notices.fail_call = 1;
  w->notices.cancelled.clear();
  w->prefs.values.erase("banner");
  w->Resume();
  EXPECT_TRUE(w->notices.cancelled.empty());
  EXPECT_EQ(w->notices.calls, 1) << "id 2 is not tried";
  EXPECT_EQ(w->prefs.values.count("banner"), 0u);
}

}  // namespace
}  // namespace quintaro::testing

namespace quintaro::testing {
namespace {

// The world's scripted plug-in behind a gate: every call waits until the test opens it, and
// notes the thread it was made on.
class GatedNotices : public platform::NoticePlugin {
 public:
  explicit GatedNotices(ScriptedNotices& inner) : inner_(inner) {}
  bool SetNotification(std::int32_t id, std::int64_t delay_ms, const std::string& title,
                       const std::string& message, const std::string& small_icon,
                       const std::string& large_icon, const std::string& activity) override {
    Wait();
    return inner_.SetNotification(id, delay_ms, title, message, small_icon, large_icon, activity);
  }
  bool CancelNotification(std::int32_t id) override {
    Wait();
    return inner_.CancelNotification(id);
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  std::thread::id thread() {
    std::lock_guard lock(mutex_);
    return thread_;
  }

 private:
  void Wait() {
    std::unique_lock lock(mutex_);
    thread_ = std::this_thread::get_id();
    opened_.wait(lock, [this] { return open_; });
  }
  ScriptedNotices& inner_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  std::thread::id thread_;
};

TEST(PauseNotices, OnTheNoticeWorkerTheCallsLeaveTheMainThreadInOrderAndAFailureStillStops) {
  ScriptedNotices scripted;
  GatedNotices gated(scripted);
  WorldOptions options;
  options.notices = &gated;
  World w(options);  // its start's withdrawals go through the open gate, at once
  auto owned = std::make_unique<toolkit::ThreadWorker>();
  toolkit::ThreadWorker& worker = *owned;
  w.game().SetNoticeWorker(std::move(owned));
  w.RunFor(1);
  gated.Close();
  scripted.calls = 0;
  scripted.cancelled.clear();
  w.game().resumeCancelled.clear();

  scripted.fail_call = 6;  // ids 2 to 6 pass (no id 1: the bonus is ready), id 7 fails
  w.Pause();               // returns with the first call still waiting at the gate
  EXPECT_TRUE(scripted.set.empty());
  w.Resume();
  gated.Open();
  worker.WaitUntilFinished();
  EXPECT_NE(gated.thread(), std::this_thread::get_id());
  // The sixth call failed on id 7: the resume's two withdrawals came after the pause's calls.
  EXPECT_EQ(Ids(scripted.set), (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(scripted.cancelled, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(w.game().utilities->ids.size(), 7u + 7u) << "the failed batch stays queued";
  EXPECT_TRUE(w.game().resumeCancelled.empty()) << "nothing until the completion is drained";
  w.Frame();
  EXPECT_EQ(w.game().resumeCancelled, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(w.game().utilities->last_pause().size(), 5u) << "the dump's copy";

  scripted.set.clear();
  w.Pause();
  worker.WaitUntilFinished();
  w.Frame();
  ASSERT_EQ(scripted.set.size(), 14u + 14u) << "the leftover batch again, then the new one";
  EXPECT_EQ(scripted.set[0].id, 2);
  EXPECT_EQ(scripted.set[14].id, 2);
  EXPECT_TRUE(w.game().utilities->ids.empty());
}

}  // namespace
}  // namespace quintaro::testing
