// The sprite names that several screens, dialogs and selectors share, named once. Sprites only
// one builder uses stay beside it.
#pragma once

namespace quintaro::sprites {

inline constexpr const char* kPopup = "Images/popup";  // the frame of every dialog and selector
inline constexpr const char* kClose = "Images/bt_close";
inline constexpr const char* kGreen = "Images/bt_green";
inline constexpr const char* kGray = "Images/bt_gray";    // an unset switch, a button not offered
inline constexpr const char* kCheck = "Images/bt_check";  // a switch that is on

}  // namespace quintaro::sprites
