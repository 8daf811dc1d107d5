#!/bin/sh
# check_seams.sh -- fails when game logic, the shared drawing code or the browser layer includes SDL,
# the browser's headers appear outside its layer, or game logic allocates
root="$1"
status=0
if grep -rnE '#include *[<"]SDL' "$root/src/app" "$root/src/scenes" "$root/src/cave" "$root/src/platform/journal"; then
  echo "SDL included in the game logic or the journal" >&2
  status=1
fi
# The drawing shared by every platform layer, and the browser layer, stay free of SDL.
if grep -rnE '#include *[<"]SDL|SDL_' "$root/src/platform/common" "$root/src/platform/web"; then
  echo "SDL used in src/platform/common or src/platform/web" >&2
  status=1
fi
# Only the browser layer talks to the browser.
if grep -rnE '#include *[<"]emscripten' "$root/src" | grep -v "^$root/src/platform/web/"; then
  echo "Emscripten included outside src/platform/web" >&2
  status=1
fi
if grep -rnwE 'new|malloc|calloc|realloc|std::vector|std::string' "$root/src/cave" "$root/src/scenes" \
   | grep -v '^\s*//' | grep -vE ':[0-9]+: *//'; then
  echo "heap allocation in the cave or scene code" >&2
  status=1
fi
exit $status
