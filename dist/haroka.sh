#!/bin/sh
# haroka -- starts the installed game in the folder that holds its img/ and snd/
here=$(dirname "$(readlink -f "$0")")
cd "$here/../share/haroka" || exit 1
exec "$here/../libexec/haroka/haroka" "$@"
