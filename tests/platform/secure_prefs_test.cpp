// The enciphered preferences file: persistence across opens, key sources, and tampering.
#include "platform/secure_prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/faulty_files.h"
#include "platform/posix_files.h"
#include "platform/temp_folder.h"

namespace platform {
namespace {

using testing_support::RecordingLog;
using testing_support::TempFolder;

constexpr char kKeyA[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr char kKeyB[] = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(SecurePrefsTest, KeyFileIsMadeOnceAndReadBack) {
  TempFolder folder;
  RecordingLog log;
  {
    PosixFiles files(folder.path());
    auto prefs = SecurePrefs::Open(files, log, "");
    prefs->SetString("isSound", "False");
    prefs->SetLong("Cash", 1234567);
    EXPECT_EQ(prefs->GetLong("Cash", 0), 1234567);
  }
  const std::string key = folder.Read(SecurePrefs::kKeyFileName);
  EXPECT_EQ(key.size(), 32u);
  struct stat info {};
  ASSERT_EQ(::stat(folder.PathOf(SecurePrefs::kKeyFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string stored = folder.Read(SecurePrefs::kFileName);
  EXPECT_EQ(Lines(stored).size(), 2u);
  for (const char* plain : {"isSound", "False", "Cash", "1234567"}) {
    EXPECT_EQ(stored.find(plain), std::string::npos) << plain;
  }

  {
    PosixFiles files(folder.path());
    auto prefs = SecurePrefs::Open(files, log, "");
    EXPECT_EQ(prefs->GetString("isSound", "True"), "False");
    EXPECT_EQ(prefs->GetLong("Cash", 0), 1234567);
  }
  EXPECT_EQ(folder.Read(SecurePrefs::kKeyFileName), key);
  EXPECT_TRUE(log.lines.empty()) << log.All();

  // Another key reads nothing, and what it stores leaves the earlier entries alone.
  {
    PosixFiles files(folder.path());
    auto other = SecurePrefs::Open(files, log, kKeyA);
    EXPECT_EQ(other->GetLong("Cash", -1), -1);
    EXPECT_EQ(other->GetString("isSound", "True"), "True");
    other->SetLong("Bet", 3);
  }
  PosixFiles files(folder.path());
  auto again = SecurePrefs::Open(files, log, "");
  EXPECT_EQ(again->GetLong("Cash", 0), 1234567);
  EXPECT_EQ(again->GetInt("Bet", 5), 5);
}

TEST(SecurePrefsTest, ConfiguredKeyIsUsedInsteadOfAKeyFile) {
  TempFolder folder;
  RecordingLog log;
  PosixFiles files(folder.path());
  SecurePrefs::Open(files, log, kKeyA)->SetInt("Speed", 2);
  EXPECT_FALSE(folder.Has(SecurePrefs::kKeyFileName));
  EXPECT_EQ(SecurePrefs::Open(files, log, kKeyA)->GetInt("Speed", 4), 2);
  EXPECT_EQ(SecurePrefs::Open(files, log, kKeyB)->GetInt("Speed", 4), 4);
  EXPECT_EQ(SecurePrefs::Open(files, log, "")->GetInt("Speed", 4), 4);
  for (const std::string& line : log.lines) EXPECT_EQ(line.find(kKeyA), std::string::npos);
}

TEST(SecurePrefsTest, MalformedKeySettingFallsBackToTheKeyFile) {
  for (const std::string& setting : {std::string("not hex"), std::string(kKeyA).substr(1),
                                     std::string(kKeyA) + "00", std::string(kKeyA) + " "}) {
    TempFolder folder;
    RecordingLog log;
    PosixFiles files(folder.path());
    SecurePrefs::Open(files, log, setting)->SetInt("Hand", 10);
    ASSERT_EQ(log.lines.size(), 1u) << setting;
    EXPECT_EQ(log.lines[0].find(setting), std::string::npos);
    EXPECT_TRUE(folder.Has(SecurePrefs::kKeyFileName));
    EXPECT_EQ(SecurePrefs::Open(files, log, "")->GetInt("Hand", 7), 10);
  }
}

TEST(SecurePrefsTest, TamperedEntriesReadAsMissingAndTheRestSurvive) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Bet", "bet 3"},
      {"Hand", "hand 25"},
      {"Denom", "denom 100"},
      {"Prices", "$ 1.99|$ 4.99"},
      {"BonusTime", "2026-12-23T15:21:15Z"}};

  // Which line of the file holds which key: each store adds exactly one line.
  struct Fixture {
    TempFolder folder;
    std::map<std::string, std::size_t> line_of;  // key -> index in the file's lines
    std::vector<std::string> lines;
  };
  auto make = [&](Fixture& f) {
    PosixFiles files(f.folder.path());
    RecordingLog log;
    auto prefs = SecurePrefs::Open(files, log, kKeyA);
    std::vector<std::string> before;
    std::map<std::string, std::string> entry_of;
    for (const auto& [key, value] : values) {
      prefs->SetString(key, value);
      for (const std::string& line : Lines(f.folder.Read(SecurePrefs::kFileName))) {
        if (std::find(before.begin(), before.end(), line) == before.end()) entry_of[key] = line;
      }
      before = Lines(f.folder.Read(SecurePrefs::kFileName));
    }
    f.lines = before;
    for (const auto& [key, line] : entry_of) {
      f.line_of[key] = std::find(f.lines.begin(), f.lines.end(), line) - f.lines.begin();
    }
  };

  struct Case {
    const char* what;
    std::function<std::string(Fixture&)> edit;  // returns the new file text
    std::vector<std::string> missing;
    bool loses_last_line;  // the key stored on the file's last line is missing too
    std::size_t log_lines;
    bool malformed = false;  // lines that are no entry: the file is kept aside, as it was
  };
  const std::vector<Case> cases = {
      {"byte flipped in a value",
       [](Fixture& f) {
         std::string& line = f.lines[f.line_of["Hand"]];
         char& c = line[line.size() - 10];
         c = c == '0' ? '1' : '0';
         return Join(f.lines);
       },
       {"Hand"},
       false,
       1},
      {"values swapped between keys",
       [](Fixture& f) {
         // A line is 64 hex digits of the hashed name, a space, then the sealed value.
         std::string& a = f.lines[f.line_of["Bet"]];
         std::string& b = f.lines[f.line_of["Denom"]];
         const std::string a_value = a.substr(65);
         a = a.substr(0, 65) + b.substr(65);
         b = b.substr(0, 65) + a_value;
         return Join(f.lines);
       },
       {"Bet", "Denom"},
       false,
       2},
      // Torn (the writer ends every line with its break): kept aside like a malformed line.
      {"truncated inside the last value",
       [](Fixture& f) {
         const std::string text = Join(f.lines);
         return text.substr(0, text.size() - 7);
       },
       {},
       true,
       1,
       true},
      {"truncated inside the last name",
       [](Fixture& f) {
         const std::string text = Join(f.lines);
         return text.substr(0, text.size() - f.lines.back().size() - 1 + 20);
       },
       {},
       true,
       1,
       true},
      {"garbage line added",
       [](Fixture& f) { return Join(f.lines) + "zz not an entry\n\n"; },
       {},
       false,
       1,
       true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    make(f);
    ASSERT_EQ(f.line_of.size(), values.size());
    std::vector<std::string> missing = c.missing;
    for (const auto& [key, index] : f.line_of) {
      if (c.loses_last_line && index == f.lines.size() - 1) missing.push_back(key);
    }
    const std::string edited = c.edit(f);
    f.folder.Write(SecurePrefs::kFileName, edited);

    PosixFiles files(f.folder.path());
    RecordingLog log;
    auto prefs = SecurePrefs::Open(files, log, kKeyA);
    const std::string aside = std::string(SecurePrefs::kFileName) + ".bad-1";
    EXPECT_EQ(f.folder.Has(aside), c.malformed);
    if (c.malformed) {
      EXPECT_EQ(f.folder.Read(aside), edited) << "kept as it was";
      EXPECT_NE(log.All().find("kept as " + aside), std::string::npos) << log.All();
      // The entries that read are in the new file, which reads without a word.
      RecordingLog again;
      auto reopened = SecurePrefs::Open(files, again, kKeyA);
      EXPECT_EQ(reopened->GetString("Prices", ""), "$ 1.99|$ 4.99") << again.All();
      EXPECT_TRUE(again.lines.empty()) << again.All();
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [key, value] : values) {
        const bool lost = std::find(missing.begin(), missing.end(), key) != missing.end();
        EXPECT_EQ(prefs->GetString(key, "default"), lost ? "default" : value) << key;
      }
    }
    // One line per damage, however often the entry is read, and nothing secret in it.
    EXPECT_EQ(log.lines.size(), c.log_lines) << log.All();
    for (const auto& [key, value] : values) {
      EXPECT_EQ(log.All().find(value), std::string::npos) << log.All();
    }
    EXPECT_EQ(log.All().find(kKeyA), std::string::npos);

    // Storing again mends the entry.
    if (!missing.empty()) {
      prefs->SetString(missing[0], "mended");
      EXPECT_EQ(SecurePrefs::Open(files, log, kKeyA)->GetString(missing[0], ""), "mended");
    }
  }
}

TEST(SecurePrefsTest, DamagedKeyFileIsKeptAsideAndReplaced) {
  TempFolder folder;
  RecordingLog log;
  PosixFiles files(folder.path());
  SecurePrefs::Open(files, log, "")->SetInt("Bet", 2);
  folder.Write(SecurePrefs::kKeyFileName, "short");
  auto prefs = SecurePrefs::Open(files, log, "");
  EXPECT_EQ(prefs->GetInt("Bet", 5), 5);
  EXPECT_EQ(folder.Read(std::string(SecurePrefs::kKeyFileName) + ".bad-1"), "short");
  EXPECT_EQ(folder.Read(SecurePrefs::kKeyFileName).size(), 32u);
  prefs->SetInt("Bet", 4);
  EXPECT_EQ(SecurePrefs::Open(files, log, "")->GetInt("Bet", 5), 4);
}

TEST(SecurePrefsTest, UnwritableFolderKeepsValuesForTheRunOnly) {
  TempFolder folder;
  RecordingLog log;
  PosixFiles posix(folder.path());
  testing_support::FaultyFiles files(posix, 1, testing_support::FaultyFiles::Mode::kCrash);
  auto prefs = SecurePrefs::Open(files, log, "");
  EXPECT_EQ(log.lines.size(), 1u) << log.All();
  prefs->SetInt("Bet", 2);
  EXPECT_EQ(prefs->GetInt("Bet", 5), 2);
  EXPECT_EQ(SecurePrefs::Open(posix, log, "")->GetInt("Bet", 5), 5);

  // A key that is available but a store file that cannot be written: one line per failed write.
  RecordingLog write_log;
  testing_support::FaultyFiles failing(posix, 1, testing_support::FaultyFiles::Mode::kCrash);
  auto keyed = SecurePrefs::Open(failing, write_log, kKeyA);
  keyed->SetInt("Bet", 3);
  EXPECT_EQ(keyed->GetInt("Bet", 5), 3);
  EXPECT_EQ(write_log.lines.size(), 1u) << write_log.All();
}

// A frame's stores in one batch, with another file saved amid them: the preferences are written
// once before that file and once at the end, and a kill at any step leaves the folder in a state
// the stores written one by one also leave it in.
TEST(SecurePrefsTest, BatchWritesLessAndAKillLeavesOnlyStatesOfTheSingleWrites) {
  using Mode = testing_support::FaultyFiles::Mode;
  RecordingLog log;  // the failed writes after a kill
  const auto play = [&log](Files& files, bool batched) {
    auto prefs = SecurePrefs::Open(files, log, kKeyA);
    FilesAfterPrefs ordered(files, *prefs);
    std::optional<SecurePrefs::Batch> batch;
    if (batched) batch.emplace(*prefs);
    prefs->SetInt("A", 1);
    prefs->SetInt("B", 2);
    WriteFileAtomically(ordered, "other", std::vector<std::uint8_t>{'1'});
    prefs->SetInt("C", 3);
    prefs->SetInt("D", 4);
  };
  // What a restart finds: each value (0 when missing) and the other file's bytes.
  const auto state = [&log](const TempFolder& folder) {
    PosixFiles files(folder.path());
    auto prefs = SecurePrefs::Open(files, log, kKeyA);
    std::string seen;
    for (const char* key : {"A", "B", "C", "D"}) seen += std::to_string(prefs->GetInt(key, 0));
    return seen + " " + (files.Exists("other") ? folder.Read("other") : "-");
  };
  const auto prefs_writes = [](const testing_support::FaultyFiles& files) {
    return std::count_if(files.trace().begin(), files.trace().end(), [](const std::string& call) {
      return call.rfind("Rename prefs.dat.tmp-", 0) == 0;
    });
  };

  // The states the single writes pass through: each save is one rename.
  std::set<std::string> single_states;
  int single_calls = 0;
  {
    TempFolder folder;
    PosixFiles posix(folder.path());
    testing_support::FaultyFiles files(posix, 0, Mode::kFailOne);
    play(files, false);
    EXPECT_EQ(prefs_writes(files), 4);
    single_calls = files.calls();
    for (int step = 0; step <= single_calls; ++step) {  // 0: never killed
      TempFolder killed;
      PosixFiles killed_posix(killed.path());
      testing_support::FaultyFiles dying(killed_posix, step, Mode::kCrash);
      play(dying, false);
      single_states.insert(state(killed));
    }
  }
  EXPECT_EQ(single_states,
            (std::set<std::string>{"0000 -", "1000 -", "1200 -", "1200 1", "1230 1", "1234 1"}));

  TempFolder folder;
  PosixFiles posix(folder.path());
  testing_support::FaultyFiles files(posix, 0, Mode::kFailOne);
  play(files, true);
  EXPECT_EQ(prefs_writes(files), 2) << "once before the other file, once at the batch's end";
  EXPECT_EQ(state(folder), "1234 1");
  EXPECT_LT(files.calls(), single_calls);
  for (int step = 1; step <= files.calls(); ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    TempFolder killed;
    PosixFiles killed_posix(killed.path());
    testing_support::FaultyFiles dying(killed_posix, step, Mode::kCrash);
    play(dying, true);
    EXPECT_TRUE(single_states.contains(state(killed))) << state(killed);
  }
}

}  // namespace
}  // namespace platform
