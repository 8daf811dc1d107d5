# game_workdir.sh -- sourced by the replay tests: a scratch working directory beside the game's
# generated img/ and snd/ (linked), removed on exit. Needs $binary; sets and enters $work.
work="$(mktemp -d /tmp/haroka-replay.XXXXXX)"
trap 'rm -rf "$work"' EXIT
ln -s "$(dirname "$binary")/img" "$work/img"
ln -s "$(dirname "$binary")/snd" "$work/snd"
cd "$work"
