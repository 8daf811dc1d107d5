#!/bin/bash
# retroarch_title.sh -- Debian's RetroArch, headless (null drivers, a config and a HOME of the
# test's own), loads the core with no content; its screenshot after N frames must be the
# desktop's title frame of a recorded run, pixel for pixel. RetroArch's standard error is kept
# in OUTDIR as the test's artifact. Then once more with run-ahead of two frames on a second copy
# of the core (which saves a state every frame and loads it into the other copy): the
# screenshot must then be the frame two frames further on.
# Usage: retroarch_title.sh CORE FRONTEND JOURNAL INFO OUTDIR
set -euo pipefail
core="$1"
frontend="$2"
journal="$3"
info="$4"
out="$5"
frames=30
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/system" "$scratch/saves" "$scratch/states" "$scratch/shots" "$out"
cat > "$scratch/retroarch.cfg" <<CONFIG
video_driver = "null"
audio_driver = "null"
input_driver = "null"
input_joypad_driver = "null"
joypad_driver = "null"
menu_driver = "null"
video_gpu_screenshot = "false"
config_save_on_exit = "false"
gamemode_enable = "false"
system_directory = "$scratch/system"
savefile_directory = "$scratch/saves"
savestate_directory = "$scratch/states"
screenshot_directory = "$scratch/shots"
CONFIG
# RetroArch asks the session's message bus for its game mode at start and aborts without one:
# a bus of its own, ended with it.
HOME="$scratch/home" dbus-run-session -- retroarch --config "$scratch/retroarch.cfg" -L "$core" \
  --max-frames=$frames --max-frames-ss --max-frames-ss-path="$scratch/title.png" \
  > "$out/retroarch-title.stdout" 2> "$out/retroarch-title.stderr"
[ -f "$scratch/title.png" ] || { echo "RetroArch wrote no screenshot (see $out/retroarch-title.stderr)" >&2; exit 1; }
cp "$scratch/title.png" "$out/retroarch-title.png"
# RetroArch's frame N is the core's N-th retro_run: the journal's frame N + 1 (its frame 1 is
# the start-up screen, shown while the core loads).
"$frontend" - picture "$journal" "$scratch/title.png" $((frames + 1))

# Run-ahead needs the core's info (its deterministic states), found beside the core; the second
# copy is loaded from elsewhere, so the pictures are put where any copy finds them: the system
# directory's haroka/.
mkdir -p "$scratch/info"
cp "$info" "$scratch/info/"
ln -s "$(dirname "$core")" "$scratch/system/haroka"
cat >> "$scratch/retroarch.cfg" <<CONFIG
libretro_directory = "$(dirname "$core")"
libretro_info_path = "$scratch/info"
run_ahead_enabled = "true"
run_ahead_frames = "2"
run_ahead_secondary_instance = "true"
CONFIG
HOME="$scratch/home" dbus-run-session -- retroarch --verbose --config "$scratch/retroarch.cfg" -L "$core" \
  --max-frames=$frames --max-frames-ss --max-frames-ss-path="$scratch/ahead.png" \
  > "$out/retroarch-run-ahead.stdout" 2> "$out/retroarch-run-ahead.stderr"
if grep -q "Run-Ahead" "$out/retroarch-run-ahead.stderr"; then
  echo "RetroArch gave up run-ahead (see $out/retroarch-run-ahead.stderr)" >&2
  exit 1
fi
"$frontend" - picture "$journal" "$scratch/ahead.png" $((frames + 3))
