#!/usr/bin/env bash
# Makes docs/screenshot.png: the window, counting a short Russian text sorted
# by count, on a virtual display with a window manager; and docs/concordance.png:
# where «толстой» occurs in the fortunes-ru collection, ordered by the word to its left.
# Needs a build in build/ and: xvfb openbox xdotool imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A program folder of its own, so that the user's settings stay as they are.
cp build/tallyvane "$work/"
printf '[Option]\r\nLang=2\r\nMin=0\r\nMax=0\r\nRepeat=0\r\nSort=1\r\n' >"$work/Tallyvane.ini"
cat >"$work/text.txt" <<'TEXT'
Слово за слово, и разговор пошёл. Считать слова — дело простое: слово
встречается там, где его ждут, и там, где не ждут. Ёж считает грибы, ёж
считает ягоды, а мы считаем слова. The word counter counts every word.
TEXT

display=:97
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox &
pids+=($!)
sleep 1
"$work/tallyvane" "$work/text.txt" &
pids+=($!)
window=""
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --name '^Tallyvane' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 1
import -window "$window" -frame docs/screenshot.png 2>/dev/null || import -window "$window" docs/screenshot.png
echo "docs/screenshot.png written"

[ -d /usr/share/games/fortunes/ru ] || { echo "no fortunes-ru: docs/concordance.png left as it is"; exit 0; }
find /usr/share/games/fortunes/ru -type f ! -name '*.dat' | sort | xargs cat >"$work/ru.txt"
kill "${pids[-1]}"
"$work/tallyvane" "$work/ru.txt" &
pids+=($!)
sleep 3
xdotool search --onlyvisible --name '^Tallyvane' windowactivate --sync
xdotool key ctrl+f && sleep 0.3 && xdotool type --delay 50 "толстой" && sleep 1
xdotool key Tab Home Return && sleep 2
concordance=$(xdotool search --onlyvisible --name '^Где встречается' | head -1)
xdotool windowactivate --sync "$concordance"
xdotool key Tab Down && sleep 1 && xdotool key Tab Tab && sleep 0.5
import -window "$concordance" docs/concordance.png
echo "docs/concordance.png written"
