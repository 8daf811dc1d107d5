#!/bin/bash
# node_game.sh -- the browser build run under node in place of the desktop binary, for the replay
# checks: OPTION FILE, FILE a path on this machine (node shows its files to the game under
# /host). HAROKA_WEB_SITE names the built site.
set -euo pipefail
file="$(realpath "$2")"
cd "$HAROKA_WEB_SITE"  # where the runtime looks for its packed files
exec node --no-experimental-fetch game.js "$1" "/host$file"
