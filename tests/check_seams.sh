#!/bin/sh
# check_seams.sh -- fails when game logic or the shared drawing code includes SDL, or game logic allocates
root="$1"
status=0
if grep -rnE '#include *[<"]SDL' "$root/src/app" "$root/src/scenes" "$root/src/cave"; then
  echo "SDL included outside src/platform" >&2
  status=1
fi
# The drawing shared by every platform layer stays free of SDL.
if grep -rnE '#include *[<"]SDL|SDL_' "$root/src/platform/common"; then
  echo "SDL used in src/platform/common" >&2
  status=1
fi
if grep -rnwE 'new|malloc|calloc|realloc|std::vector|std::string' "$root/src/cave" "$root/src/scenes" \
   | grep -v '^\s*//' | grep -vE ':[0-9]+: *//'; then
  echo "heap allocation in the cave or scene code" >&2
  status=1
fi
exit $status
