// The atomic write over the file primitives, and PosixFiles on a real folder.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
  EXPECT_EQ(files.trace(),
            (std::vector<std::string>{"Create data.bin.tmp", "Write", "Sync", "Close",
                                      "Rename data.bin.tmp data.bin", "SyncFolder"}));
  EXPECT_EQ(folder.Read("data.bin"), "new content");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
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

}  // namespace
}  // namespace platform
