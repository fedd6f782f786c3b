// The game table: pay table, top buttons, main hand, the grid of other hands, the boxes and the
// bottom row, built for one variant; ChangeHand rebuilds the grid when the number of hands changes.
#include <algorithm>
#include <array>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "poker/catalogue.h"
#include "screens/pay_rows.h"
#include "screens/styles.h"
#include "screens/table_layout.h"
#include "screens/table_view.h"
#include "widgets/card.h"
#include "widgets/number.h"
#include "widgets/swipe.h"

namespace quintaro {

namespace {

using toolkit::Align;
using toolkit::Color;
using toolkit::Element;
using toolkit::ImageMode;
using toolkit::Vec2;

constexpr Color kIdleTint{0, 0, 0.6f, 1};
constexpr Color kMessageTint{0, 0, 0.5f, 0.8f};
constexpr Color kBoxTint{0.25f, 0.25f, 1, 1};
using table_layout::kCardAspect;
using table_layout::kMainCardScale;
using table_layout::kMainCardStep;

// Row colours of the pay table, and of a winning hand's panel.
constexpr std::array<Color, 14> kRowColours = {{
    {0.75f, 0, 0, 1},
    {1, 0, 0, 1},
    {1, 0.5f, 0, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {0, 1, 0, 1},
    {0, 0.75f, 0, 1},
    {0.2f, 0.8f, 0.8f, 1},
    {0, 0, 1, 1},
    {0.4f, 0, 0.9f, 1},
    {0.5f, 0, 0.5f, 1},
    {0.9f, 0, 0.4f, 1},
    {0.9f, 0.4f, 0.4f, 1},
    {0.9f, 0.9f, 0.9f, 1},
    {0.5f, 0.5f, 0.9f, 1},
}};

constexpr int kMaxLabelledHands = 10;
// CLEAR: a result band takes this share of its cards' height, along their bottom edge, so the
// ranks and suits in the top corner stay readable.
constexpr float kResultBandShare = 0.34f;

// Row height, offset of the first place below J, and place step, by number of pay rows.
struct PayRows {
  float height;
  float first_below_top;
  float step;
};

PayRows PayRowsFor(std::size_t rows) {
  if (rows <= 10) return {40, 98, 44};
  if (rows <= 12) return {36, 92, 40};
  return {32, 86, 34};
}

pay_rows::EmptyBox EmptyBoxOf(bool classic) {
  return classic ? pay_rows::EmptyBox::kBlack : pay_rows::EmptyBox::kRowShade;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

table_layout::Screen Game::TableScreen() const {
  table_layout::Screen screen;
  screen.w_height = W_HEIGHT;
  screen.money_line_y = MoneyLineY(false);
  screen.bottom_row_y = BottomRowY();
  const std::size_t rows = reward_type.size();
  const PayRows layout = PayRowsFor(rows);
  const std::size_t column_places = (rows + 1) / 2;  // the left column takes the odd row
  const float places = static_cast<float>(column_places);
  screen.pay_table_bottom_below_top =
      layout.first_below_top + layout.step * (places - 1) + layout.height / 2;
  return screen;
}

table_layout::Frame Game::TableFrame() const {
  if (!ShowsClassic(*this)) return table_layout::ClearFrame(TableScreen());
  table_layout::Frame frame = table_layout::ReferenceFrame(W_HEIGHT);
  frame.money_line_y = MoneyLineY(false);
  return frame;
}

void Game::SetTableDisplay(bool classic) {
  services_.prefs.SetString(keys::kTableDisplay,
                            classic ? keys::kClassicDisplay : keys::kClearDisplay);
  if (ShopBuilt()) {
    for (int k = 1; k <= IAP_COUNT; ++k) {
      if (toolkit::Element* row = shopView->Find("PackRow" + std::to_string(k))) {
        if (toolkit::Element* coins = row->Find("PackCoins")) LayOutPackCoins(*coins);
      }
    }
    LayOutShopVideo();
  }
  LayOutLobby();
  // A table on screen is built again in the new display, between plays only; the panels open
  // over it stay on top.
  if (_game < 0 || tableView->cardPanel == nullptr || _state != play_state::kReady) return;
  tableView->EndCelebration();
  toolkit::Element* old_table = tableView->cardPanel->parent();
  std::vector<toolkit::Element*> over;
  for (const auto& child : gameView->children()) {
    if (child.get() != old_table && !child->destroyed()) over.push_back(child.get());
  }
  old_table->Destroy();
  const bool offered = round.double_offered;
  initGameView(_game);
  for (toolkit::Element* panel : over) panel->SetAsLastSibling();
  OfferDouble(offered);
}

void Game::initGameView(int game) {
  services_.log.Info("Game #" + std::to_string(game));
  SelectVariant(game);
  colors = kRowColours;
  // The view of the chosen display; the last one's connections go with it.
  tableView.reset();
  tableView = MakeTableView(*this, ClassicChosen(services_.prefs));
  round.double_offered = false;  // the table is built with PLUS in the DOUBLE's place

  // The previous table, if any, was destroyed whole by the caller; nothing may point into it.
  // Each builder below adds its buttons to `buttons`, those disabled together during a play.
  tableView->countText.clear();
  tableView->rewardText.clear();
  tableView->buttons.clear();
  tableView->cards.clear();
  tableView->winPanel.clear();

  Element& table = toolkit::Panel(*gameView, {0, 0}, {W_WIDTH, W_HEIGHT}, palette::kTableBlue);
  BuildPayTable(table);
  BuildTableTopBand(table, game);
  BuildMainHand(table);
  ChangeHand(_hand);
  BuildTableBoards(table);
  BuildTableBottomRow(table);
  BuildTableMoneyLine(table);
  BuildStakeButtons(table);
  BuildBetAndWinBoxes(table);
  BuildDenomButton(table);
  BuildOddsView(table, game);  // the return label, hint marks and messages (engine/odds.cpp)
  tableView->BuildGambleMarks();
}

void Game::BuildPayTable(Element& table) {
  // Two columns filled from the top, the left one taking the odd row.
  const float W = W_WIDTH;
  const std::size_t rows = reward_type.size();
  const std::size_t half = (rows + 1) / 2;
  const PayRows layout = PayRowsFor(rows);
  const float y0 = TableFrame().pay_table_top - layout.first_below_top;
  toolkit::TextStyle pay_style =
      Style(NARROW_FONT, pay_rows::kNameSize, palette::kWhite, Align::kLeft);
  pay_style.outline = palette::kBlack;
  for (std::size_t i = 0; i < rows; ++i) {
    const bool left = i < half;
    const float row_width = (left ? 1.05f : 0.85f) * W / 2;
    const float pay_width = (left ? 1.02f : 0.82f) * W / 2;
    const float x = (left ? -0.88f : 1.08f) * W / 4;
    const float place = static_cast<float>(i % half);
    Element& row =
        toolkit::Panel(table, {x, y0 - layout.step * place}, {row_width, layout.height}, colors[i]);
    // The name starts kNameInset in from the row's left edge. CLASSIC gives it a rectangle as
    // wide as the row at the one size; CLEAR shrinks a long one to end before the widest pay.
    const float name_width =
        ShowsClassic(*this)
            ? row_width
            : pay_rows::NameWidth(row_width, pay_width,
                                  std::max<std::int64_t>(4LL * reward_unit[i], reward_full[i]));
    toolkit::TextStyle name_style = pay_style;
    name_style.align = Align::kLeft;
    name_style.best_fit = !ShowsClassic(*this);
    toolkit::Text(row, ReplaceAll(RowName(i), "WITH", "W/"), name_style,
                  {pay_rows::kNameInset - (row_width - name_width) / 2, 0},
                  {name_width, pay_rows::kTextHeight});
    pay_style.align = Align::kRight;
    tableView->rewardText.push_back(&toolkit::Text(row, std::to_string(PayAt(i)), pay_style, {0, 0},
                                                   {pay_width, pay_rows::kTextHeight}));
    Element& box =
        toolkit::Panel(row, {-(row_width / 2 - 20), 0}, {34, 30},
                       pay_rows::CountBoxTint(colors[i], false, EmptyBoxOf(ShowsClassic(*this))));
    toolkit::TextStyle count_style = Style(NARROW_FONT, 22, palette::kWhite);
    count_style.best_fit = true;  // "50x" narrows to its box
    tableView->countText.push_back(&toolkit::Text(box, "", count_style, {0, 0}, {32, 30}));
  }
}

void Game::ShowRowCount(std::size_t row, const std::string& text) {
  if (row < tableView->countText.size())
    pay_rows::ShowCount(*tableView->countText[row], text, EmptyBoxOf(ShowsClassic(*this)));
}

void Game::BuildTableTopBand(Element& table, int game) {
  const float W = W_WIDTH;
  const float H = W_HEIGHT;
  Element& options = toolkit::Button(
      table, "Images/bt_yellow", {W / 2 - 70, H / 2 - 40}, {120, 50},
      [this] { onOptions(gameView); }, "OptionsButton");
  toolkit::Label(options, "OPTIONS", styles::kTopButtonLabel, {140, 100});
  Element& lobby = toolkit::Button(
      table, "Images/bt_yellow", {85 - W / 2, H / 2 - 40}, {150, 50}, [this] { onLobby(); },
      "MoreGamesButton");
  toolkit::Label(lobby, "MORE GAMES", Style(NARROW_FONT, 24, palette::kBlack), {180, 100});
  tableView->buttons.insert(tableView->buttons.end(), {&options, &lobby});
  toolkit::TextStyle title_style = Style(COMMON_FONT, 25, palette::kPureYellow);
  title_style.outline = palette::kShade;
  toolkit::Text(table, engine::GameTitle(game), title_style, {10, H / 2 - 40}, {400, 100});
}

void Game::BuildMainHand(Element& table) {
  // Five tappable cards over the swipe area, and the main win panel.
  const table_layout::Frame frame = TableFrame();
  const float grow = frame.main_scale;
  tableView->cardPanel =
      &toolkit::Panel(table, {0, frame.main_hand_y}, {625 * grow, 180 * grow}, palette::kClear);
  for (int k = 0; k < 5; ++k) {
    Element& card = toolkit::Image(*tableView->cardPanel, Card::kBackSprite, ImageMode::kNative,
                                   {(-250 + kMainCardStep * static_cast<float>(k)) * grow, 0}, {},
                                   {}, "Card" + std::to_string(k + 1));
    card.scale = {kMainCardScale * grow, kMainCardScale * grow};
    card.button = toolkit::ButtonPart{[this, k] { onCard(k); }};
    tableView->cards0[static_cast<std::size_t>(k)] = &AddCard(card);
  }
  if (ShowsClassic(*this)) {
    tableView->winPanel0 =
        &toolkit::Panel(*tableView->cardPanel, {0, -39}, {616, 78}, palette::kClear);
  } else {
    const float card_h = Card::kBackHeight * kMainCardScale * grow;
    const float band_h = kResultBandShare * card_h;
    tableView->winPanel0 = &toolkit::Panel(*tableView->cardPanel, {0, -(card_h - band_h) / 2},
                                           {616 * grow, band_h}, palette::kClear);
  }
  tableView->winPanel0->active = false;
  toolkit::TextStyle main_win = Style(NARROW_FONT, 40, palette::kWhite);
  main_win.outline = palette::kShade;
  if (!ShowsClassic(*this)) main_win.best_fit = true;
  toolkit::Text(*tableView->winPanel0, "", main_win, {0, 0},
                ShowsClassic(*this) ? Vec2{625, 90} : tableView->winPanel0->size);
  tableView->cardPanel->AddBehaviour<Swipe>(services_.log)
      .SetList(5, kMainCardStep * grow, [this](int index) { HoldHands(index); });
}

void Game::BuildTableBoards(Element& table) {
  // The idle board and the message strip, both hidden until used.
  tableView->idleBoard = &toolkit::Image(table, "Images/rect", ImageMode::kSliced, {0, -50},
                                         {500, 70}, kIdleTint, "IdleBoard");
  tableView->idleBoard->image->outline = palette::kPureYellow;
  tableView->idleBoard->image->outline_offset = {2, -2};
  toolkit::Text(*tableView->idleBoard, "THREE OF A KIND", Style(COMMON_FONT, 40, palette::kGold),
                {0, 0}, {600, 100}, "IdleText");
  tableView->idleBoard->active = false;
  tableView->messageBoard = &toolkit::Panel(table, {0, TableFrame().message_y}, {W_WIDTH, 50},
                                            kMessageTint, "MessageBoard");
  toolkit::TextStyle message_style = Style(COMMON_FONT, 35, palette::kGold);
  message_style.outline = palette::kShade;
  toolkit::Text(*tableView->messageBoard, "", message_style, {0, 0}, {600, 50}, "MessageText");
  tableView->messageBoard->active = false;
}

void Game::BuildTableBottomRow(Element& table) {
  // Deal, and in the same place either plus or double.
  const float W = W_WIDTH;
  const float bottom = BottomRowY();
  tableView->dealButton = &toolkit::Button(
      table, "Images/bt_yellow", {W / 2 - 100, bottom}, {180, 70}, [this] { onDeal(); },
      "DealButton");
  tableView->dealText = &toolkit::Label(*tableView->dealButton, "DEAL", styles::kBottomButtonLabel,
                                        {180, 100}, {}, "DealText");
  tableView->plusObject = &toolkit::Button(
      table, "Images/bt_green", {W / 2 - 240, bottom}, {80, 70}, [this] { onShop(); },
      "PlusButton");
  toolkit::Label(*tableView->plusObject, "+", styles::kBottomButtonLabel, {80, 100});
  tableView->doubleObject = &toolkit::Button(
      table, "Images/bt_red", {W / 2 - 290, bottom}, {180, 70}, [this] { onDouble(); },
      "DoubleButton");
  toolkit::Label(*tableView->doubleObject, "DOUBLE?", Style(COMMON_FONT, 30, palette::kBlack),
                 {180, 100});
  tableView->doubleObject->active = false;
  tableView->buttons.insert(tableView->buttons.end(), {tableView->dealButton, tableView->plusObject,
                                                       tableView->doubleObject});
}

void Game::BuildTableMoneyLine(Element& table) {
  // The table's cash display is set, never counted, so it carries no tick sound.
  const float W = W_WIDTH;
  const float money = TableFrame().money_line_y;
  toolkit::TextStyle money_style = styles::kMoneyLine;
  money_style.align = Align::kRight;
  tableView->creditText = &toolkit::Text(table, CreditLabel(_credit), money_style,
                                         {W / 2 - 210, money}, {400, 60}, "CreditText");
  money_style.align = Align::kLeft;
  tableView->cashNumber =
      &AddCashLine(table, money_style, {210 - W / 2, money}, {400, 60}, "CashText", false);
}

void Game::BuildStakeButtons(Element& table) {
  // The hands and bet buttons, each with its value box.
  const toolkit::TextStyle black_label = Style(COMMON_FONT, 30, palette::kBlack);
  const toolkit::TextStyle value = Style(COMMON_FONT, 30, palette::kWhite);
  const float y = TableFrame().stake_row_y;
  Element& hand = toolkit::Button(
      table, "Images/bt_pale", {-225, y}, {160, 70}, [this] { onHand(); }, "HandButton");
  toolkit::Label(hand, "HAND", black_label, {140, 100}, {-20, 0});
  Element& hand_box = toolkit::Panel(hand, {50, 0}, {40, 50}, palette::kBlack);
  tableView->handText =
      &toolkit::Text(hand_box, std::to_string(_hand), value, {0, 0}, {40, 50}, "HandText");

  Element& bet = toolkit::Button(
      table, "Images/bt_pale", {-50, y}, {170, 70}, [this] { onBet(); }, "BetButton");
  toolkit::TextStyle bet_label = black_label;
  bet_label.line_spacing = 0.6f;
  toolkit::Label(bet, "BET\n<size=20>PER HAND</size>", bet_label, {140, 100}, {-20, 0});
  Element& bet_box = toolkit::Panel(bet, {55, 0}, {40, 50}, palette::kBlack);
  tableView->betText =
      &toolkit::Text(bet_box, std::to_string(_bet), value, {0, 0}, {40, 50}, "BetText");
  tableView->buttons.insert(tableView->buttons.end(), {&hand, &bet});
}

void Game::BuildBetAndWinBoxes(Element& table) {
  // The total bet of a play and its win.
  const toolkit::TextStyle value = Style(COMMON_FONT, 30, palette::kWhite);
  toolkit::TextStyle caption = Style(COMMON_FONT, 27, palette::kWhite);
  caption.outline = palette::kBlack;
  const float y = TableFrame().stake_row_y + 5;  // the boxes sit 5 above the buttons' centre
  Element& total = toolkit::Panel(table, {100, y}, {110, 80}, kBoxTint);
  toolkit::Text(total, "BET", caption, {0, 20}, {100, 50});
  Element& total_box = toolkit::Panel(total, {0, -15}, {100, 40}, palette::kBlack);
  tableView->totalText =
      &toolkit::Text(total_box, std::to_string(PlayStake()), value, {0, 0}, {90, 40}, "TotalText");

  Element& win = toolkit::Panel(table, {235, y}, {140, 80}, kBoxTint);
  tableView->winCaption = &toolkit::Text(win, "WIN", caption, {0, 20}, {140, 50}, "WinCaption");
  Element& win_box = toolkit::Panel(win, {0, -15}, {130, 40}, palette::kBlack);
  Element& win_text = toolkit::Text(win_box, std::to_string(_win),
                                    Style(COMMON_FONT, 30, palette::kWhite, Align::kRight), {0, 0},
                                    {120, 40}, "WinText");
  tableView->winNumber = &win_text.AddBehaviour<Number>();
}

void Game::BuildDenomButton(Element& table) {
  // Its label fits the text into the button.
  Element& denom = toolkit::Button(
      table, "Images/bt_orange", {80 - W_WIDTH / 2, BottomRowY()}, {140, 70}, [this] { onDenom(); },
      "DenomButton");
  toolkit::TextStyle denom_style = Style(COMMON_FONT, toolkit::kBestFitMax, palette::kRed);
  denom_style.best_fit = true;
  denom_style.outline = palette::kBlack;
  tableView->denomText =
      &toolkit::Label(denom, DenomLabel(_denom, !ShowsClassic(*this)), denom_style, {130, 100});
  tableView->buttons.push_back(&denom);
}

void Game::ShowResults(const std::vector<std::int32_t>& count) {
  if (tableView) tableView->ShowResults(count);
}

Card& Game::AddCard(Element& slot) {
  return slot.AddBehaviour<Card>().Init([this] { onCardOpenEnded(); });
}

void Game::ChangeHand(int hand) {
  services_.log.Info("ChangeHand: " + std::to_string(hand));
  Element& table = *tableView->cardPanel->parent();

  // The panels go after this frame; from here on nothing refers to them.
  for (std::size_t k = 1; k < tableView->cards.size(); ++k)
    tableView->cards[k][0]->element().parent()->Destroy();
  tableView->cards.assign(1, tableView->cards0);
  tableView->winPanel.assign(1, tableView->winPanel0);

  const table_layout::HandGrid layout =
      ShowsClassic(*this) ? table_layout::ReferenceGrid(hand)
                          : table_layout::ClearGrid(hand, TableScreen(), TableFrame());
  if (layout.columns == 0) return;
  const table_layout::HandGrid* grid = &layout;

  const int columns = grid->columns;
  const float w = grid->hand_width;
  const float card_w = grid->card_width;
  const float first_row_y = grid->first_row_y;
  toolkit::TextStyle label_style = Style(NARROW_FONT, grid->label_size, palette::kWhite);
  label_style.outline = palette::kShade;
  const int full_rows = (hand - 1) / columns;
  for (int i = 1; i < hand; ++i) {
    const float column = static_cast<float>((i - 1) % columns);
    const int row_index = (i - 1) / columns;
    const float row = static_cast<float>(row_index);
    // A last row left short (a tall CLEAR grid's) is centred under the full ones.
    const int in_row = row_index < full_rows ? columns : (hand - 1) - full_rows * columns;
    Element& panel = toolkit::Panel(
        table,
        {w * column - w / 2 * static_cast<float>(in_row - 1), first_row_y - grid->row_step * row},
        {w, kCardAspect * card_w}, palette::kClear);
    std::array<Card*, 5>& hand_cards = tableView->cards.emplace_back();
    for (int j = 0; j < 5; ++j) {
      Element& card =
          toolkit::Image(panel, Card::kBackSprite, ImageMode::kStretched,
                         {grid->card_step * static_cast<float>(j - 2), 0},
                         {card_w, kCardAspect * card_w}, {}, "Card" + std::to_string(j + 1));
      hand_cards[static_cast<std::size_t>(j)] = &AddCard(card);
    }
    // CLASSIC: the lower half of the hand; CLEAR: a band along its bottom edge, under the ranks.
    const float card_h = kCardAspect * card_w;
    const float fan = 4 * grid->card_step + card_w;
    const Vec2 win_size = ShowsClassic(*this)
                              ? Vec2{0.97f * w, 0.675f * card_w}
                              : Vec2{std::min(0.97f * w, fan), kResultBandShare * card_h};
    const float win_y = ShowsClassic(*this) ? -0.3375f * card_w : -(card_h - win_size.y) / 2;
    Element& win = toolkit::Panel(panel, {0, win_y}, win_size, palette::kClear);
    // CLEAR labels every hand: its win in credits on its band.
    if (hand <= kMaxLabelledHands || !ShowsClassic(*this)) {
      toolkit::TextStyle style = label_style;
      if (!ShowsClassic(*this)) {
        style.size = std::max(grid->label_size, toolkit::kBestFitMax);
        style.best_fit = true;
      }
      toolkit::Text(win, "", style, {0, 0}, win_size);
    }
    tableView->winPanel.push_back(&win);
  }
}

}  // namespace quintaro
