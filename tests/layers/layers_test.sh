#!/bin/sh
# The build holds the layers: a copy of the tree is configured, its include checks pass as it
# is, and each forbidden include below, put into one file of the copy, fails the build of that
# library with a line naming the file and the include.
#   layers_test.sh SOURCE_DIR WORK_DIR GENERATOR
set -eu
src=$1 work=$2 generator=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/src"
for part in CMakeLists.txt cmake engine game app tools tests dist; do cp -R "$src/$part" "$work/src/"; done
cmake -S "$work/src" -B "$work/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DTF_BENCHMARKS=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "the copy does not configure"; }

cmake --build "$work/build" --target engine_layers game_layers appshell_layers matchlab_layers assetgen_layers \
  >"$work/clean.log" 2>&1 || { cat "$work/clean.log" >&2; fail "the untouched tree breaks its own layers"; }

# target | file of the copy | the include put into it | what the build must say
check() {
  target=$1 file=$2 include=$3 said=$4
  cp "$work/src/$file" "$work/original"
  printf '%s\n' "$include" >>"$work/src/$file"
  if cmake --build "$work/build" --target "$target" >"$work/case.log" 2>&1; then
    fail "$file with $include: the build of $target went through"
  fi
  grep -qF "$said" "$work/case.log" || { cat "$work/case.log" >&2; fail "$file with $include: no \"$said\""; }
  cp "$work/original" "$work/src/$file"
  echo "refused: $file with $include"
}
check engine engine/node.cpp '#include "game/assets.h"' 'engine/node.cpp: includes "game/assets.h", but engine/ may include only engine/'
check engine engine/node.h '#include "app/runner.h"' 'engine/node.h: includes "app/runner.h"'
check engine engine/sprite.h '#include <SDL.h>' "engine/sprite.h: includes <SDL.h>, a back end's header"
check engine engine/node.cpp '#include "engine/director.h"' "engine/node.cpp: includes \"engine/director.h\": inside the engine only the director's source does"
check game game/layout.cpp '#include "app/options.h"' 'game/layout.cpp: includes "app/options.h", but game/ may include only engine/, game/'
check game game/hud/gauges.cpp '#include <chipmunk.h>' "game/hud/gauges.cpp: includes <chipmunk.h>, a back end's header"
check game game/hud/gauges.cpp '#include "game/fight/fight_internal.h"' 'a private header of game/fight'
check game game/fight/rounds.cpp '#include "game/setup/fight_against.h"' 'game/fight/rounds.cpp: includes "game/setup/fight_against.h": the fight and the HUD reach the other screens through the scene flow'
check game game/hud/buttons.cpp '#include "game/shell/menu_scene.h"' 'game/hud/buttons.cpp: includes "game/shell/menu_scene.h": the fight and the HUD reach the other screens through the scene flow'
check game game/fight/result_card.cpp '#include "game/shell/how_to_play.h"' 'game/fight/result_card.cpp: includes "game/shell/how_to_play.h": the fight and the HUD reach the other screens through the scene flow'
check game game/ui/panel.cpp '#include "game/fight/hello_world.h"' 'game/ui/panel.cpp: includes "game/fight/hello_world.h": the widgets every screen shares know none of the screens'
check appshell app/runner.h '#include "app/bot.h"' 'app/runner.h: includes "app/bot.h", sideways inside its layer (include app/player_bot.h'
check appshell app/options.cpp '#include "app/bot.h"' 'app/options.cpp: includes "app/bot.h", sideways inside its layer'
check appshell app/keys.cpp '#include "app/runner.h"' 'app/keys.cpp: includes "app/runner.h", sideways inside its layer (include app/touch_input.h'
check appshell app/keys.cpp '#include "runner.h"' 'app/keys.cpp: includes "runner.h", sideways inside its layer'
check appshell app/runner.cpp '#include "engine/physics_internal.h"' 'a private header of engine'
check appshell app/runner.cpp '#include "tools/matchlab/match.h"' 'app/runner.cpp: includes "tools/matchlab/match.h"'
check appshell app/runner.cpp '#include "runner_parts.h"' 'includes "runner_parts.h", which is not beside it'
rm -rf "$work"
