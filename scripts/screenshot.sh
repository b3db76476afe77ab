#!/usr/bin/env bash
# Makes docs/screenshot.png: the window, counting a short Russian text sorted
# by count, on a virtual display with a window manager.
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
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp &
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
