// The sprites the window and headless runs decode ahead of need (Renderer::DecodeAhead).
#pragma once

#include <string>
#include <vector>

namespace shell {

// Decoded after the first frame, before any screen needs them: the frame of every selector and
// dialog (1080 x 640 pixels, about 8 ms to decode, more than a frame may take), the card back
// and buttons every table shows on the frame it is entered, the green of a selector's current
// choice and the coin of the CLEAR table's big-win show, and every card face (a deal turns up to
// 52 new ones within a few frames). The rest of the art is decoded by the screen that first
// shows it, off the frame: holding all of it would cost about 9 MB more at the reference size.
inline std::vector<std::string> SpritesDecodedAhead() {
  return {"Images/popup",    "Images/Cards/back", "Images/bt_pale", "Images/bt_orange",
          "Images/bt_green", "Images/coin_1",     "Images/Cards/"};
}

}  // namespace shell
