#!/bin/sh
# Records made and played in separate processes of td: a replay prints the summary its run had
# and matches its state checkpoints (every 500 steps), a run stopped halfway and resumed with the
# rest of its script ends like the whole run (its record is the whole run's, byte for byte), and a
# changed byte, a cut or other game data are refused with exit code 2 and a message saying so.
# usage: replay-cli.sh TD DATA_DIR SCRIPT WORK_DIR
set -eu
td=$1 data=$2 script=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cd "$work"
fail() { echo "replay-cli: $*" >&2; exit 1; }
# A summary without its wall time, which no two runs share.
summary() { sed 's/"wallSeconds":[0-9.e+-]*,//' "$1"; }

"$td" sim Demo_LinearLoop --script "$script" --seed 3 --json --record whole.rec > whole.json
"$td" sim --replay whole.rec --json --record replayed.rec > replay.json 2> replay.err
[ "$(summary whole.json)" = "$(summary replay.json)" ] || fail "the replay's summary differs: $(cat replay.json)"
grep -Eq "matches its record at all [0-9]{2,} checkpoints" replay.err || fail "no checkpoints matched: $(cat replay.err)"
cmp -s whole.rec replayed.rec || fail "the replay's own record differs from the one it played"

"$td" sim Demo_LinearLoop --script "$script" --seed 3 --seconds 60 --json --record half.rec > half.json
grep -q '"outcome":"time up"' half.json || fail "the half run did not stop at 60 s"
"$td" sim --replay half.rec --script "$script" --json --record resumed.rec > resumed.json 2> resumed.err
[ "$(summary whole.json)" = "$(summary resumed.json)" ] || fail "the resumed run ended elsewhere: $(cat resumed.json)"
# Frame for frame and checkpoint for checkpoint, the resumed run is the whole run.
cmp -s whole.rec resumed.rec || fail "the resumed run's record differs from the whole run's"

"$td" sim Demo_Linear --bot basic --seed 2 --json --record bot.rec > bot.json
"$td" sim --replay bot.rec --json > botreplay.json 2>/dev/null
[ "$(summary bot.json)" = "$(summary botreplay.json)" ] || fail "the bot run's replay differs"

refused() { # file, expected message
  if "$td" sim --replay "$1" > /dev/null 2> refused.err; then fail "$1 was played"; else code=$?; fi
  [ "$code" -eq 2 ] || fail "$1: exit code $code, not 2"
  grep -qF "$2" refused.err || fail "$1: expected '$2', got: $(cat refused.err)"
}
sed '1s/"build",6,0,34/"build",7,0,34/' whole.rec > byte.rec
cmp -s whole.rec byte.rec && fail "the byte was not changed"
refused byte.rec "its checksum does not match"
head -c 2000 whole.rec > cut.rec
refused cut.rec "cut short"
cp "$data/scenes/Demo_Linear.json" level.rec
refused level.rec "not a run record"

cp -R "$data" data && printf ' ' >> data/DB/TowerDB.json
if TD_DATA_DIR="$work/data" "$td" sim --replay whole.rec > /dev/null 2> other.err; then fail "other data played"; fi
grep -qF "made with other game data" other.err || fail "other data: $(cat other.err)"
echo "replay-cli: all checks passed"
