#!/usr/bin/env bash
# Starts Vexaro under Xvfb, finds its window, clicks "Close" and expects exit code 0.
set -u

if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" --inside "$1"
fi
program=$2

"$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vexaro$' | head -n 1)
if [ -z "$window" ]; then
    echo "no window titled Vexaro" >&2
    kill "$pid"
    exit 1
fi
# The centre of "Close" (210, 490, 240 x 29) in the window's client area.
xdotool mousemove --sync --window "$window" 330 504 click 1
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "Vexaro did not end after Close" >&2
    kill "$pid"
    exit 1
fi
wait "$pid"
code=$?
echo "exit code $code"
[ "$code" -eq 0 ]
