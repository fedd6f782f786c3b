// The decode queue taken in one result at a time (the sprites decoded ahead): the same files and
// order rules whether threads decode them or the caller does, the preferred ones first, and a
// file that cannot be read handed back like any other.
#include "shell/sprite_decoder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace shell {
namespace {

const std::string kDir = QUINTARO_RESOURCE_DIR;
const std::vector<std::string> kFaces = {"01_01", "01_02", "01_03", "01_04", "01_05", "01_06"};

void Free(DecodedSprite& decoded) {
  SDL_FreeSurface(decoded.surface);
  for (SDL_Surface* half : decoded.halvings) SDL_FreeSurface(half);
}

void AddFaces(DecodeQueue& queue) {
  for (const std::string& face : kFaces)
    queue.AddPacked(kDir + "/Images/Cards/" + face + ".png", 100, 140, face);
}

// Every result taken, checked as decoded (all but the missing file) and freed; the tags in the
// order they came.
std::vector<std::string> Take(DecodeQueue& queue) {
  std::vector<std::string> tags;
  for (auto& [tag, decoded] : queue.TakeDone()) {
    EXPECT_EQ(decoded.surface != nullptr || !decoded.packed.empty(), tag != "missing") << tag;
    tags.push_back(tag);
    Free(decoded);
  }
  return tags;
}

TEST(DecodeQueueTest, WithoutThreadsTheCallerDecodesOneAtATimePreferredFirst) {
  DecodeQueue queue(0, DecodePriority::kBackground);
  AddFaces(queue);
  EXPECT_FALSE(queue.Moving()) << "nothing decodes by itself";
  EXPECT_TRUE(Take(queue).empty());
  ASSERT_TRUE(queue.Prefer("01_06"));
  ASSERT_TRUE(queue.Prefer("01_04"));
  EXPECT_TRUE(queue.Prefer("01_06")) << "already preferred: it keeps its place";
  EXPECT_EQ(queue.Unstarted(),
            (std::vector<std::string>{"01_06", "01_04", "01_01", "01_02", "01_03", "01_05"}));
  ASSERT_TRUE(queue.RunNext());
  EXPECT_EQ(Take(queue), std::vector<std::string>{"01_06"});
  EXPECT_FALSE(queue.Prefer("01_06")) << "taken: not waiting any more";
  queue.WaitFor("01_03");  // not started: decoded now, before the preferred one
  EXPECT_EQ(Take(queue), std::vector<std::string>{"01_03"});
  ASSERT_TRUE(queue.RunNext());
  EXPECT_EQ(Take(queue), std::vector<std::string>{"01_04"});
  queue.WaitAll();
  EXPECT_EQ(Take(queue), (std::vector<std::string>{"01_01", "01_02", "01_05"}));
  EXPECT_FALSE(queue.RunNext());

  // Emptied by the last take, the queue starts again.
  queue.AddPacked(kDir + "/Images/Cards/01_01.png", 100, 140, "again");
  queue.WaitAll();
  EXPECT_EQ(Take(queue), std::vector<std::string>{"again"});
}

TEST(DecodeQueueTest, EachFileComesBackOnceHoweverManyDecodeIt) {
  for (const std::size_t threads : {0u, 1u, 2u}) {
    SCOPED_TRACE(threads);
    DecodeQueue queue(threads, DecodePriority::kBackground);
    AddFaces(queue);
    queue.AddPacked(kDir + "/Images/Cards/no_such_face.png", 100, 140, "missing");
    queue.Prefer("01_05");
    queue.WaitFor("01_05");
    std::vector<std::string> tags = Take(queue);
    EXPECT_NE(std::find(tags.begin(), tags.end(), "01_05"), tags.end()) << "waited for";
    // The caller takes its share beside the threads.
    while (queue.RunNext()) {
      for (const std::string& tag : Take(queue)) tags.push_back(tag);
    }
    queue.WaitAll();
    EXPECT_FALSE(queue.Moving());
    for (const std::string& tag : Take(queue)) tags.push_back(tag);
    EXPECT_EQ(tags.size(), kFaces.size() + 1);
    std::set<std::string> unique(tags.begin(), tags.end());
    EXPECT_EQ(unique.size(), tags.size()) << "none twice";
    EXPECT_TRUE(unique.contains("missing")) << "an unreadable file is handed back too";
    EXPECT_TRUE(queue.TakeDone().empty());
  }
}

}  // namespace
}  // namespace shell
