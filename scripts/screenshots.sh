#!/usr/bin/env bash
# Takes the pictures of the README's tour again: the release program on the virtual desktop of
# scripts/desktop.sh (Xvfb and openbox, fresh XDG folders), driven through XTEST as a person would,
# each picture the window alone, written to docs/*.png.
#
#   scripts/screenshots.sh [bin folder]
#
# The bin folder defaults to build-release/bin (make run builds it). The clicks are at points of the
# 1200 by 800 window the program opens; a view that moves its controls needs its point here changed.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build-release/bin}"
out="docs"
log="$(mktemp /tmp/zelvora-screenshots.XXXXXX)"

scripts/desktop.sh "$bin" >"$log" 2>&1 &
desktop=$!
stop() {
  kill "$desktop" 2>/dev/null || true
  wait "$desktop" 2>/dev/null || true
  rm -f "$log"
}
trap stop EXIT INT TERM

for _ in $(seq 600); do
  grep -q '^Zelvora is running on DISPLAY=' "$log" && break
  kill -0 "$desktop" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
DISPLAY="$(sed -n 's/^Zelvora is running on DISPLAY=\(:[0-9]*\).*/\1/p' "$log")"
[[ -n "$DISPLAY" ]] || { cat "$log" >&2; exit 1; }
export DISPLAY

# The window, found by its title once it is on the screen.
window=""
for _ in $(seq 600); do
  window="$(xdotool search --onlyvisible --name '^Chain Lab — Zelvora$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "the window did not show" >&2; exit 1; }
sleep 3

# A click at a point of the window, then a pause for what it opens.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep "${3:-0.8}"
}
# Lines typed as a person types them, Return between them.
type_lines() {
  local first=1 line
  for line in "$@"; do
    ((first)) || xdotool key Return
    first=0
    xdotool type --delay 12 "$line"
  done
}
# The window's picture, cut from the screen so that a menu open over it is in it too.
shot() {
  local geometry x y
  geometry="$(xwininfo -id "$window")"
  x="$(awk '/Absolute upper-left X/ { print $4 }' <<<"$geometry")"
  y="$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$geometry")"
  import -window root -crop "1200x800+$x+$y" +repage -strip -define png:compression-level=9 "$out/$1.png"
  echo "$out/$1.png"
}

# The chain workspace: a three-state chain written in the text editor and applied.
click 190 560
xdotool key ctrl+a BackSpace
type_lines 'directed' 'cartesian' 'node Sun 0 0' 'node Cloud 3 0' 'node Rain 1 -3' \
  'edge Sun Sun 1/2' 'edge Sun Cloud 1/2' 'edge Cloud Sun 1/4' 'edge Cloud Cloud 1/4' \
  'edge Cloud Rain 1/2' 'edge Rain Cloud 1/3' 'edge Rain Rain 2/3'
xdotool key ctrl+Return
# The "Applied" toast goes (seven seconds) before the picture; the pointer rests off the text.
xdotool mousemove --window "$window" 1000 600
sleep 8
shot chain-workspace

# The analysis panel (the π button).
click 1166 684 4
shot analysis-panel
xdotool key Escape
sleep 2

# The dynamics calculator's hitting-time card: start Sun, target Rain, in fractions.
click 440 769 3
click 604 300 3
click 928 258
click 205 308
click 942 343
click 265 490
click 872 369
click 881 391
click 943 491 4
shot dynamics-hitting-time
xdotool key Escape
sleep 2
xdotool key Escape
sleep 2

# The simulator, seed 7, 10 steps a second: Start plays the walk.
click 790 767 4
click 980 269 0.4
xdotool type 7
click 498 654
xdotool key Down Down Return
sleep 0.5
click 980 544 5
shot simulator
xdotool key Escape
sleep 3

# The graphs workspace (the heading switches), a weighted graph written as text, a node inspected.
click 90 70 4
click 190 620
xdotool key ctrl+a BackSpace
type_lines 'undirected' 'cartesian' 'node s 0 0' 'node a 2 1' 'node b 2 -1' 'node t 4 0' \
  'edge s a 2' 'edge s b 1/2' 'edge a t 1' 'edge b a 1' 'edge b t 3'
xdotool key ctrl+Return
sleep 3
# Edges: Weighted shows the weights on the canvas and in the text.
click 195 129 2
click 790 343 2
shot graphs-workspace

# Ctrl+Q on the last window keeps the drafts and quits.
xdotool key Escape
sleep 1
xdotool key ctrl+q
for _ in $(seq 100); do
  kill -0 "$desktop" 2>/dev/null || break
  sleep 0.1
done
