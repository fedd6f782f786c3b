// The table's displays: one interface, CLASSIC (the table as it always looked) and CLEAR (a new
// player's). A view connects to the round's events when it is made with the table and draws what
// they announce; it plays the reveals and tells the rules when they have ended.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/round.h"
#include "platform/prefs.h"
#include "toolkit/element.h"
#include "toolkit/sequence.h"

namespace quintaro {

class Card;
class Game;
class Number;

// The display the options chose, as stored: CLASSIC, else CLEAR (the default).
bool ClassicChosen(platform::Prefs& prefs);
// The display of the table made last; before the first, the one chosen.
bool ShowsClassic(const Game& game);

class TableView {
 public:
  explicit TableView(Game& game);
  virtual ~TableView();
  TableView(const TableView&) = delete;
  TableView& operator=(const TableView&) = delete;

  virtual bool classic() const = 0;
  // A settled play's count texts and the results on its hands.
  virtual void ShowResults(const std::vector<std::int32_t>& count) = 0;
  // The table's texts for the dump: messages, money lines, boxes, counts, pays, panels.
  void DumpTexts(nlohmann::json& texts) const;

  // CLEAR's building blocks (screens/clear_table.cpp); in CLASSIC the marks and the show are
  // never made, so these find nothing to do.
  void ShowClearResults();  // results on bands in their row's colour, losers dimmed
  void UndimHands();        // the cards of every hand back at full colour
  void StartCelebration();  // the big-win show over the table
  void EndCelebration();
  void BuildGambleMarks();
  void ShowGambleMarks(int pick);  // pick -1: the dealer's card only
  void HideGambleMarks();
  void ShowTableMessage(const std::string& text);
  bool IdlePromptFree() const;  // the idle prompt covers no card face or result

  // The table's elements, made by the builders of Game::initGameView (screens/table.cpp) and
  // gone with the table; only the views and their dialogs write them.
  std::array<Card*, 5> cards0{};              // the main hand
  std::vector<std::array<Card*, 5>> cards;    // every hand; entry 0 is cards0
  std::vector<toolkit::Element*> buttons;     // disabled together during a play
  std::vector<toolkit::Element*> countText;   // a pay row's count box
  std::vector<toolkit::Element*> rewardText;  // a pay row's pay
  toolkit::Element* plusObject = nullptr;     // PLUS, where DOUBLE is not offered
  toolkit::Element* doubleObject = nullptr;   // DOUBLE
  toolkit::Element* idleBoard = nullptr;      // the idle prompt
  toolkit::Element* cardPanel = nullptr;      // the main hand's swipe area
  toolkit::Element* winPanel0 = nullptr;      // the main hand's result
  std::vector<toolkit::Element*> winPanel;    // every hand's result; entry 0 is winPanel0
  toolkit::Element* messageBoard = nullptr;   // the message strip
  toolkit::Element* dealButton = nullptr;
  toolkit::Element* betText = nullptr;
  toolkit::Element* handText = nullptr;
  toolkit::Element* totalText = nullptr;
  toolkit::Element* dealText = nullptr;
  toolkit::Element* denomText = nullptr;
  toolkit::Element* creditText = nullptr;
  Number* cashNumber = nullptr;
  Number* winNumber = nullptr;
  toolkit::Element* winCaption = nullptr;     // "WIN" over the win box; "STAKE" in a CLEAR gamble
  toolkit::Element* dealerMark = nullptr;     // "DEALER" on the gamble's first card (CLEAR)
  toolkit::Element* pickMark = nullptr;       // on the picked card until the next deal (CLEAR)
  toolkit::Element* celebration = nullptr;    // the big-win show, over the table (CLEAR)
  toolkit::SequenceId celebrationRun = 0;     // the big-win show's motion, while it runs
  toolkit::Element* returnText = nullptr;     // the exact return, by the title
  toolkit::Element* strategyBoard = nullptr;  // the hint and check messages
  std::array<toolkit::Element*, 5> hintMarks{};  // over the main hand's cards

 protected:
  Game& game_;

  // What the two displays do differently.
  virtual void OnGambleStarted(std::int64_t stake) = 0;
  virtual void OnPlayWon(std::int64_t win);
  virtual void OnBetLowered(int bet) { (void)bet; }
  virtual bool IdlePromptFits() const { return true; }
  // The check's message on the strategy board, its cards written the display's way.
  virtual std::string HoldCostText(const std::array<std::int32_t, 5>& hand, int best,
                                   const std::string& amount) const = 0;

 private:
  template <typename Signal, typename Slot>
  void Listen(Signal& signal, Slot slot) {
    const int id = signal.Connect(std::move(slot));
    disconnects_.push_back([&signal, id] { signal.Disconnect(id); });
  }

  void OnDealStarted();
  void OnOfferChanged(bool offered);
  void OnMainDealt();
  void OnHoldChanged(int index, bool held);
  void OnHandHeld(int index);
  void OnReveal(RevealStep step);
  void OnDealShown(int row, bool prompt);
  void OnDrawDealt();
  void OnGambleDecided(bool won, std::int64_t stake);
  void OnStakeChanged(bool labelled);
  void OnHandsChanged(int hand);
  void OnIdleDue();
  // The odds' parts (screens/odds_view.cpp): return, hint marks, strategy board, trainer's stop.
  void ConnectOdds();
  void ShowStrategyMessage(const std::string& text);
  void ShowTrainerStop(const TrainerAdvice& stop);
  void OnEnabled(bool enabled);  // the controls disabled together during a play

  void OpenCards(int speed);  // the next step of the reveal
  toolkit::Sequence RevealSequence(int speed);
  toolkit::Sequence CelebrationSequence();

  std::vector<std::function<void()>> disconnects_;
  toolkit::SequenceId reveal_run_ = 0;
};

// The view of the chosen display, connected.
std::shared_ptr<TableView> MakeTableView(Game& game, bool classic);

}  // namespace quintaro
