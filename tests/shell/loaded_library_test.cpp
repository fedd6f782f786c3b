// A library opened while the game runs: its functions are the ones the dynamic linker gives the
// program, and a library or a function that is not there is named in the error.
#include "shell/loaded_library.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace shell {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

TEST(LoadedLibraryTest, FindsTheLinkedFunctionsUntilOneIsMissing) {
  LoadedLibrary sdl("libSDL2-2.0.so.0");  // the one this test program links
  decltype(&SDL_GetTicks) ticks = nullptr;
  sdl.Find("SDL_GetTicks", ticks);
  EXPECT_EQ(ticks, &SDL_GetTicks);
  EXPECT_EQ(sdl.error(), "");

  decltype(&SDL_GetTicks) missing = &SDL_GetTicks, after = &SDL_GetTicks;
  sdl.Find("SDL_NoSuchFunction", missing);
  sdl.Find("SDL_GetTicks", after);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(after, nullptr);  // the table is not used once one is missing
  EXPECT_EQ(sdl.error(), "libSDL2-2.0.so.0 lacks a function the game uses: SDL_NoSuchFunction");
}

TEST(LoadedLibraryTest, ALibraryThatIsNotThereIsNamedWithTheReason) {
  LoadedLibrary absent("libquintaro-absent.so.0");
  decltype(&SDL_GetTicks) ticks = &SDL_GetTicks;
  absent.Find("SDL_GetTicks", ticks);
  EXPECT_EQ(ticks, nullptr);
  EXPECT_THAT(absent.error(), AllOf(HasSubstr("libquintaro-absent.so.0"),
                                    HasSubstr("cannot open shared object file")));
}

}  // namespace
}  // namespace shell
