// The text looks that recur across the screens, named once. A builder copies one and changes
// what its place needs (alignment, best fit, line spacing); sizes are in virtual units. Each
// look names its outline, none included, so that every field is seen to be set.
#pragma once

#include "engine/game.h"
#include "screens/palette.h"
#include "toolkit/makers.h"

namespace quintaro::styles {

// Pop-up, selector and panel titles.
inline const toolkit::TextStyle kTitle{
    .font = Game::COMMON_FONT, .size = 40, .color = palette::kGold, .outline = std::nullopt};
// Body text of dialogs and panels.
inline const toolkit::TextStyle kBody{
    .font = Game::COMMON_FONT, .size = 30, .color = palette::kWhite, .outline = std::nullopt};
// Labels of the pop-ups' buttons and of the selectors' choices.
inline const toolkit::TextStyle kButtonLabel{
    .font = Game::COMMON_FONT, .size = 35, .color = palette::kWhite, .outline = palette::kBlack};
// Labels of the smaller white buttons (speed, odds, the shop's video and bonus buttons).
inline const toolkit::TextStyle kSmallButtonLabel{
    .font = Game::COMMON_FONT, .size = 30, .color = palette::kWhite, .outline = palette::kBlack};
// "OPTIONS" on the yellow button of the top band.
inline const toolkit::TextStyle kTopButtonLabel{
    .font = Game::COMMON_FONT, .size = 23, .color = palette::kBlack, .outline = std::nullopt};
// The large black labels of the bottom row ("DEAL", "+").
inline const toolkit::TextStyle kBottomButtonLabel{
    .font = Game::COMMON_FONT, .size = 45, .color = palette::kBlack, .outline = std::nullopt};
// The cash and credit lines of the table and the lobby.
inline const toolkit::TextStyle kMoneyLine{
    .font = Game::COMMON_FONT, .size = 30, .color = palette::kGold, .outline = palette::kShade};
// "Loading..." on the covers kept while an ad plays, in the toolkit's default text colour.
inline const toolkit::TextStyle kLoading{
    .font = Game::COMMON_FONT, .size = 45, .outline = std::nullopt};

}  // namespace quintaro::styles
