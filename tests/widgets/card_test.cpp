// The card behaviour: instant turns, the flip and its timing, holds, face names.
#include "widgets/card.h"

#include <gtest/gtest.h>

#include "engine/play_state.h"
#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "support/world.h"
#include "toolkit/makers.h"

namespace quintaro::testing {
namespace {

struct CardFixture {
  World world;
  Card* card = nullptr;
  CardFixture() {
    toolkit::Element& e = toolkit::Image(*world.game().gameView, Card::kBackSprite,
                                         toolkit::ImageMode::kStretched, {}, {100, 140});
    card = &e.AddBehaviour<Card>().Init([&game = world.game()] { game.onCardOpenEnded(); });
    card->SetCard(213);
  }
  std::string sprite() const { return card->element().image->sprite; }
};

TEST(CardFaces, SpriteNamesFollowTheCode) {
  struct Case {
    std::int32_t code;
    bool by_flip;
    const char* sprite;
  };
  for (const Case& c :
       {Case{213, false, "Images/Cards/02_13"}, Case{101, true, "Images/Cards/01_01"},
        Case{114, false, "Images/Cards/01_14"}, Case{310, true, "Images/Cards/03_10"},
        Case{0, false, "Images/Cards/00"}, Case{0, true, "Images/Cards/0"}}) {
    EXPECT_EQ(Card::FaceSprite(c.code, c.by_flip), c.sprite) << c.code;
  }
}

TEST(Card, FastSpeedsTurnAtOnceAndNotifyBeforeTheCardCountsAsOpen) {
  for (int speed : {4, 5}) {
    CardFixture f;
    Game& g = f.world.game();
    // In the dealer-reveal state the notice moves the play to picking; record what the card
    // looked like at that moment.
    g._state = play_state::kDealerTurning;
    f.card->Open(speed);
    EXPECT_EQ(g._state, play_state::kPicking) << "the controller was told";
    EXPECT_TRUE(f.card->isOpen);
    EXPECT_FALSE(f.card->isOpening);
    EXPECT_EQ(f.sprite(), "Images/Cards/02_13");
  }
}

TEST(Card, NotifiesWhileStillClosedInTheInstantCase) {
  CardFixture f;
  Game& g = f.world.game();
  // A pick at speed 4 starts the gamble reveal from inside the notice. The reveal (the table
  // view's) looks for main-hand cards still face down; it must find this one, so it waits
  // instead of ending.
  g.onGame(engine::jacks_or_better);
  f.world.Frame();
  g._state = play_state::kPickTurning;
  g._state_card = 0;
  g.tableView->cards0 = {f.card, f.card, f.card, f.card, f.card};
  f.card->Open(4);
  EXPECT_EQ(g._state, play_state::kGambleReveal);
  EXPECT_EQ(g.app().sequences().RunningCount(), 1u);
  EXPECT_TRUE(f.card->isOpen);
}

TEST(Card, SlowSpeedsFlipInAboutAThirdOfASecond) {
  for (int speed : {1, 2, 3}) {
    CardFixture f;
    Game& g = f.world.game();
    g._state = play_state::kDealerTurning;
    f.card->Open(speed);
    EXPECT_TRUE(f.card->isOpen);
    EXPECT_TRUE(f.card->isOpening);
    EXPECT_EQ(f.sprite(), Card::kBackSprite) << "the back shows during the first half";
    int frames = 0;
    bool saw_face_at_edge = false;
    while (g._state == play_state::kDealerTurning && frames < 60) {
      f.world.Frame();
      ++frames;
      if (f.card->isFlipped && f.card->element().rotation_y == 270) saw_face_at_edge = true;
    }
    EXPECT_EQ(g._state, play_state::kPicking);
    // 180 degrees at 600 per second: 0.3 s, rounded up to whole frames at 60 fps.
    EXPECT_GE(frames, 18) << speed;
    EXPECT_LE(frames, 20) << speed;
    EXPECT_TRUE(saw_face_at_edge);
    EXPECT_EQ(f.sprite(), "Images/Cards/02_13");
    EXPECT_EQ(f.card->element().rotation_y, 0);
    EXPECT_FALSE(f.card->isOpening);
  }
}

TEST(Card, HoldTurnsFaceUpAtOnceAndBackDown) {
  CardFixture f;
  f.card->Hold();
  EXPECT_TRUE(f.card->isHeld);
  EXPECT_TRUE(f.card->isOpen);
  EXPECT_EQ(f.sprite(), "Images/Cards/02_13");
  f.card->Hold();
  EXPECT_FALSE(f.card->isHeld);
  EXPECT_FALSE(f.card->isOpen);
  EXPECT_EQ(f.sprite(), Card::kBackSprite);
}

TEST(Card, ClosingEndsARunningFlipSoTheNextTurnShowsTheNewFace) {
  // Closed before the half-way point (no face loaded yet) and after it (the old face showing).
  for (int frames_before_close : {3, 12}) {
    CardFixture f;
    f.card->Open(3);
    f.world.RunFrames(frames_before_close);
    ASSERT_TRUE(f.card->isOpening);
    f.card->Close();
    EXPECT_EQ(f.sprite(), Card::kBackSprite);
    EXPECT_FALSE(f.card->isOpening) << frames_before_close;
    EXPECT_EQ(f.card->element().rotation_y, 0) << frames_before_close;

    f.card->SetCard(101);
    f.card->Open(3);
    f.world.RunFrames(30);
    EXPECT_FALSE(f.card->isOpening);
    EXPECT_EQ(f.sprite(), "Images/Cards/01_01") << frames_before_close;
    EXPECT_EQ(f.card->element().rotation_y, 0);
  }
}

TEST(Card, OpeningAnOpenCardAndClosingAClosedOneDoNothing) {
  CardFixture f;
  f.card->Close();
  EXPECT_EQ(f.sprite(), Card::kBackSprite);
  f.card->Open(5);
  f.card->SetCard(101);
  f.card->Open(5);
  EXPECT_EQ(f.sprite(), "Images/Cards/02_13") << "a new face shows only at the next turn";
}

TEST(Card, ReportsEachTurnFaceUpOnceThroughItsCallbackWithoutAController) {
  // A bare element: the card needs only its callback, no game and no scene.
  toolkit::Element slot("Card");
  slot.image.emplace();
  slot.image->sprite = Card::kBackSprite;
  int ended = 0;
  bool open_when_told = true;
  Card* card = nullptr;
  card = &slot.AddBehaviour<Card>().Init([&] {
    ++ended;
    open_when_told = card->isOpen;
  });
  card->SetCard(310);
  card->Open(5);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(open_when_told) << "an instant turn tells before the card counts as open";
  card->Open(5);
  EXPECT_EQ(ended, 1) << "an open card does not turn again";

  card->Close();
  card->Open(2);
  EXPECT_EQ(ended, 1) << "a flip tells only when it ends";
  for (int frame = 0; frame < 30 && card->isOpening; ++frame) card->Update(1.0f / 60);
  EXPECT_FALSE(card->isOpening);
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(open_when_told);
  EXPECT_EQ(slot.image->sprite, "Images/Cards/03_10");
}

}  // namespace
}  // namespace quintaro::testing
