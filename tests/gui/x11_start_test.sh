#!/usr/bin/env bash
# Starts mrvtool-gui as a real X11 window on a virtual X server, finds the
# mode window by its title, presses 終了 with the mouse and expects the
# program to end with status 0.
#
# usage: x11_start_test.sh PATH-TO-mrvtool-gui
set -euo pipefail
gui=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "x11_start_test: $tool is missing (scripts/setup.sh)"; exit 1; }
done

# The title is the application's title and version; 終了 sits at
# 7320,8235 twips (735x375): its centre is pixel 513,561 of the client area.
inner=$(cat <<'SCRIPT'
set -u
QT_QPA_PLATFORM=xcb "$1" &
pid=$!
wid=""
for _ in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name '^mrvtool [0-9.]+$' 2>/dev/null | head -n 1 || true)
  [[ -n $wid ]] && break
  sleep 0.05
done
if [[ -z $wid ]]; then
  echo "x11_start_test: no mode window appeared"
  kill "$pid" 2>/dev/null
  exit 1
fi
echo "mode window: $(xdotool getwindowname "$wid")"
sleep 0.3
xdotool mousemove --window "$wid" 513 561 click 1
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "x11_start_test: still running after 終了"
  kill "$pid"
  exit 1
fi
wait "$pid"
SCRIPT
)
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$inner" x11_start_test "$gui"
