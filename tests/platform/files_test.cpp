// The atomic write over the file primitives, and PosixFiles on a real folder.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/faulty_files.h"
#include "platform/posix_files.h"
#include "platform/temp_folder.h"

namespace platform {
namespace {

using testing_support::FaultyFiles;
using testing_support::TempFolder;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST(WriteFileAtomicallyTest, WritesThroughATemporaryFileInOrder) {
  TempFolder folder;
  PosixFiles posix(folder.path());
  FaultyFiles files(posix, 0, FaultyFiles::Mode::kFailOne);
  ASSERT_TRUE(WriteFileAtomically(files, "data.bin", Bytes("new content")));
  ASSERT_EQ(files.trace().size(), 6u);
  const std::string temporary = files.trace()[0].substr(std::string("Create ").size());
  EXPECT_TRUE(temporary.starts_with("data.bin.tmp-") && IsTemporaryName(temporary)) << temporary;
  EXPECT_EQ(files.trace(),
            (std::vector<std::string>{"Create " + temporary, "Write", "Sync", "Close",
                                      "Rename " + temporary + " data.bin", "SyncFolder"}));
  EXPECT_EQ(folder.Read("data.bin"), "new content");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});

  // Every write has a temporary name of its own.
  ASSERT_TRUE(WriteFileAtomically(files, "data.bin", Bytes("newer")));
  EXPECT_NE(files.trace()[6], "Create " + temporary);
}

TEST(WriteFileAtomicallyTest, AFailedStepLeavesTheOldFileAndNoTemporary) {
  // Steps: 1 Create, 2 Write, 3 Sync, 4 Close, 5 Rename, 6 SyncFolder.
  for (int step = 1; step <= 6; ++step) {
    for (FaultyFiles::Mode mode : {FaultyFiles::Mode::kFailOne, FaultyFiles::Mode::kCrash}) {
      SCOPED_TRACE("step " + std::to_string(step) +
                   (mode == FaultyFiles::Mode::kCrash ? " crash" : " fail"));
      TempFolder folder;
      folder.Write("data.bin", "old content");
      PosixFiles posix(folder.path());
      FaultyFiles files(posix, step, mode);
      EXPECT_FALSE(WriteFileAtomically(files, "data.bin", Bytes("new content")));
      // Only a failed folder sync comes after the rename: the new file is then in place.
      EXPECT_EQ(folder.Read("data.bin"), step == 6 ? "new content" : "old content");
      if (mode == FaultyFiles::Mode::kFailOne) {
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
      }
    }
  }
}

TEST(PosixFilesTest, CreatesOwnerOnlyFolderAndFiles) {
  TempFolder root;
  const std::string nested = root.PathOf("a/b/data");
  PosixFiles files(nested);
  std::string why;
  ASSERT_TRUE(files.Usable(&why)) << why;
  EXPECT_EQ(ModeOf(nested), 0700u);
  EXPECT_EQ(files.PathOf("x.dat"), nested + "/x.dat");

  // An earlier file with a wider mode is replaced by an owner-only one.
  root.Write("a/b/data/cash.dat", "old");
  ::chmod(root.PathOf("a/b/data/cash.dat").c_str(), 0644);
  ASSERT_TRUE(WriteFileAtomically(files, "cash.dat", Bytes("new")));
  EXPECT_EQ(ModeOf(root.PathOf("a/b/data/cash.dat")), 0600u);
  EXPECT_TRUE(files.Exists("cash.dat"));
  EXPECT_EQ(files.ReadAll("cash.dat"), Bytes("new"));
  EXPECT_FALSE(files.Exists("missing.dat"));
  EXPECT_FALSE(files.ReadAll("missing.dat").has_value());
  EXPECT_TRUE(files.Remove("cash.dat"));
  EXPECT_FALSE(files.Exists("cash.dat"));
}

TEST(PosixFilesTest, RejectsNamesThatLeaveTheFolder) {
  TempFolder root;
  root.Write("outside.dat", "secret");
  PosixFiles files(root.PathOf("data"));
  const std::string names[] = {"",     "../outside.dat",      "..", "sub/file", "/etc/passwd",
                               "a..b", std::string("a\0b", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.Create(name).has_value());
    EXPECT_FALSE(files.ReadAll(name).has_value());
    EXPECT_FALSE(files.Exists(name));
    EXPECT_FALSE(files.Remove(name));
    EXPECT_FALSE(files.Rename(name, "x"));
    EXPECT_FALSE(files.Rename("x", name));
  }
  EXPECT_EQ(root.Read("outside.dat"), "secret");
}

TEST(PosixFilesTest, UnusableFolderIsReportedInOneLine) {
  TempFolder root;
  root.Write("plain-file", "x");
  PosixFiles files(root.PathOf("plain-file/data"));
  std::string why;
  EXPECT_FALSE(files.Usable(&why));
  EXPECT_NE(why.find(root.PathOf("plain-file/data")), std::string::npos) << why;
  EXPECT_EQ(why.find('\n'), std::string::npos);
  EXPECT_FALSE(WriteFileAtomically(files, "cash.dat", Bytes("new")));
}

// A file outside the data folder that planted links point at.
struct Victim {
  explicit Victim(const TempFolder& root) : path(root.PathOf("victim")) {
    root.Write("victim", "precious");
    ::chmod(path.c_str(), 0644);
  }
  void Plant(const TempFolder& folder, const std::string& name) const {
    ASSERT_EQ(::symlink(path.c_str(), folder.PathOf(name).c_str()), 0) << name;
  }
  void ExpectUntouched(const TempFolder& root) const {
    EXPECT_EQ(root.Read("victim"), "precious");
    EXPECT_EQ(ModeOf(path), 0644u);
  }
  std::string path;
};

TEST(PosixFilesTest, PlantedLinksAreNeverWrittenThrough) {
  TempFolder root;
  TempFolder folder;
  const Victim victim(root);
  // The names the probe and the temporary files of the data folder's three files used to have.
  for (const char* name : {".write-probe", "data.bin.tmp", "prefs.dat.tmp", "prefs.key.tmp",
                           "playerinfolong.dat.tmp"}) {
    victim.Plant(folder, name);
  }
  PosixFiles files(folder.path());
  std::string why;
  EXPECT_TRUE(files.Usable(&why)) << why;
  EXPECT_TRUE(WriteFileAtomically(files, "data.bin", Bytes("new")));
  EXPECT_EQ(folder.Read("data.bin"), "new");
  victim.ExpectUntouched(root);

  // Create never opens a taken name, link or file.
  victim.Plant(folder, "link");
  folder.Write("plain", "kept");
  for (const char* name : {"link", "plain"}) {
    SCOPED_TRACE(name);
    const std::optional<Files::Handle> handle = files.Create(name);
    EXPECT_FALSE(handle.has_value());
    if (handle) files.Close(*handle);
  }
  EXPECT_EQ(folder.Read("plain"), "kept");
  victim.ExpectUntouched(root);

  // A link at the target itself is replaced by the new file, not written through.
  EXPECT_TRUE(WriteFileAtomically(files, "link", Bytes("new")));
  EXPECT_FALSE(std::filesystem::is_symlink(folder.PathOf("link")));
  victim.ExpectUntouched(root);
}

TEST(PosixFilesTest, AppendingNeverGoesThroughALink) {
  TempFolder root;
  TempFolder folder;
  const Victim victim(root);
  victim.Plant(folder, "quintaro.log");
  ASSERT_EQ(::mkfifo(folder.PathOf("fifo.log").c_str(), 0600), 0);
  PosixFiles files(folder.path());
  EXPECT_FALSE(files.OpenForAppend("quintaro.log").has_value());
  EXPECT_FALSE(files.OpenForAppend("fifo.log").has_value());
  victim.ExpectUntouched(root);

  folder.Write("own.log", "first\n");
  const std::optional<int> fd = files.OpenForAppend("own.log");
  ASSERT_TRUE(fd.has_value());
  EXPECT_EQ(::write(*fd, "second\n", 7), 7);
  ::close(*fd);
  EXPECT_EQ(folder.Read("own.log"), "first\nsecond\n");
}

TEST(PosixFilesTest, FilesStayInTheFolderOpenedAtTheStartWhenItsPathIsSwapped) {
  TempFolder root;
  const std::string data = root.PathOf("data");
  PosixFiles files(data);
  std::string why;
  ASSERT_TRUE(files.Usable(&why)) << why;
  ASSERT_TRUE(WriteFileAtomically(files, "data.bin", Bytes("first")));
  // The folder moves away and a link to another folder takes its path.
  std::filesystem::rename(data, root.PathOf("moved"));
  std::filesystem::create_directory(root.PathOf("elsewhere"));
  std::filesystem::create_directory_symlink(root.PathOf("elsewhere"), data);

  EXPECT_EQ(files.ReadAll("data.bin"), Bytes("first"));
  EXPECT_TRUE(WriteFileAtomically(files, "data.bin", Bytes("second")));
  EXPECT_EQ(root.Read("moved/data.bin"), "second");
  EXPECT_TRUE(std::filesystem::is_empty(root.PathOf("elsewhere")));
}

TEST(PosixFilesTest, ReadAllRefusesWhatIsNotARegularFile) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.PathOf("fifo").c_str(), 0600), 0);          // would wait for a writer
  ASSERT_EQ(::symlink("/dev/zero", folder.PathOf("zero").c_str()), 0);  // endless
  std::filesystem::create_directory(folder.PathOf("folder"));
  folder.Write("target", "regular");
  ASSERT_EQ(::symlink(folder.PathOf("target").c_str(), folder.PathOf("link").c_str()), 0);
  PosixFiles files(folder.path());
  for (const char* name : {"fifo", "zero", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(files.Exists(name));
    EXPECT_FALSE(files.ReadAll(name).has_value());
  }
  // Reads refuse a link as writes do: a link planted in the folder cannot make the game read a
  // balance from elsewhere. Not a read failure of a file that is there (nothing to retry).
  EXPECT_TRUE(files.Exists("link"));
  EXPECT_FALSE(files.ReadAll("link").has_value());
  EXPECT_FALSE(files.LastReadFailed());
}

TEST(PosixFilesTest, ReadAllStopsAtTheCapOfTheFile) {
  TempFolder folder;
  // A sparse file far over the default cap: refused without being read.
  const int fd = ::open(folder.PathOf("huge").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 64 << 20), 0);
  ::close(fd);
  folder.Write("ten", "0123456789");
  PosixFiles files(folder.path());
  EXPECT_FALSE(files.ReadAll("huge").has_value());
  EXPECT_EQ(files.ReadAll("ten", 10), Bytes("0123456789"));
  EXPECT_FALSE(files.ReadAll("ten", 9).has_value());

  EXPECT_FALSE(ReadRegularFile(folder.PathOf("ten"), 9, nullptr).has_value());
  std::string why;
  EXPECT_FALSE(ReadRegularFile(folder.PathOf("huge"), 1024, &why).has_value());
  EXPECT_EQ(why, "larger than 1024 bytes");
  EXPECT_EQ(ReadRegularFile(folder.PathOf("ten"), 10, nullptr), Bytes("0123456789"));
}

TEST(PosixFilesTest, OneHolderOfTheFolderLockAtATime) {
  TempFolder folder;
  // A temporary left by a crash, and files that only look alike.
  const std::string leftover = "prefs.dat.tmp-0123456789abcdef";
  folder.Write(leftover, "torn");
  for (const char* kept : {"prefs.dat", "prefs.dat.tmp-short", "notes.tmp-0123456789abcdeg"}) {
    folder.Write(kept, "kept");
  }
  {
    PosixFiles first(folder.path());
    ASSERT_EQ(first.LockFolder(), PosixFiles::Lock::kHeld);
    EXPECT_FALSE(folder.Has(leftover));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"notes.tmp-0123456789abcdeg", "prefs.dat",
                                                        "prefs.dat.tmp-short"}));
    folder.Write(leftover, "the running game's write in progress");
    PosixFiles second(folder.path());
    EXPECT_EQ(second.LockFolder(), PosixFiles::Lock::kBusy);
    EXPECT_TRUE(folder.Has(leftover)) << "a refused holder removes nothing";
  }
  PosixFiles after(folder.path());
  EXPECT_EQ(after.LockFolder(), PosixFiles::Lock::kHeld) << "released with its holder";
}

TEST(KeepAsideTest, RenamesToTheFirstFreeNumber) {
  TempFolder folder;
  PosixFiles files(folder.path());
  folder.Write("cash.dat", "first");
  EXPECT_EQ(KeepAside(files, "cash.dat"), "cash.dat.bad-1");
  folder.Write("cash.dat", "second");
  EXPECT_EQ(KeepAside(files, "cash.dat"), "cash.dat.bad-2");
  EXPECT_EQ(folder.Read("cash.dat.bad-1"), "first");
  EXPECT_EQ(folder.Read("cash.dat.bad-2"), "second");
  EXPECT_FALSE(folder.Has("cash.dat"));
  EXPECT_FALSE(KeepAside(files, "cash.dat").has_value());  // nothing to move
}

// The log lines' account of it: where the file went, or that it stayed where it was.
TEST(KeepAsideTest, NoteSaysWhereTheFileWentOrThatItStayed) {
  TempFolder folder;
  PosixFiles files(folder.path());
  folder.Write("stats.json", "damaged");
  EXPECT_EQ(KeepAsideNote(files, "stats.json"), "kept as " + files.PathOf("stats.json.bad-1"));
  EXPECT_EQ(folder.Read("stats.json.bad-1"), "damaged");
  EXPECT_EQ(KeepAsideNote(files, "stats.json"), "could not move it aside");  // nothing to move
}

}  // namespace
}  // namespace platform
