#!/usr/bin/env bash
# Opens the application as a user meets it: a virtual X display (Xvfb) with a window manager
# (openbox), the program started with fresh XDG folders, and the commands to look at it and type
# into it. Stops everything when the program quits or on Ctrl+C.
#
#   scripts/desktop.sh [bin folder] [--no-wm] [--size WxH]
#
# The bin folder defaults to build-release/bin (make run builds it).
set -euo pipefail
bin="build-release/bin"
wm=1
size="1920x1200"
while (($#)); do
  case "$1" in
    --no-wm) wm=0 ;;
    --size) size="$2"; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) bin="$1" ;;
  esac
  shift
done
if [[ ! -x "$bin/Zelvora" ]]; then
  echo "$bin/Zelvora is not built: run 'make run' (or give the bin folder)" >&2
  exit 1
fi
for tool in Xvfb openbox xprop xmessage xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

home="$(mktemp -d /tmp/zelvora-desktop.XXXXXX)"
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number on the descriptor given.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -ac 3>"$home/display" >"$home/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$home/display" ]] && break
  sleep 0.1
done
number="$(head -1 "$home/display" 2>/dev/null || true)"
[[ -n "$number" ]] || { echo "Xvfb did not start:" >&2; cat "$home/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"
if ((wm)); then
  # A window mapped while openbox is still starting can be lost: openbox never frames it and it
  # stays unmapped on a black screen. So a probe window is shown before openbox starts: openbox
  # takes it in at its first look at the screen, and once it has framed it (WM_STATE Normal)
  # openbox frames every window mapped after it. A loaded machine can take long over that.
  wm_limit=60
  xmessage -name zelvora-wm-probe -geometry +0+0 probe >/dev/null 2>&1 &
  probe=$!
  pids+=("$probe")
  probe_window() { xdotool search --onlyvisible --classname '^zelvora-wm-probe$' 2>/dev/null | head -1 || true; }
  window=""
  deadline=$((SECONDS + wm_limit))
  while [[ -z "$window" ]] && ((SECONDS < deadline)); do
    window="$(probe_window)"
    [[ -n "$window" ]] || sleep 0.05
  done
  [[ -n "$window" ]] || { echo "the window manager's probe window did not show in ${wm_limit} s" >&2; exit 1; }
  openbox --sm-disable >"$home/openbox.log" 2>&1 &
  pids+=($!)
  ready=0
  while ((SECONDS < deadline)); do
    if xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; then
      ready=1
      break
    fi
    sleep 0.05
  done
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  ((ready)) || { echo "openbox did not frame a window in ${wm_limit} s:" >&2; cat "$home/openbox.log" >&2; exit 1; }
fi

export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime"
# A build with the address sanitizer reports at exit the buffers libdbus keeps to the end of the
# process (Qt reaches the session bus on xcb, the file dialog among others), and exits with status
# 1 for them; the test programs suppress them the same way.
printf 'leak:libdbus-1.so\n' >"$home/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$home/lsan.supp"
# The program goes to this X display, not to the Wayland desktop the script may be run from.
QT_QPA_PLATFORM=xcb "$bin/Zelvora" >"$home/zelvora.log" 2>&1 &
app=$!
pids+=("$app")

cat <<EOF
Zelvora is running on DISPLAY=$DISPLAY ($size$( ((wm)) && echo ", openbox" || echo ", no window manager")).
Its drafts and libraries: $XDG_DATA_HOME/org.zelvora.macos; its output: $home/zelvora.log

In another shell:
  export DISPLAY=$DISPLAY
  import -window root /tmp/zelvora.png                    # a screenshot of the whole screen
  xdotool search --name 'Zelvora' | head -1               # the window's id, found by its title
  xdotool mousemove 600 400 click 1                       # a click at a point of the screen
  xdotool type 'Walk'; xdotool key ctrl+z                 # typing and keys, through XTEST
  xdotool key ctrl+q                                      # quit

Ctrl+C here stops the display.
EOF
status=0
wait "$app" || status=$?
echo "Zelvora exited with status $status"
exit "$status"
