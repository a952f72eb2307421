#!/usr/bin/env bash
# Types a start into the real program on a virtual screen with real key presses (xdotool on a
# German layout, de_DE formats), under the desktop clock given by TZ, and reads what the logger
# received in the program's communication log:
#   15.03.2027 08:30:15, typed after a click into each field, must reach it as 33 2A 5E 17;
#   "1.13.2036" is refused, mended by a click on its month and "12", and 01.12.2036 08:00:00
#   must reach it as 45 71 32 80.
# The logger keeps wall-clock time (seconds since 2000-01-01, big-endian), so the bytes are the
# same in every zone. Places are pixels of a fresh start on a 1400x900 screen.
# Usage: TZ=Europe/Berlin bash tests/real_keys/typed_start.sh [BUILD_DIR]
set -u
build=$(realpath "${1:-build}")
for tool in Xvfb xdotool setxkbmap; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 2; }
done
work=$(mktemp -d /tmp/quarlo-real-keys-XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
setxkbmap de

"$build/bin/quarlo_sim" --class 5 --group 8 >"$work/sim.out" 2>&1 &
pids+=($!)
sleep 1
port=$(head -1 "$work/sim.out")

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
unset QT_QPA_PLATFORM
LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 QUARLO_PORTS=$port "$build/bin/Quarlo5_XE2" >"$work/program.log" 2>&1 &
pids+=($!)
log=$XDG_DATA_HOME/QUARLO_5/logs/log.txt

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.5}"; }
# A picture of the screen for the record, where ImageMagick is there.
shot() { command -v import >/dev/null && import -window root "$work/$1.png"; }
type_keys() { xdotool type --delay 80 "$1"; }
# Waits up to a minute for a line matching $1 in the program's log.
wait_for() {
    for _ in $(seq 120); do
        grep -qP "$1" "$log" 2>/dev/null && return 0
        sleep 0.5
    done
    return 1
}
sent() { wait_for "send ->\\s+250\\t93\\t4\\t$1\\t"; }

# The first start: language, drivers, data folder, autoprobe on, a new catalogue.
sleep 6
click 670 353 3
click 786 434 3
click 600 390 3
click 432 299
click 773 425 4
click 718 361
wait_for "Content read completed" || { shot no-logger; echo "FAIL: no logger found ($work)"; exit 1; }
sleep 3
shot connected

# The communication log in detail, its window out of the way.
click 20 8 1
click 70 29 3
shot log-window
click 10 33 1
for w in $(xdotool search --name .); do echo "$w $(xdotool getwindowname "$w")"; done >"$work/windows.txt"
for w in $(xdotool search --name '^Log( Window)?$'); do xdotool windowunmap "$w"; done
sleep 1
shot log-window-away

# Programming: a start at a date, a fixed interval.
click 211 32 2
click 260 125 1
xdotool key Down Return
sleep 0.5

fail=0
write() {
    click 929 578 3
    click 990 842
}

# The start first: a start in the past shows a line that moves what is below it.
click 196 183
type_keys "08:30:15"
xdotool key Return
click 196 154
type_keys "15.03.2027"
click 38 251 1
click 150 273 1
shot first-start-typed
write
if sent "51\\t42\\t94\\t23"; then echo "ok: 15.03.2027 08:30:15 sent as 33 2A 5E 17"; else echo "FAIL: 33 2A 5E 17 not sent"; fail=1; fi

# The read-back after a write shows the logger's records; the start is on the programming page.
sleep 5
shot after-first-write
click 211 32 2
click 196 183
type_keys "08:00:00"
xdotool key Return
click 196 154
type_keys "1.13.2036"
xdotool key Return
click 207 154
shot mended-month-clicked
type_keys "12"
xdotool key Return
write
if sent "69\\t113\\t50\\t128"; then echo "ok: 1.13.2036 mended to 01.12.2036 08:00:00 sent as 45 71 32 80"; else echo "FAIL: 45 71 32 80 not sent"; fail=1; fi

[ "$fail" = 0 ] || echo "program log: $work"
exit "$fail"
