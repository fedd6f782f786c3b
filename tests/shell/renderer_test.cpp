// The renderer on a software target: clipping, nine-slice, missing resources, skipped unchanged
// frames, work off the frame and the text texture cache. The list's and the layout's own rules,
// without SDL: tests/toolkit/draw_list_test.cpp and text_layout_test.cpp.
#include "shell/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/table_fixture.h"
#include "screens/table_view.h"
#include "shell/sdl_fixture.h"
#include "toolkit/input.h"
#include "toolkit/makers.h"

namespace shell {

void PrintTo(const toolkit::PixelRect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

namespace {

using testing::Offscreen;
using toolkit::Color;
using toolkit::Vec2;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class RendererTest : public ::testing::Test, public testing::SceneFixture {
 protected:
  // 320 x 568: half a pixel per virtual unit, no bars.
  Offscreen out{320, 568};
  Renderer& renderer() { return out.renderer(); }
  bool Draw(const toolkit::Element* pressed = nullptr) { return renderer().Draw(scene, pressed); }
  std::vector<toolkit::DrawCommand> List(const toolkit::Element* pressed = nullptr) {
    std::vector<toolkit::DrawCommand> list;
    renderer().BuildDrawList(scene, pressed, list);
    return list;
  }
  // A large dialog frame and eight labels fitted to their boxes (best fit tries several font
  // sizes): more than a frame makes itself. Its first label is children()[1].
  toolkit::Element& AddDialog(const std::string& name) {
    toolkit::Element& dialog = root().AddChild(name);
    toolkit::Image(dialog, "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, {600, 700});
    toolkit::TextStyle fitted = Style(60);
    fitted.best_fit = true;
    for (int i = 0; i < 8; ++i) {
      toolkit::Text(dialog, "LABEL " + std::to_string(i), fitted, {0, 300.0f - 80 * i}, {400, 70});
    }
    return dialog;
  }
  toolkit::TextStyle Style(float size = 40, toolkit::Align align = toolkit::Align::kCenter) {
    toolkit::TextStyle style;
    style.font = "Fonts/Roboto-Bold";
    style.size = size;
    style.align = align;
    style.color = {1, 1, 1, 1};
    return style;
  }
};

TEST_F(RendererTest, RotationNarrowsScaleStretchesAndInactiveSubtreesAreSkipped) {
  toolkit::Element& turned = toolkit::Panel(root(), {0, 0}, {200, 100}, kRed);
  turned.rotation_y = 60;  // cos 60 = 0.5
  toolkit::Element& stretched = toolkit::Panel(root(), {0, 300}, {200, 100}, kBlue);
  stretched.scale = {2, 0.5f};
  toolkit::Element& hidden = root().AddChild("Hidden");
  hidden.active = false;
  toolkit::Panel(hidden, {0, -300}, {100, 100}, kRed);

  const auto list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].target, (toolkit::PixelRect{135, 259, 50, 50}));
  EXPECT_EQ(list[1].target, (toolkit::PixelRect{60, 122, 200, 25}));
}

TEST_F(RendererTest, ATurnedCardInAScaledHandIsDrawnWhereItsTapsLand) {
  toolkit::Element& hand = root().AddChild("Hand");
  hand.position = {-60, 40};
  hand.scale = {0.72f, 0.72f};
  toolkit::Element& card = toolkit::Panel(hand, {125, -30}, {160, 220}, kRed);
  card.rotation_y = 50;
  const auto list = List();
  ASSERT_EQ(list.size(), 1u);
  const toolkit::PixelRect drawn = list[0].target;
  const toolkit::Viewport viewport = renderer().viewport();
  EXPECT_EQ(drawn, viewport.ToPixels(card.ScreenRect())) << "one transform for both";
  // Pixel centres one and a half pixels inside and outside the drawn edges.
  const toolkit::InputRouter input(scene);
  auto hit = [&](float px, float py) { return input.HitTest(viewport.ToVirtual(px, py)); };
  const float x0 = static_cast<float>(drawn.x), x1 = static_cast<float>(drawn.x + drawn.w);
  const float y0 = static_cast<float>(drawn.y), y1 = static_cast<float>(drawn.y + drawn.h);
  EXPECT_EQ(hit(x0 + 1.5f, y0 + 1.5f), &card);
  EXPECT_EQ(hit(x1 - 1.5f, y1 - 1.5f), &card);
  EXPECT_EQ(hit(x0 - 1.5f, (y0 + y1) / 2), nullptr);
  EXPECT_EQ(hit(x1 + 1.5f, (y0 + y1) / 2), nullptr);
  EXPECT_EQ(hit((x0 + x1) / 2, y0 - 1.5f), nullptr);
  EXPECT_EQ(hit((x0 + x1) / 2, y1 + 1.5f), nullptr);
}

TEST_F(RendererTest, ClipsChildrenToTheirMaskedParent) {
  toolkit::Element& mask = root().AddChild("Mask");
  mask.size = {200, 200};
  mask.clips_children = true;
  mask.image.emplace().drawn = false;
  toolkit::Element& inner = root().AddChild("Inner");  // a nested mask narrows the clip further
  inner.size = {100, 400};
  inner.clips_children = true;
  toolkit::Panel(mask, {0, 0}, {600, 600}, kRed);

  ASSERT_TRUE(Draw());
  EXPECT_EQ(out.Pixel(160, 284), 0xff0000u);
  EXPECT_EQ(out.Pixel(160 + 49, 284 - 49), 0xff0000u);  // inside the 100 x 100 pixel mask
  EXPECT_EQ(out.Pixel(160 + 51, 284), 0x000000u);       // outside it: clipped
  EXPECT_EQ(out.Pixel(160, 284 - 51), 0x000000u);
}

TEST_F(RendererTest, SlicedImageKeepsItsCornersAndStretchesItsMiddle) {
  const toolkit::SpriteInfo* info = sprites.Find("Images/bt_green");
  ASSERT_NE(info, nullptr);
  ASSERT_GE(info->border_left * 0.5f, 6) << "the check below looks at a 6-pixel corner";
  ASSERT_GE(info->border_top * 0.5f, 6);
  // The same sliced sprite at two widths, and stretched for contrast; rectangles at x = 0..100
  // (output 0..50) in three rows.
  toolkit::Button(root(), "Images/bt_green", {-270, 400}, {100, 100}, [] {});
  toolkit::Button(root(), "Images/bt_green", {-170, 200}, {300, 100}, [] {});
  toolkit::Image(root(), "Images/bt_green", toolkit::ImageMode::kStretched, {-170, 0}, {300, 100});
  ASSERT_TRUE(Draw());
  // Each image's commands tile its rectangle exactly.
  const toolkit::PixelRect rects[] = {{0, 59, 50, 50}, {0, 159, 150, 50}, {0, 259, 150, 50}};
  for (const toolkit::PixelRect& rect : rects) {
    long long area = 0;
    for (const toolkit::DrawCommand& c : renderer().last_drawn()) {
      if (c.target.Intersect(rect).Empty()) continue;
      EXPECT_EQ(c.target.Intersect(rect), c.target);
      area += static_cast<long long>(c.target.w) * c.target.h;
    }
    EXPECT_EQ(area, static_cast<long long>(rect.w) * rect.h);
  }
  int same_corner = 0, same_stretched = 0;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      same_corner += out.Pixel(x, 59 + y) == out.Pixel(x, 159 + y);
      same_stretched += out.Pixel(x, 59 + y) == out.Pixel(x, 259 + y);
      EXPECT_EQ(out.Pixel(149 - x, 159 + y), out.Pixel(49 - x, 59 + y)) << "right corner";
    }
  }
  EXPECT_EQ(same_corner, 36) << "corners keep their pixels whatever the width";
  EXPECT_LT(same_stretched, 36) << "a stretched image squeezes its corners";
}

TEST_F(RendererTest, AnImageZoomedFarPastTheScreenKeepsItsTextureBounded) {
  toolkit::Element& zoomed =
      toolkit::Image(root(), "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, {500, 500});
  zoomed.scale = {40, 40};  // 10000 x 10000 output pixels
  const auto list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].target.w, 10000);
  EXPECT_LE(static_cast<long long>(list[0].source.w) * list[0].source.h, 2048LL * 2048);
  EXPECT_GT(list[0].source.w, 1500);
}

TEST_F(RendererTest, ImageOutlineCopiesLieUnderTheImage) {
  toolkit::Element& board = toolkit::Panel(root(), {0, 0}, {200, 100}, kBlue);
  board.image->outline = Color{1, 1, 0, 1};
  board.image->outline_offset = {4, -4};  // 2 pixels at half a pixel per unit
  const auto list = List();
  ASSERT_EQ(list.size(), 5u);
  const toolkit::PixelRect main{110, 259, 100, 50};
  EXPECT_EQ(list[4].target, main);
  EXPECT_EQ(list[4].b, 255);
  std::vector<std::pair<int, int>> offsets;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i].r, 255);
    EXPECT_EQ(list[i].b, 0);
    offsets.emplace_back(list[i].target.x - main.x, list[i].target.y - main.y);
  }
  std::sort(offsets.begin(), offsets.end());
  EXPECT_EQ(offsets, (std::vector<std::pair<int, int>>{{-2, -2}, {-2, 2}, {2, -2}, {2, 2}}));
}

TEST_F(RendererTest, MissingSpriteAndFontLogOnceAndDrawNothing) {
  toolkit::Image(root(), "Images/no_such_sprite", toolkit::ImageMode::kSliced, {0, 0}, {200, 200});
  toolkit::TextStyle style = Style();
  style.font = "Fonts/No-Such-Font";
  toolkit::Text(root(), "HELLO", style, {0, 300}, {400, 100});
  toolkit::Panel(root(), {0, -400}, {100, 100}, kBlue);  // still drawn
  for (int frame = 0; frame < 5; ++frame) {
    renderer().Invalidate();
    Draw();
  }
  EXPECT_EQ(log.Count("Images/no_such_sprite"), 1);
  EXPECT_EQ(log.Count("Fonts/No-Such-Font"), 1);
  ASSERT_EQ(renderer().last_drawn().size(), 1u);
  EXPECT_EQ(out.Pixel(160, 284), 0x000000u);
  EXPECT_EQ(out.Pixel(160, 284 + 200), 0x0000ffu);
}

TEST_F(RendererTest, UnchangedFrameDrawsNothingAndAChangeRedraws) {
  toolkit::Element& panel = toolkit::Panel(root(), {0, 0}, {640, 1136}, kRed);
  toolkit::Element& button =
      toolkit::Button(root(), "Images/bt_green", {0, -300}, {300, 100}, [] {});
  toolkit::Label(button, "DEAL", Style(), {300, 100});

  ASSERT_TRUE(Draw());
  const long long calls = renderer().stats().draw_calls;
  EXPECT_GT(calls, 2);
  out.Fill(0x00ff00);  // anything drawn from now on would overwrite this
  EXPECT_FALSE(Draw());
  EXPECT_EQ(renderer().stats().draw_calls, calls);
  EXPECT_EQ(renderer().stats().frames_skipped, 1);
  EXPECT_EQ(out.Pixel(5, 5), 0x00ff00u);

  panel.image->tint = kBlue;
  EXPECT_TRUE(Draw());
  EXPECT_EQ(out.Pixel(5, 5), 0x0000ffu);
  EXPECT_TRUE(Draw(&button)) << "the press tint is a change";
  EXPECT_FALSE(Draw(&button));
  renderer().Invalidate();
  EXPECT_TRUE(Draw(&button)) << "an invalidated output draws again";
}

TEST_F(RendererTest, AChangeRedrawsOnlyWhereTheListChanged) {
  toolkit::Panel(root(), {0, 0}, {640, 1136}, kRed);
  toolkit::Element& chip = toolkit::Panel(root(), {-200, 400}, {40, 40}, kBlue);
  toolkit::Element& far = toolkit::Panel(root(), {200, -400}, {40, 40}, kBlue);
  ASSERT_TRUE(Draw());
  out.Fill(0x00ff00);  // marks every pixel that the next frames leave alone

  chip.image->tint = Color{1, 1, 1, 1};
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().stats().partial_frames, 1);
  EXPECT_EQ(out.Pixel(60, 84), 0xffffffu);    // the chip, redrawn
  EXPECT_EQ(out.Pixel(160, 284), 0x00ff00u);  // elsewhere: untouched

  chip.position = {-100, 400};  // the old place shows what lies beneath again
  far.Destroy();
  scene.FlushDestroyed();
  ASSERT_TRUE(Draw());
  EXPECT_EQ(out.Pixel(60, 84), 0xff0000u);
  EXPECT_EQ(out.Pixel(110, 84), 0xffffffu);
  EXPECT_EQ(out.Pixel(260, 484), 0xff0000u);  // where the destroyed panel was
  EXPECT_EQ(out.Pixel(160, 284), 0x00ff00u);
}

TEST_F(RendererTest, PartialRedrawsMatchAFullRedrawFrameAfterFrame) {
  toolkit::Panel(root(), {0, 0}, {640, 1136}, {0, 0, 0.7f, 1});
  std::vector<toolkit::Element*> things;
  for (int i = 0; i < 6; ++i) {
    const Vec2 at{-200.0f + 80 * static_cast<float>(i), 300 - 100.0f * static_cast<float>(i)};
    things.push_back(&toolkit::Image(root(), "Images/Cards/01_1" + std::to_string(i % 4),
                                     toolkit::ImageMode::kStretched, at, {62, 86}));
    things.push_back(
        &toolkit::Button(root(), "Images/bt_yellow", {at.x, at.y - 60}, {140, 50}, [] {}));
    toolkit::Label(*things.back(), "DEAL", Style(24), {160, 60});
  }
  toolkit::Element& counter = toolkit::Text(root(), "0", Style(50), {0, -450}, {300, 80});
  Offscreen reference(320, 568);
  unsigned seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int frame = 0; frame < 40; ++frame) {
    toolkit::Element& e = *things[static_cast<std::size_t>(next(static_cast<int>(things.size())))];
    switch (next(5)) {
      case 0:
        e.position.x += static_cast<float>(next(61) - 30);
        break;
      case 1:
        e.active = !e.active;
        break;
      case 2:
        e.rotation_y = static_cast<float>(next(90));
        break;
      case 3:
        if (e.image) e.image->tint.a = next(2) ? 1.0f : 0.5f;
        break;
      case 4:
        e.SetAsLastSibling();
        break;
    }
    counter.text->text = std::to_string(frame * 37);
    renderer().Draw(scene, nullptr);
    // What the frame left to the worker (over its share of work on a loaded machine), taken in
    // and drawn as the next frames would: a result may ask for more (a face decoded, then its
    // resampling), and the frame is held until that is in too.
    for (int round = 0; round < 4; ++round) {
      renderer().FinishWork(scene);
      if (renderer().Draw(scene, nullptr)) break;
    }
    // The reference draws everything afresh, its own texts taken in from its worker first: a
    // frame it held for them would leave the last frame's pixels to compare against.
    reference.renderer().Invalidate();
    for (int round = 0; round < 4 && !reference.renderer().Draw(scene, nullptr); ++round) {
      reference.renderer().FinishWork(scene);
    }
    const int differing = out.DifferingPixels(reference);
    ASSERT_EQ(differing, 0) << "frame " << frame;
  }
  EXPECT_GT(renderer().stats().partial_frames, 20);
}

// The deal and the draw of 50 hands change well over a thousand rectangles a frame: drawn
// only where they changed, every frame still equals a full redraw.
TEST(RendererScaleTest, PartialRedrawsMatchAFullRedrawThroughAFiftyHandPlay) {
  testing::StartSdlLibraries();
  auto w = quintaro::testing::AtTable({.hands = 50, .bet = 1, .denom = 1, .cash = 900000000});
  Offscreen partial(640, 1136);
  Offscreen full(640, 1136);
  long long most_changed = 0;
  int partial_frames = 0;
  auto frame = [&](const std::string& phase) {
    w->Frame();
    partial.renderer().Draw(w->scene(), nullptr);
    FrameDrawInfo info = partial.renderer().last_frame();
    // What the frame handed to the worker (new card faces, count-up texts), taken in and drawn
    // as the next frames would: a result may ask for more (a face decoded, then its
    // resampling, later on a busy machine), and the frame is held until that is in too.
    for (int round = 0; round < 4; ++round) {
      partial.renderer().FinishWork(w->scene());
      if (partial.renderer().Draw(w->scene(), nullptr)) {
        info = partial.renderer().last_frame();
        break;
      }
    }
    full.renderer().Invalidate();
    full.renderer().Draw(w->scene(), nullptr);
    if (info.areas > 0) {
      ++partial_frames;
      most_changed = std::max(most_changed, info.changed_rects);
    }
    const int differing = partial.DifferingPixels(full);
    ASSERT_EQ(differing, 0) << phase << " (" << info.changed_rects << " changed rectangles)";
  };
  auto until = [&](int state, const std::string& phase) {
    for (int i = 0; i < 60 * 30 && w->game()._state != state; ++i) {
      frame(phase);
      if (::testing::Test::HasFatalFailure()) return;
    }
  };
  quintaro::Game& g = w->game();
  w->ScriptDeal({quintaro::testing::C(11, 1), quintaro::testing::C(11, 2),
                 quintaro::testing::C(3, 3), quintaro::testing::C(6, 4),
                 quintaro::testing::C(9, 1)});
  ASSERT_TRUE(w->Tap("DealButton"));
  ASSERT_NO_FATAL_FAILURE(until(1, "deal"));
  w->TapElement(g.tableView->cards0[0]->element());
  w->TapElement(g.tableView->cards0[1]->element());
  ASSERT_TRUE(w->Tap("DealButton"));
  ASSERT_NO_FATAL_FAILURE(until(0, "draw"));
  for (int i = 0; i < 30; ++i) ASSERT_NO_FATAL_FAILURE(frame("count-up"));
  EXPECT_GT(most_changed, 1000) << "the play must reach the scale it is meant to check";
  EXPECT_GT(partial_frames, 20);
}

// A window's software renderer queues its drawing until the present; the translucent fills the
// renderer blends into the window's framebuffer itself must still lie over what the list drew
// before them and under what it drew after, frame after frame, as SDL's own fills do.
TEST_F(RendererTest, FillsBlendedIntoAWindowsFramebufferMatchSdlsOwnFrameAfterFrame) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // a window with a framebuffer, no display
  const int started = SDL_VideoInit("dummy");
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  ASSERT_EQ(started, 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 320, 568, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* soft = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(soft, nullptr) << SDL_GetError();
  {
    toolkit::ThreadScheduler scheduler;
    Renderer direct(soft, QUINTARO_RESOURCE_DIR, scheduler);
    direct.KeepOutputPixels([window] { return SDL_GetWindowSurface(window); });
    toolkit::Panel(root(), {0, 0}, {640, 1136}, {0.1f, 0.3f, 0.7f, 1});
    toolkit::Element& under = toolkit::Image(
        root(), "Images/Cards/01_11", toolkit::ImageMode::kStretched, {-100, 200}, {124, 172});
    toolkit::Element& dim = toolkit::Panel(root(), {0, 0}, {640, 1136}, {0, 0, 0, 0.5f});
    toolkit::Element& veil = toolkit::Panel(root(), {0, -100}, {500, 600}, {1, 1, 1, 0.2f});
    toolkit::Element& over = toolkit::Image(root(), "Images/Cards/01_12",
                                            toolkit::ImageMode::kStretched, {100, 0}, {124, 172});
    toolkit::Element& label = toolkit::Text(root(), "0", Style(50), {0, -450}, {300, 80});
    for (int frame = 0; frame < 12; ++frame) {
      under.position.x = -100.0f + 15 * static_cast<float>(frame);
      over.position.y = 30.0f * static_cast<float>(frame % 5);
      dim.active = frame % 4 != 3;
      veil.image->tint.a = 0.1f + 0.05f * static_cast<float>(frame % 3);
      label.text->text = std::to_string(frame * 41);
      direct.Draw(scene, nullptr);
      direct.FinishWork(scene);
      direct.Draw(scene, nullptr);
      SDL_RenderFlush(soft);
      renderer().Invalidate();
      renderer().Draw(scene, nullptr);
      SDL_Surface* shown = SDL_GetWindowSurface(window);
      int differing = 0;
      for (int y = 0; y < 568; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch);
        for (int x = 0; x < 320; ++x) differing += (row[x] & 0xffffff) != out.Pixel(x, y);
      }
      ASSERT_EQ(differing, 0) << "frame " << frame;
    }
    EXPECT_GT(direct.stats().partial_frames, 5);
  }
  SDL_DestroyRenderer(soft);
  SDL_DestroyWindow(window);
  SDL_VideoQuit();
}

TEST_F(RendererTest, ATurningCardIsStretchedFromOneTextureNotResampledAtEveryWidth) {
  toolkit::Element& card = toolkit::Image(root(), "Images/Cards/01_12",
                                          toolkit::ImageMode::kStretched, {0, 0}, {200, 280});
  ASSERT_TRUE(Draw());
  const long long at_rest = renderer().stats().sprite_textures;
  for (int degrees = 10; degrees < 90; degrees += 5) {
    card.rotation_y = static_cast<float>(degrees);
    ASSERT_TRUE(Draw());
    const toolkit::DrawCommand& drawn = renderer().last_drawn().back();
    EXPECT_LT(drawn.target.w, 100) << degrees << " degrees: drawn narrower";
    EXPECT_EQ(drawn.source.w, 100) << degrees << " degrees: from the full-width texture";
  }
  EXPECT_LE(renderer().stats().sprite_textures, at_rest + 1);
  card.rotation_y = 0;
  ASSERT_TRUE(Draw());
  for (const toolkit::DrawCommand& c : renderer().last_drawn()) {
    EXPECT_EQ(c.source.w, c.target.w) << "at rest: copied pixel for pixel";
    EXPECT_FALSE(c.smooth);
  }
}

TEST_F(RendererTest, DecodedPixelsAreFreedWhenIdleAndDecodedAgainOffTheFrame) {
  toolkit::Element& card = toolkit::Image(root(), "Images/Cards/02_09",
                                          toolkit::ImageMode::kStretched, {0, 0}, {200, 280});
  // Wholly off the screen: neither decoded nor resampled.
  toolkit::Image(root(), "Images/Cards/03_04", toolkit::ImageMode::kStretched, {900, 0},
                 {200, 280});
  auto looks_as_from_scratch = [&](const char* what) {
    Offscreen fresh(320, 568);
    ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
    const int differing = out.DifferingPixels(fresh);
    EXPECT_EQ(differing, 0) << what;
  };
  auto idle = [&](long long frames) {
    for (long long i = 0; i <= frames; ++i) Draw();
  };

  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().stats().sprite_textures, 1);
  const long long decodes = renderer().stats().decoded_in_frames;
  EXPECT_EQ(decodes, 1);
  const std::size_t decoded = renderer().decoded_bytes();
  idle(Renderer::kFreeSurfacesAfterFrames);
  const std::size_t kept = renderer().decoded_bytes();
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(kept, decoded) << "only the halving it is drawn from was kept: nothing finer to free";

  card.size = {240, 336};  // another size from the same halving: nothing decoded again
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().decoded_bytes(), kept);
  looks_as_from_scratch("drawn from the kept halving");

  // Long idle: every level goes, the textures stay. A size that needs them again is decoded on
  // the worker: the card shows its last texture, stretched, until the new one is in.
  idle(Renderer::kFreeAllSurfacesAfterFrames);
  EXPECT_EQ(renderer().decoded_bytes(), 0u);
  card.size = {400, 560};  // larger: needs the file's own size
  ASSERT_TRUE(Draw());
  renderer().FinishWork(scene);
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().stats().decoded_in_frames, decodes) << "decoded again, not in a frame";
  looks_as_from_scratch("decoded again");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, EverySpriteIsDecodedAheadAtItsOwnLevelAndDrawsTheSamePixels) {
  toolkit::Image(root(), "Images/Cards/02_09", toolkit::ImageMode::kStretched, {0, 0}, {200, 280});
  auto popup = [](toolkit::Element& parent) {
    toolkit::Image(parent, "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, {540, 600});
  };
  // What a renderer that decodes the popup when it is first drawn shows.
  Offscreen plain(320, 568);
  toolkit::Element& dialog = root().AddChild("Dialog");
  popup(dialog);
  ASSERT_TRUE(plain.renderer().Draw(scene, nullptr));
  dialog.active = false;

  renderer().DecodeAhead({"Images/popup", "Images/NotInTheCatalog"});
  ASSERT_TRUE(Draw());
  Draw();  // the decoding ahead starts once the first frame is out
  const long long decodes = renderer().stats().decoded_in_frames;  // the card's, in its frame
  const std::size_t shown = renderer().decoded_bytes();
  renderer().FinishWork(scene);
  const std::size_t ahead = renderer().decoded_bytes() - shown;
  EXPECT_GT(ahead, 0u);
  EXPECT_EQ(renderer().stats().sprite_textures, 1) << "decoded ahead, not resampled yet";
  for (int i = 0; i <= Renderer::kFreeAllSurfacesAfterFrames; ++i) Draw();
  EXPECT_EQ(renderer().decoded_bytes(), ahead) << "the card's pixels go; the popup's wait";

  dialog.active = true;
  EXPECT_FALSE(Draw()) << "the popup is resampled on the worker: the last frame stays";
  renderer().FinishWork(scene);
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().stats().decoded_in_frames, decodes) << "no decoding in the dialog's frame";
  EXPECT_EQ(out.DifferingPixels(plain), 0);

  // Needed before it was ready: the frame decodes it itself, and the early copy is dropped.
  Offscreen eager(320, 568);
  eager.renderer().DecodeAhead({"Images/popup"});
  dialog.active = false;
  ASSERT_TRUE(eager.renderer().Draw(scene, nullptr));
  dialog.active = true;
  eager.renderer().Invalidate();  // drawn at once, without a frame to keep meanwhile
  ASSERT_TRUE(eager.renderer().Draw(scene, nullptr));
  const std::size_t drawn_from = eager.renderer().decoded_bytes();
  eager.renderer().FinishWork(scene);
  EXPECT_LE(eager.renderer().decoded_bytes(), drawn_from + ahead) << "no second popup kept";
  EXPECT_EQ(eager.renderer().stats().decoded_in_frames, 2) << "the card, then the popup";
  EXPECT_EQ(eager.DifferingPixels(plain), 0);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, CardFacesDecodedAheadAreHeldPackedAndDrawnWithoutADecode) {
  std::vector<std::string> faces;
  for (const std::string& name : scene.sprites().Names()) {
    if (name.starts_with("Images/Cards/")) faces.push_back(name);
  }
  ASSERT_GT(faces.size(), 52u);
  renderer().DecodeAhead({"Images/Cards/"});
  ASSERT_TRUE(Draw());
  Draw();  // the decoding ahead starts once the first frame is out
  renderer().FinishWork(scene);
  // At half a pixel per unit a face is drawn at its own size from its second halving.
  const toolkit::SpriteInfo& info = *scene.sprites().Find(faces[0]);
  const auto own_size =
      static_cast<std::size_t>(info.size.x / 2) * static_cast<std::size_t>(info.size.y / 2) * 4;
  const std::size_t packed = renderer().decoded_bytes();
  EXPECT_GT(packed, 0u);
  EXPECT_LT(packed, faces.size() * own_size / 3) << "held packed, not as pixels";

  // A 50-hand deal: a hand at its own size and a grid of every face small, all in one frame
  // (drawn afresh, as when nothing may wait).
  auto deal = [&](const char* name, float small_width) -> toolkit::Element& {
    toolkit::Element& table = root().AddChild(name);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      toolkit::Image(table, faces[i], toolkit::ImageMode::kStretched,
                     {-280.0f + 40 * static_cast<float>(i % 15), 500.0f - 60 * (i / 15)},
                     {small_width, small_width * 1.4f});
    }
    // Edges on whole pixels: exactly the face's own size, no pixel wider.
    for (int i = 0; i < 5; ++i) {
      toolkit::Image(table, faces[static_cast<std::size_t>(i * 11)], toolkit::ImageMode::kStretched,
                     {-255.0f + 128 * i, -301}, info.size);
    }
    return table;
  };
  auto same_as_decoding_every_file = [&](const char* what) {
    Offscreen fresh(320, 568);
    ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
    const int differing = out.DifferingPixels(fresh);
    EXPECT_EQ(differing, 0) << what;
  };
  toolkit::Element& first = deal("FirstDeal", 31);
  renderer().Invalidate();
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().stats().decoded_in_frames, 0) << "unpacked, no file decoded";
  // The hand's five faces stay unpacked for now; the small ones keep only the coarse level
  // they are drawn from (a sixteenth of the pixels), not the ones they were halved through.
  const std::size_t small = faces.size() * own_size / 8;
  EXPECT_LT(renderer().decoded_bytes(), packed + 5 * own_size + small);
  same_as_decoding_every_file("the deal");

  // Idle, the unpacked copies go; the small faces' coarse levels stay.
  for (long long i = 0; i <= Renderer::kFreeSurfacesAfterFrames; ++i) Draw();
  EXPECT_LT(renderer().decoded_bytes(), packed + small);
  // A face at a new size comes back from its packed pixels within its frame.
  toolkit::Element& one =
      toolkit::Image(root(), faces[3], toolkit::ImageMode::kStretched, {0, 0}, {150, 210});
  EXPECT_TRUE(Draw()) << "drawn in its frame, not held for the worker";
  // A whole deal at another size is more than a frame makes: the rest is made on the worker.
  first.active = false;
  one.active = false;
  deal("NextDeal", 44);
  bool drawn = Draw();
  for (int i = 0; i < 3 && !drawn; ++i) {
    renderer().FinishWork(scene);
    drawn = Draw();
  }
  ASSERT_TRUE(drawn);
  EXPECT_EQ(renderer().stats().decoded_in_frames, 0);
  same_as_decoding_every_file("the next deal");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, NewWorkOffTheFrameHoldsTheLastFrameUntilDoneAndThenDrawsTheSamePixels) {
  toolkit::Panel(root(), {0, 0}, {640, 1136}, kBlue);
  ASSERT_TRUE(Draw());
  const std::uint32_t before = out.Pixel(160, 284);
  // A new screen, more than a frame makes itself.
  toolkit::Element* counter = AddDialog("Screen").children()[1].get();
  EXPECT_FALSE(Draw()) << "held: the last frame stays on the screen";
  EXPECT_EQ(renderer().stats().frames_held, 1);
  EXPECT_EQ(out.Pixel(160, 284), before);
  // The dialog frame is decoded, then resampled, on the worker: a frame or two later.
  bool drawn = false;
  for (int i = 0; i < 3 && !drawn; ++i) {
    renderer().FinishWork(scene);
    drawn = Draw();
  }
  ASSERT_TRUE(drawn);
  const long long held = renderer().stats().frames_held;
  Offscreen fresh(320, 568);
  ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
  const int differing = out.DifferingPixels(fresh);
  EXPECT_EQ(differing, 0) << "what a renderer that made everything in the frame shows";

  // A text that changes keeps showing its last texture until the new one is in: a number
  // counting up lags a frame instead of holding the screen.
  const std::vector<toolkit::DrawCommand> shown = renderer().last_drawn();
  counter->text->text = "LABEL 99";
  EXPECT_FALSE(Draw()) << "the same list as the last frame: nothing to draw";
  EXPECT_EQ(renderer().last_drawn(), shown);
  EXPECT_EQ(renderer().stats().frames_held, held) << "a changed text holds nothing";
  renderer().FinishWork(scene);
  ASSERT_TRUE(Draw());
  EXPECT_NE(renderer().last_drawn(), shown);
  EXPECT_TRUE(log.lines.empty());
}

// A window takes the workers' results in after a frame's present, in the time left before the
// next one: the frame that shows the new screen then makes none of its textures itself.
TEST_F(RendererTest, WorkFinishedBetweenFramesIsTakenInThereAndTheNextFrameOnlyDraws) {
  toolkit::Panel(root(), {0, 0}, {640, 1136}, kBlue);
  ASSERT_TRUE(Draw());
  AddDialog("Screen");
  ASSERT_FALSE(Draw()) << "held while the workers make the new screen";
  bool drawn = false;
  long long made_in_frame = 0;
  for (int i = 0; i < 4 && !drawn; ++i) {
    // Until everything posted is done: the dialog frame's decoding, then its resampling, which
    // the frame after the decoding asks for.
    renderer().TakeFinishedWork(scene, Renderer::Clock::now() + std::chrono::seconds(30));
    const long long textures = renderer().stats().sprite_textures;
    drawn = Draw();
    made_in_frame = renderer().stats().sprite_textures - textures;
  }
  ASSERT_TRUE(drawn);
  EXPECT_EQ(made_in_frame, 0) << "the dialog frame's texture was made between frames";
  Offscreen fresh(320, 568);
  ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
  EXPECT_EQ(out.DifferingPixels(fresh), 0);

  // From then on a frame takes nothing in itself: a new label done on the worker long since
  // waits for the time between frames, the frame held meanwhile.
  toolkit::TextStyle fitted = Style(60);
  fitted.best_fit = true;
  toolkit::Text(root(), "NEW", fitted, {0, -450}, {300, 80});
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(Draw()) << "frame " << i << " took the worker's result in itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  renderer().TakeFinishedWork(scene, Renderer::Clock::now() + std::chrono::seconds(30));
  EXPECT_TRUE(Draw());
}

TEST_F(RendererTest, WithoutThreadsTheWorkOffTheFrameRunsOnTheCallerAndDrawsTheSamePixels) {
  toolkit::Image(root(), "Images/Cards/02_09", toolkit::ImageMode::kStretched, {-100, 300},
                 {200, 280});
  toolkit::Element& dialog = AddDialog("Dialog");
  // A host without threads (a browser page without them) gets a renderer that decodes, renders
  // and resamples on the calling thread: the frames come out as a threaded renderer's do.
  Offscreen single(320, 568, /*threads=*/false);
  for (Offscreen* each : {&out, &single}) {
    each->renderer().DecodeAhead({"Images/popup"});
    dialog.active = false;
    ASSERT_TRUE(each->renderer().Draw(scene, nullptr));
    each->renderer().Draw(scene, nullptr);  // the decoding ahead starts
    each->renderer().FinishWork(scene);
    dialog.active = true;
    bool drawn = false;
    for (int i = 0; i < 3 && !drawn; ++i) {
      drawn = each->renderer().Draw(scene, nullptr);
      each->renderer().FinishWork(scene);
    }
    ASSERT_TRUE(drawn);
  }
  const int differing = out.DifferingPixels(single);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(single.renderer().last_drawn().size(), out.renderer().last_drawn().size());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, AScenePreparedBeforeTheWindowOpensHasItsFirstFrameOnlyDrawn) {
  // A first screen: art of several sizes, a nine-slice frame, labels (one fitted to its box).
  toolkit::Image(root(), "Images/title", toolkit::ImageMode::kStretched, {0, 400}, {560, 200});
  toolkit::Image(root(), "Images/popup", toolkit::ImageMode::kSliced, {0, -100}, {540, 600});
  for (int i = 0; i < 4; ++i) {
    toolkit::Image(root(), "Images/Cards/01_0" + std::to_string(i + 1),
                   toolkit::ImageMode::kStretched, {-225.0f + 150 * i, -450}, {140, 196});
  }
  toolkit::TextStyle fitted = Style(60);
  fitted.best_fit = true;
  toolkit::Text(root(), "CASH: $300.00", fitted, {0, 200}, {500, 80});
  toolkit::Text(root(), "BONUS", Style(40), {0, 100}, {300, 60});

  // As the window's start does: prepared on another thread before the window's renderer
  // exists, then attached and the work taken in.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 568, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
  toolkit::ThreadScheduler scheduler;
  auto made = std::make_unique<Renderer>(QUINTARO_RESOURCE_DIR, 320, 568, scheduler);
  Renderer& early = *made;
  std::thread preparing([&] { early.Prepare(scene); });
  preparing.join();
  early.Attach(soft);
  early.FinishWork(scene);
  const long long sprite_textures = early.stats().sprite_textures;
  const long long text_textures = early.texts().textures_created();
  EXPECT_GT(sprite_textures, 0);
  EXPECT_GT(text_textures, 0);

  ASSERT_TRUE(early.Draw(scene, nullptr));
  EXPECT_EQ(early.stats().sprite_textures, sprite_textures) << "nothing resampled in frame 1";
  EXPECT_EQ(early.texts().textures_created(), text_textures) << "nothing rendered in frame 1";
  EXPECT_EQ(early.stats().decoded_in_frames, 0);
  EXPECT_EQ(early.stats().frames_held, 0);
  // The pixels of a renderer that made everything in its first frame.
  ASSERT_TRUE(Draw());
  int differing = 0;
  for (int y = 0; y < 568; ++y) {
    const auto* row = static_cast<const std::uint32_t*>(surface->pixels) + y * surface->pitch / 4;
    for (int x = 0; x < 320; ++x) differing += (row[x] & 0xffffff) != out.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(log.lines.empty());
  made.reset();  // its textures first, then their SDL renderer
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(surface);
}

TEST_F(RendererTest, WithoutThreadsAHeldFrameWaitsForTheIdleTimeWhichMakesItInPieces) {
  toolkit::Panel(root(), {0, 0}, {640, 1136}, kBlue);
  Offscreen single(320, 568, /*threads=*/false);
  Renderer& renderer = single.renderer();
  ASSERT_TRUE(renderer.Draw(scene, nullptr));
  // A new screen with more work than a frame does itself: a dialog frame (300 x 350 pixels
  // here, resampled in two bands) and labels fitted to their boxes.
  toolkit::Element& screen = root().AddChild("Screen");
  toolkit::Image(screen, "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, {600, 700});
  toolkit::TextStyle fitted = Style(60);
  fitted.best_fit = true;
  for (int i = 0; i < 8; ++i) {
    toolkit::Text(screen, "LABEL " + std::to_string(i), fitted, {0, 300.0f - 80 * i}, {400, 70});
  }
  const long long texts = renderer.texts().textures_created();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(renderer.Draw(scene, nullptr)) << "held until the host gives it time";
  }
  EXPECT_EQ(renderer.texts().textures_created(), texts);
  // Without any time left in the frames, every other slice still makes one piece.
  const auto no_time = Renderer::Clock::now() - std::chrono::seconds(1);
  int slices = 0;
  bool drawn = false;
  for (; slices < 100 && !drawn; ++slices) {
    renderer.RunHeldWork(scene, no_time);
    drawn = renderer.Draw(scene, nullptr);
  }
  ASSERT_TRUE(drawn);
  EXPECT_GT(slices, 16) << "the texts one by one, the dialog frame in pieces";
  EXPECT_EQ(renderer.stats().decoded_in_frames, 0);
  Offscreen fresh(320, 568);
  ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
  const int differing = single.DifferingPixels(fresh);
  EXPECT_EQ(differing, 0) << "what a renderer that made everything in the frame shows";
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, WithoutThreadsSpritesAreDecodedAheadInTheIdleTimeAndOnceEach) {
  const toolkit::SpriteInfo& face = *sprites.Find("Images/Cards/02_09");
  const auto later = [] { return Renderer::Clock::now() + std::chrono::hours(1); };
  // Every card decoded ahead, with nothing drawn from them.
  Offscreen all(320, 568, /*threads=*/false);
  all.renderer().DecodeAhead({"Images/Cards/"});
  ASSERT_TRUE(all.renderer().Draw(scene, nullptr));
  all.renderer().Draw(scene, nullptr);  // the decoding ahead starts once the first frame is out
  EXPECT_EQ(all.renderer().decoded_bytes(), 0u) << "nothing inside the frames";
  all.renderer().RunAheadWork(scene, later());
  const std::size_t every_card = all.renderer().decoded_bytes();
  EXPECT_GT(every_card, 0u);
  EXPECT_EQ(all.renderer().stats().decoded_in_frames, 0);

  // A card needed before its turn: the frame is held, the card decoded first in the idle time,
  // and the rest later, each once.
  Offscreen needy(320, 568, /*threads=*/false);
  Renderer& renderer = needy.renderer();
  renderer.DecodeAhead({"Images/Cards/"});
  ASSERT_TRUE(renderer.Draw(scene, nullptr));
  renderer.Draw(scene, nullptr);
  toolkit::Element& card = toolkit::Image(root(), "Images/Cards/02_09",
                                          toolkit::ImageMode::kStretched, {0, 0}, face.size);
  EXPECT_FALSE(renderer.Draw(scene, nullptr)) << "held: the card is decoded between frames";
  const auto no_time = Renderer::Clock::now() - std::chrono::seconds(1);
  renderer.RunHeldWork(scene, no_time);
  renderer.RunHeldWork(scene, no_time);
  EXPECT_EQ(renderer.decoded_bytes(), 0u) << "no time left: the next frame's slice does it";
  EXPECT_FALSE(renderer.Draw(scene, nullptr));
  renderer.RunHeldWork(scene, no_time);
  const std::size_t one_card = renderer.decoded_bytes();
  EXPECT_GT(one_card, 0u);
  EXPECT_LT(one_card * 10, every_card) << "that card alone";
  ASSERT_TRUE(renderer.Draw(scene, nullptr));
  renderer.RunAheadWork(scene, later());
  // The drawn card's unpacked copy goes when it is idle; then each card is held once, packed.
  const auto idle = [this](Renderer& r) {
    for (long long i = 0; i <= Renderer::kFreeSurfacesAfterFrames; ++i) r.Draw(scene, nullptr);
  };
  idle(renderer);
  EXPECT_EQ(renderer.decoded_bytes(), every_card) << "no second copy of the card";
  EXPECT_EQ(renderer.stats().decoded_in_frames, 0);
  // A frame with nothing on the screen to keep (after Invalidate, a screenshot) decodes it
  // itself, ahead of its turn, and once.
  Offscreen eager(320, 568, /*threads=*/false);
  eager.renderer().DecodeAhead({"Images/Cards/"});
  card.active = false;
  ASSERT_TRUE(eager.renderer().Draw(scene, nullptr));
  eager.renderer().Draw(scene, nullptr);
  card.active = true;
  eager.renderer().Invalidate();
  ASSERT_TRUE(eager.renderer().Draw(scene, nullptr));
  EXPECT_EQ(eager.renderer().stats().decoded_in_frames, 1);
  eager.renderer().RunAheadWork(scene, later());
  idle(eager.renderer());
  EXPECT_EQ(eager.renderer().decoded_bytes(), every_card);
  const int differing = needy.DifferingPixels(eager);
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(log.lines.empty());
}

// Without threads, the decoding ahead runs in what the frames leave; a frame that leaves
// nothing (the estimate of the next file, taken from the last, is over its budget) must not
// stop it for good: after a while one file goes in regardless, until every one is in.
TEST_F(RendererTest, DecodingAheadWithoutThreadsGoesOnWhenFramesLeaveItNoTime) {
  Offscreen single(320, 568, /*threads=*/false);
  Renderer& renderer = single.renderer();
  renderer.DecodeAhead({"Images/popup", "Images/Cards/"});
  ASSERT_TRUE(renderer.Draw(scene, nullptr));
  renderer.Draw(scene, nullptr);
  ASSERT_TRUE(renderer.AheadPending());
  // Frames with no time left, until every file is in (bounded, so that a stall fails).
  for (int frame = 0; frame < 100000 && renderer.AheadPending(); ++frame) {
    renderer.Draw(scene, nullptr);
    renderer.RunAheadWork(scene, Renderer::Clock::now() - std::chrono::seconds(1));
  }
  EXPECT_FALSE(renderer.AheadPending());
  EXPECT_EQ(renderer.stats().decoded_in_frames, 0);
}

// A page streams most files in behind its first screen: a sprite or a font still on its way
// holds the screen (never drawn without it, never taken for a missing file), the decoding ahead
// passes it over, and once it is in the screen is what a renderer that had every file draws.
TEST_F(RendererTest, AFileStillOnItsWayHoldsTheScreenUntilItIsInAndIsNeverTakenForMissing) {
  std::set<std::string> on_the_way = {"Images/Cards/02_09.png", "Fonts/Roboto-Bold.ttf"};
  std::vector<std::string> asked;  // the files a frame waited for
  const auto ready = [&](const std::string& path, bool needed) {
    for (const std::string& late : on_the_way) {
      if (path.ends_with("/" + late)) {
        if (needed) asked.push_back(late);
        return false;
      }
    }
    return true;
  };
  const auto later = [] { return Renderer::Clock::now() + std::chrono::hours(1); };
  Offscreen streamed(320, 568, /*threads=*/false);
  Renderer& renderer = streamed.renderer();
  renderer.SetFileReady(ready);
  renderer.DecodeAhead({"Images/Cards/"});
  toolkit::Panel(root(), {0, 0}, {640, 1136}, kBlue);
  toolkit::Text(root(), "LOBBY", Style(), {0, 400}, {400, 100});
  EXPECT_FALSE(renderer.Draw(scene, nullptr)) << "the first frame waits for its font";
  EXPECT_EQ(asked, std::vector<std::string>{"Fonts/Roboto-Bold.ttf"}) << "and asks for it";
  on_the_way.erase("Fonts/Roboto-Bold.ttf");
  asked.clear();
  ASSERT_TRUE(renderer.Draw(scene, nullptr));
  renderer.Draw(scene, nullptr);  // the decoding ahead starts once the first frame is out
  renderer.RunAheadWork(scene, later());
  const std::size_t but_one = renderer.decoded_bytes();
  EXPECT_GT(but_one, 0u) << "the cards that are here";
  EXPECT_TRUE(asked.empty()) << "the decoding ahead hurries no file: " << asked.front();

  const toolkit::SpriteInfo& face = *sprites.Find("Images/Cards/02_09");
  toolkit::Image(root(), "Images/Cards/02_09", toolkit::ImageMode::kStretched, {0, 0}, face.size);
  asked.clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(renderer.Draw(scene, nullptr)) << "held while the card is on its way";
    renderer.RunHeldWork(scene, later());
    renderer.RunAheadWork(scene, later());
  }
  EXPECT_EQ(renderer.decoded_bytes(), but_one) << "nothing decoded from a file not yet there";
  EXPECT_FALSE(asked.empty()) << "the frame asks for the file it waits for";

  on_the_way.clear();
  bool drawn = false;
  for (int i = 0; i < 5 && !drawn; ++i) {
    renderer.RunHeldWork(scene, later());
    drawn = renderer.Draw(scene, nullptr);
  }
  ASSERT_TRUE(drawn);
  Offscreen fresh(320, 568);
  ASSERT_TRUE(fresh.renderer().Draw(scene, nullptr));
  const int differing = streamed.DifferingPixels(fresh);
  EXPECT_EQ(differing, 0) << "what a renderer that had every file shows";
  EXPECT_TRUE(log.lines.empty()) << "no file taken for missing";
}

TEST_F(RendererTest, SameTextIsRenderedOnceAndReused) {
  toolkit::Text(root(), "CASH: $300.00", Style(), {0, 200}, {400, 100});
  toolkit::Element& second = toolkit::Text(root(), "CASH: $300.00", Style(), {0, -200}, {400, 100});
  ASSERT_TRUE(Draw());
  EXPECT_EQ(renderer().texts().textures_created(), 1);
  const auto& list = renderer().last_drawn();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].texture, list[1].texture);

  second.position = {100, -300};  // moving needs no new texture
  Draw();
  EXPECT_EQ(renderer().texts().textures_created(), 1);
  second.text->text = "CASH: $301.00";
  Draw();
  EXPECT_EQ(renderer().texts().textures_created(), 2);
  second.text->color = kRed;
  Draw();
  EXPECT_EQ(renderer().texts().textures_created(), 3);
}

TEST_F(RendererTest, UnusedTextTexturesAreEvicted) {
  toolkit::Element& label = toolkit::Text(root(), "0", Style(), {0, 0}, {400, 100});
  for (int i = 0; i < 400; ++i) {
    label.text->text = std::to_string(i);  // a counting number makes a new texture per frame
    Draw();
  }
  EXPECT_EQ(renderer().texts().textures_created(), 400);
  EXPECT_LE(renderer().texts().size(), static_cast<std::size_t>(TextCache::kEvictAfterFrames + 60));
}

TEST_F(RendererTest, TextAlignsInItsRectangleAndIsVerticallyCentred) {
  struct Case {
    toolkit::Align align;
    const char* what;
  };
  for (const Case c : {Case{toolkit::Align::kLeft, "left"}, Case{toolkit::Align::kCenter, "centre"},
                       Case{toolkit::Align::kRight, "right"}}) {
    toolkit::Element& text = toolkit::Text(root(), "BET", Style(40, c.align), {0, 0}, {400, 100});
    const auto list = List();
    ASSERT_EQ(list.size(), 1u) << c.what;
    const toolkit::PixelRect& t = list[0].target;  // the rectangle is {60, 259, 200, 50}
    // The texture holds only the ink: a glyph's side bearing may leave a pixel or two.
    if (c.align == toolkit::Align::kLeft) {
      EXPECT_NEAR(t.x, 60, 3) << c.what;
    } else if (c.align == toolkit::Align::kRight) {
      EXPECT_NEAR(t.x + t.w, 260, 3) << c.what;
    } else {
      EXPECT_NEAR(t.x + t.w / 2.0, 160, 1) << c.what;
    }
    EXPECT_NEAR(t.y + t.h / 2.0, 284, 1) << c.what;
    text.Destroy();
    scene.FlushDestroyed();
  }
}

TEST_F(RendererTest, GlyphsTheFontLacksComeFromTheFallbackFont) {
  // The review prompt's stars: Roboto has no U+2605 and draws its missing-glyph box, a framed
  // cross whose corners are inked. A star leaves the corners of its ink box empty.
  auto corner = [&](const char* text) {
    toolkit::Element& e = toolkit::Text(root(), text, Style(300), {0, 0}, {600, 400});
    renderer().Invalidate();
    Draw();
    const auto list = renderer().last_drawn();
    e.Destroy();
    scene.FlushDestroyed();
    EXPECT_EQ(list.size(), 1u) << text;
    if (list.empty()) return std::uint32_t{0xdeadbeef};
    const toolkit::PixelRect& t = list[0].target;
    EXPECT_GT(t.w, 50) << text;
    return out.Pixel(t.x + 3, t.y + 3);
  };
  EXPECT_EQ(corner("\u2605"), 0x000000u) << "a star, not a box";
  EXPECT_EQ(corner("\ue000"), 0xffffffu) << "no font has U+E000: the box is still drawn";
}

// The layout's own rules are tested in tests/toolkit/text_layout_test.cpp.
TEST_F(RendererTest, AnOutlineWidensTheDrawnTextByItsOffset) {
  toolkit::TextStyle plain = Style();
  toolkit::Element& a = toolkit::Text(root(), "WIN", plain, {0, 200}, {400, 100});
  toolkit::TextStyle outlined = plain;
  outlined.outline = Color{0, 0, 0, 1};
  toolkit::Element& b = toolkit::Text(root(), "WIN", outlined, {0, -200}, {400, 100});
  b.text->outline_offset = {4, -6};  // 2 x 3 pixels at half a pixel per unit
  (void)a;
  const auto list = List();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].target.w, list[0].target.w + 4);
  EXPECT_EQ(list[1].target.h, list[0].target.h + 6);
}

}  // namespace
}  // namespace shell
