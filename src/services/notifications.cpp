// Application pause and resume: the notifications scheduled on pause and withdrawn on resume.
// Nothing is saved here (cash and settings are saved when they change).
#include "services/notifications.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "platform/clock.h"
#include "poker/catalogue.h"
#include "wallet/bonus.h"

namespace quintaro {

namespace {

constexpr const char* kIcon = "app_icon";
constexpr int kFirstHour = 12;  // holidays arrive between 12:00 and 20:00 local time
constexpr int kHourChoices = 9;

struct Reminder {
  std::int32_t id;
  std::int64_t seconds;
  const char* message;
};

// Id 3's text is built around the variant's name.
constexpr Reminder kReminders[] = {
    {2, 86'400, "★Time to enjoy ♦️♥️♣️♠️Quintaro!!!"},
    {3, 259'200, nullptr},
    {4, 604'800, "★Don't miss FREE COINS FREE COINS and a chance of BIG WIN!"},
    // 15 days and 15 hours, not 15 days: the reminder has always gone out at this delay.
    {5, 1'350'000, "★Let's enjoy  with ♦️♥️♣️♠️Quintaro!!!"},
    {6, 2'592'000, "★Time to win another ROYAL FLUS"},
    {7, 5'184'000, "★Just DEAL, HOLD and DRAW on ♦️♥️♣️♠️Quintaro!!!"},
    {8, 7'776'000, "★FREE COINS are ready!! Come & Enjoy ♦️♥️♣️♠️Quintaro!!!"},
};

std::vector<std::string> Split(const std::string& row, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = row.find(separator, start);
    fields.push_back(row.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return fields;
    start = at + 1;
  }
}

std::optional<int> Decimal(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "YYYY-MM-DD" at midnight, or nothing when it is not a real date.
std::optional<std::int64_t> ParseDate(const std::string& text) {
  const std::vector<std::string> parts = Split(text, '-');
  if (parts.size() != 3) return std::nullopt;
  const auto year = Decimal(parts[0]), month = Decimal(parts[1]), day = Decimal(parts[2]);
  if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
      *day > platform::DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  return platform::TicksFromCivil({*year, *month, *day, 0, 0, 0});
}

}  // namespace

const std::vector<std::string>& HolidayRows() {
  // One row a line, unwrapped: the messages are the exact texts sent to the device.
  // clang-format off
  static const std::vector<std::string> rows = {
      "101|xxxx-01-01|★Lucky New Year with ♦️♥️♣️♠️Quintaro!!",
      "102|xxxx-02-14|★Happy Valentine's Day! Come back & Enjoy ♦️♥️♣️♠️Quintaro!",
      "103|xxxx-03-17|★Celebrate St. Patrick's Day!! Come & Play ♦️♥️♣️♠️Quintaro now!",
      "104|xxxx-07-04|★Happy 4th of July! Come & Try ALL AMERICAN with ♦️♥️♣️♠️Quintaro!!",
      "105|xxxx-10-31|★Happy Halloween🎃! ♦️♥️♣️♠️Quintaro wishes scary BIG win!",
      "106|xxxx-12-24|★Merry Christmas!! Let's make a big win with ♦️♥️♣️♠️Quintaro!",
      "107|xxxx-12-25|★Lucky Christmas with ♦️♥️♣️♠️Quintaro!!",
      "184|2018-06-17|★Happy Father's Day!! Time to make a Royal Flush in ♦️♥️♣️♠️Quintaro!",
      "185|2018-11-22|★Happy Thanksgiving! Come and play ♦️♥️♣️♠️Quintaro!",
      "191|2019-02-05|★Happy Lunar New Year with ♦️♥️♣️♠️Quintaro!!",
      "192|2019-04-21|★Happy Easter! Now open and play ♦️♥️♣️♠️Quintaro!!",
      "193|2019-05-12|★Happy Mother's Day!! Find your lucky QUEENS with ♦️♥️♣️♠️Quintaro!",
      "194|2019-06-16|★Happy Father's Day!! Time to make a Royal Flush in ♦️♥️♣️♠️Quintaro!!",
      "195|2019-11-28|★Happy Thanksgiving! Come and play ♦️♥️♣️♠️Quintaro!!",
      "201|2020-01-25|★Happy Lunar New Year with ♦️♥️♣️♠️Quintaro!!",
      "202|2020-04-12|★Happy Easter! Now open and play ♦️♥️♣️♠️Quintaro!!",
      "203|2020-05-10|★Happy Mother's Day!! Find your lucky QUEENS with ♦️♥️♣️♠️Quintaro!",
      "204|2020-06-21|★Happy Father's Day!! Time to make a Royal Flush in ♦️♥️♣️♠️Quintaro!!",
      "205|2020-11-26|★Happy Thanksgiving! Come and play ♦️♥️♣️♠️Quintaro!!",
  };
  // clang-format on
  return rows;
}

void Utilities::AddNotification(std::int32_t id, std::int64_t delay, const std::string& title,
                                const std::string& message) {
  ids.push_back(id);
  delays.push_back(delay);
  titles.push_back(title);
  messages.push_back(message);
}

bool Utilities::SendNotification() {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!SendNotification(ids[i], delays[i], titles[i], messages[i])) return false;
  }
  ids.clear();
  delays.clear();
  titles.clear();
  messages.clear();
  return true;
}

bool Utilities::SendNotification(std::int32_t id, std::int64_t delay, const std::string& title,
                                 const std::string& message) {
  if (!plugin_.SetNotification(id, delay * 1000, title, message, kIcon, kIcon,
                               mainActivityClassName)) {
    log_.Warning("notifications: " + notificationClassName + " refused notice " +
                 std::to_string(id));
    return false;
  }
  sent_.push_back({id, delay, title, message});
  return true;
}

bool Utilities::CancelNotification(std::int32_t id) {
  if (plugin_.CancelNotification(id)) return true;
  log_.Warning("notifications: " + notificationClassName + " could not withdraw notice " +
               std::to_string(id));
  return false;
}

std::optional<NoticeRequest> BonusNotice(std::int64_t bonus_time_utc, std::int64_t now_utc) {
  if (bonus_time_utc <= now_utc) return std::nullopt;
  return NoticeRequest{kBonusNoticeId, (bonus_time_utc - now_utc) / platform::kTicksPerSecond,
                       Game::PROJECT_NAME, "Wow! Free Coins are now available on Quintaro!"};
}

std::vector<NoticeRequest> ReminderNotices(const std::string& variant_title) {
  std::vector<NoticeRequest> requests;
  for (const Reminder& r : kReminders) {
    const std::string message =
        r.message != nullptr ? r.message : "★Come & Win '" + variant_title + "' now!!!";
    requests.push_back({r.id, r.seconds, Game::PROJECT_NAME, message});
  }
  return requests;
}

std::vector<NoticeRequest> HolidayNotices(std::int64_t now_local, platform::Random& random) {
  std::vector<NoticeRequest> requests;
  const int year = platform::CivilFromTicks(now_local).year;
  const int today = platform::DayOfYear(now_local);
  for (const std::string& row : HolidayRows()) {
    const std::vector<std::string> fields = Split(row, '|');
    if (fields.size() != 3) continue;
    const auto id = Decimal(fields[0]);
    if (!id) continue;
    std::string date = fields[1];
    const std::size_t yearly = date.find("xxxx");
    if (yearly != std::string::npos) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", year);
      date.replace(yearly, 4, digits);
    }
    const auto midnight = ParseDate(date);
    if (!midnight) continue;
    std::int64_t at = platform::AddHours(*midnight, kFirstHour + random.Range(kHourChoices));
    if (yearly != std::string::npos) {
      // Earlier this year: next year's. Today stays today, even past its hour (negative delay).
      if (platform::DayOfYear(at) < today) at = platform::AddYears(at, 1);
    } else if (at < now_local) {
      continue;
    }
    requests.push_back(
        {*id, (at - now_local) / platform::kTicksPerSecond, Game::PROJECT_NAME, fields[2]});
  }
  return requests;
}

void Game::SetNoticeWorker(std::unique_ptr<toolkit::Worker> worker) {
  noticeWorker = std::move(worker);
}

void Game::RunNotices(std::function<void()> calls, std::function<void()> done) {
  if (!noticeWorker) {
    calls();
    done();
    return;
  }
  noticeWorker->Post(
      [calls = std::move(calls)] {
        calls();
        return true;
      },
      std::move(done));
}

void Game::OnApplicationPause(bool paused) {
  // Everything the requests are built from is read here, on the main thread; the plug-in's
  // calls (a process each on a desktop) then run in order on the notice worker, and only the
  // completion touches the game again.
  Utilities* notices = utilities.get();
  if (paused) {
    const std::optional<NoticeRequest> bonus =
        BonusNotice(this->bonus->bonusTime, services_.clock.UtcNowTicks());
    // Any variant but the first.
    const int variant = GAMES > 1 ? 1 + services_.random.Range(GAMES - 1) : 1;
    std::string title(engine::GameName(variant));
    for (char& c : title) {
      c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::vector<NoticeRequest> batch = ReminderNotices(title);
    for (NoticeRequest& r : HolidayNotices(services_.clock.LocalNowTicks(), services_.random)) {
      batch.push_back(std::move(r));
    }
    auto sent = std::make_shared<std::vector<NoticeRequest>>();
    RunNotices(
        [notices, bonus, batch = std::move(batch), sent] {
          notices->ClearSent();
          // A failure skips the rest of this pause; the batch keeps what it could not send.
          const bool bonus_sent = !bonus || notices->SendNotification(bonus->id, bonus->delay,
                                                                      bonus->title, bonus->message);
          if (bonus_sent) {
            for (const NoticeRequest& r : batch) {
              notices->AddNotification(r.id, r.delay, r.title, r.message);
            }
            notices->SendNotification();
          }
          *sent = notices->sent();
        },
        [notices, sent] { notices->SetLastPause(std::move(*sent)); });
    return;
  }
  auto withdrawn = std::make_shared<std::vector<std::int32_t>>();
  RunNotices(
      [notices, withdrawn] {
        // A failure withdrawing id 1 leaves id 2 pending.
        for (const std::int32_t id : {kBonusNoticeId, kOneDayNoticeId}) {
          if (!notices->CancelNotification(id)) return;
          withdrawn->push_back(id);
        }
      },
      [this, withdrawn] {
        resumeCancelled = std::move(*withdrawn);
        if (resumeCancelled.size() < 2) return;
        if (services_.prefs.GetString(keys::kBanner, "").empty()) {
          services_.prefs.SetString(keys::kBanner,
                                    platform::FormatIso8601(services_.clock.UtcNowTicks()));
        }
      });
}

}  // namespace quintaro
