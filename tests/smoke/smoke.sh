#!/usr/bin/env bash
# Starts Vexaro under Xvfb, finds its window, clicks "Close" and expects exit code 0.
set -u
program=$1

inside() {
    "$program" &
    local pid=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vexaro$' | head -n 1)
    if [ -z "$window" ]; then
        echo "no window titled Vexaro" >&2
        kill "$pid"
        return 1
    fi
    # The centre of "Close" (210, 490, 240 x 29) in the window's client area.
    xdotool mousemove --sync --window "$window" 330 504 click 1
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "Vexaro did not end after Close" >&2
        kill "$pid"
        return 1
    fi
    wait "$pid"
    local code=$?
    echo "exit code $code"
    [ "$code" -eq 0 ]
}

export -f inside
export program
exec xvfb-run -a -s '-screen 0 1280x1024x24' bash -c inside
