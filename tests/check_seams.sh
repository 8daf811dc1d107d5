#!/bin/sh
# check_seams.sh -- fails when a folder reaches past its layer: the game's ground (game), rules
# (cave, scenes), kept runs (runs) and top (app) include no SDL and no OS header; the ground and
# the rules never include the top; the cave includes neither the scenes nor the kept runs, the
# scenes not the kept runs; the kept runs include neither the top nor the scenes; the
# ground includes nothing of ours but itself and platform.h; the shared drawing code and the
# browser layer stay free of SDL; only the browser layer includes Emscripten; the rules never
# allocate. Comment lines are not code: they are left out of every check.
root="$1"
status=0

# Lines of the files under the given folders that match the pattern, comments left out.
code_matching() {
  pattern="$1"
  shift
  grep -rnE "$pattern" "$@" | grep -vE ':[0-9]+:[[:space:]]*//'
}

fail() {
  echo "$1" >&2
  status=1
}

above="$root/src/game $root/src/cave $root/src/scenes $root/src/runs $root/src/app"
# shellcheck disable=SC2086
code_matching '#include *[<"]SDL' $above "$root/src/platform/journal" && fail "SDL included above the platform or in the journal"
# shellcheck disable=SC2086
code_matching '#include *<(unistd|fcntl|dirent|limits|pwd|langinfo|sys/[a-z_/]+)\.h>' $above \
  && fail "an OS header included above the platform: the machine is reached through platform.h"
code_matching '#include *"app/' "$root/src/game" "$root/src/cave" "$root/src/scenes" \
  && fail "the game's ground or rules include the program's top (src/app)"
code_matching '#include *"(scenes|runs)/' "$root/src/cave" \
  && fail "the cave (src/cave) includes the scenes (src/scenes) or the kept runs (src/runs)"
code_matching '#include *"runs/' "$root/src/scenes" \
  && fail "the scenes (src/scenes) include the kept runs (src/runs): the program's top hands them over"
code_matching '#include *"(app|scenes)/' "$root/src/runs" \
  && fail "the kept runs (src/runs) include the program's top (src/app) or the scenes (src/scenes)"
code_matching '#include *"' "$root/src/game" | grep -vE '#include *"(game/[a-z_]+|platform/platform)\.h"' \
  && fail "the game's ground includes more of ours than itself and platform.h"
# The drawing shared by every platform layer, and the browser layer, stay free of SDL.
code_matching '#include *[<"]SDL|SDL_' "$root/src/platform/common" "$root/src/platform/web" \
  && fail "SDL used in src/platform/common or src/platform/web"
# Only the browser layer talks to the browser.
code_matching '#include *[<"]emscripten' "$root/src" | grep -v "^$root/src/platform/web/" \
  && fail "Emscripten included outside src/platform/web"
code_matching '\b(new|malloc|calloc|realloc|std::vector|std::string)\b' "$root/src/cave" "$root/src/scenes" "$root/src/game" \
  && fail "heap allocation in the game's ground or rules"
exit $status
