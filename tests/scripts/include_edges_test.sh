#!/usr/bin/env bash
# scripts/include-edges on small source trees: a tree whose includes point down passes, and each
# kind of fault fails it with a line naming the file: an include of a higher layer (each layer of
# the game's in turn), a backend header outside the shell, a file its folder's CMakeLists.txt does
# not list.
# Usage: include_edges_test.sh CHECKER
set -euo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A clean tree: the game includes the toolkit, the toolkit the platform, the shell SDL.
make_tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src/platform" "$work/src/toolkit" "$work/src/engine" "$work/src/shell"
  printf '#pragma once\n' > "$work/src/platform/clock.h"
  printf '#include "platform/clock.h"\n' > "$work/src/toolkit/app.h"
  printf '#include "toolkit/app.h"\n#include <vector>\n' > "$work/src/engine/game.cpp"
  printf '#include <SDL.h>\n#include "engine/game.h"\n' > "$work/src/shell/window.cpp"
  printf '#pragma once\n' > "$work/src/engine/game.h"
  printf 'add_library(p clock.h)\n' > "$work/src/platform/CMakeLists.txt"
  printf 'add_library(t\n  app.h\n)\n' > "$work/src/toolkit/CMakeLists.txt"
  printf 'target_sources(g PRIVATE game.cpp game.h)\n' > "$work/src/engine/CMakeLists.txt"
  printf 'add_library(s window.cpp)\n' > "$work/src/shell/CMakeLists.txt"
}

make_tree
output=$("$checker" "$work/src" 2>&1) || fail "a clean tree fails: $output"
grep -q 'Engine -> Toolkit  1' <<< "$output" || fail "the layer edge is not listed: $output"
grep -q 'engine/ -> toolkit/  1' <<< "$output" || fail "the folder edge is not listed: $output"

# Each case: what is added to the clean tree, and the error line expected.
check_fails() {
  local what=$1 expected=$2
  if output=$("$checker" "$work/src" 2>&1); then fail "$what passes: $output"; fi
  grep -qF "$expected" <<< "$output" || fail "$what: no '$expected' in: $output"
}

make_tree
printf '#include "shell/window.h"\n' >> "$work/src/engine/game.cpp"
printf '#pragma once\n' > "$work/src/shell/window.h"
printf 'add_library(s window.cpp window.h)\n' > "$work/src/shell/CMakeLists.txt"
check_fails "the game including the shell" \
  'engine/game.cpp:3: #include "shell/window.h": Engine -> Shell (the game never sees SDL)'

make_tree
printf '#include "../engine/game.h"\n' >> "$work/src/toolkit/app.h"
check_fails "the toolkit including the game by a relative path" \
  'toolkit/app.h:2: #include "../engine/game.h": Toolkit -> Engine (the toolkit knows no game)'

make_tree
printf '#include <SDL_ttf.h>\n' >> "$work/src/engine/game.cpp"
check_fails "the game including SDL" 'engine/game.cpp:3: #include <SDL_ttf.h>: Engine includes a backend header'

make_tree
printf '#pragma once\n' > "$work/src/toolkit/input.h"
check_fails "a file no CMakeLists.txt lists" 'toolkit/input.h: not listed in toolkit/CMakeLists.txt'

# The game's own layers, lowest first: each one's header, listed by its folder. A chain of
# includes that points down passes; an include of the layer above fails, for every layer.
game_layers=(poker engine wallet screens dialogs services)
add_layer_headers() {
  local folder
  for folder in widgets "${game_layers[@]}"; do
    mkdir -p "$work/src/$folder"
    printf '#pragma once\n' > "$work/src/$folder/$folder.h"
    printf 'target_sources(g PRIVATE %s.h)\n' "$folder" >> "$work/src/$folder/CMakeLists.txt"
  done
}

make_tree
add_layer_headers
for ((i = 1; i < ${#game_layers[@]}; i++)); do
  printf '#include "%s/%s.h"\n' "${game_layers[i - 1]}" "${game_layers[i - 1]}" \
    >> "$work/src/${game_layers[i]}/${game_layers[i]}.h"
done
printf '#include "widgets/widgets.h"\n' >> "$work/src/engine/engine.h"
output=$("$checker" "$work/src" 2>&1) || fail "a downward chain of the game's layers fails: $output"

# Each case: the including folder, the included one, and the reason the error line gives.
while IFS='|' read -r from to expected; do
  make_tree
  add_layer_headers
  [ -d "$work/src/$from" ] || fail "no folder $from in the fixture"
  printf '#include "%s/%s.h"\n' "$to" "$to" >> "$work/src/$from/$from.h"
  check_fails "$from/ including $to/" "$from/$from.h:2: #include \"$to/$to.h\": $expected"
done << 'CASES'
poker|engine|Poker -> Engine (the poker core knows no game)
widgets|engine|Widgets -> Engine (behaviours know no Game)
engine|wallet|Engine -> Wallet (the rules sit below the money)
wallet|screens|Wallet -> Screens (money knows no screen)
screens|dialogs|Screens -> Dialogs (a panel opens over a view, never the other way)
dialogs|services|Dialogs -> Services (views sit below the services)
CASES

make_tree
add_layer_headers
printf '#include "wallet/wallet.h"\n' >> "$work/src/shell/window.cpp"
check_fails "the shell including the wallet" \
  'shell/window.cpp:3: #include "wallet/wallet.h": Shell -> Wallet (the shell sees the game through GameBoot only)'

echo "include-edges: a clean tree passes, each fault fails"
