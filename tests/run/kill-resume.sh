#!/bin/sh
# A running level killed with SIGKILL at random moments leaves a saved run that resumes: each
# time, `td sim --resume` plays the saved record with every checkpoint matching, and the record
# reaches to within one autosave interval (plus the bot's half-second think) of the last action
# the run had traced before it died: at most the commands of the last interval are lost.
# usage: kill-resume.sh TD WORK_DIR [KILLS]
set -eu
td=$1 work=$2 kills=${3:-20}
interval=1  # seconds of the game's real-time clock; a headless run's frames are 0.02 s each
rm -rf "$work" && mkdir -p "$work"
fail() { echo "kill-resume: $*" >&2; exit 1; }
i=1
while [ "$i" -le "$kills" ]; do
  home="$work/home$i"
  mkdir -p "$home"
  TD_DATA_HOME="$home" "$td" sim Demo_Platform --bot basic --seed "$i" --autosave \
    --autosave-seconds "$interval" --trace > /dev/null 2> "$work/trace$i" &
  pid=$!
  # A moment between 0.8 and 2.5 seconds in, different each time.
  sleep "$(awk -v s="$i" 'BEGIN { srand(s * 7919); printf "%.3f", 0.8 + rand() * 1.7 }')"
  kill -9 "$pid" 2> /dev/null || fail "kill $i: the run had already ended"
  wait "$pid" 2> /dev/null || true
  [ -s "$home/prefs.json" ] || fail "kill $i: nothing was saved"
  TD_DATA_HOME="$home" "$td" sim --resume --json > "$work/resume$i.json" 2> "$work/resume$i.err" ||
    fail "kill $i: the saved run did not resume: $(cat "$work/resume$i.err")"
  grep -q "matches its record at all" "$work/resume$i.err" || fail "kill $i: $(cat "$work/resume$i.err")"
  # The game time of the last action traced before the kill, and how far the save reaches.
  last=$(sed -n 's/^\[ *\([0-9.]*\)\].*/\1/p' "$work/trace$i" | tail -1)
  reached=$(sed 's/.*"simulatedSeconds":\([0-9.]*\).*/\1/' "$work/resume$i.json")
  [ -n "$last" ] || fail "kill $i: the run traced nothing"
  awk -v l="$last" -v r="$reached" -v i="$interval" 'BEGIN { exit !(r >= l - i - 0.5) }' ||
    fail "kill $i: the save reaches ${reached} s, the run had acted at ${last} s"
  echo "kill $i: last action at ${last} s, the saved run resumes at ${reached} s"
  i=$((i + 1))
done
echo "kill-resume: $kills kills, every save resumed"
