#!/usr/bin/env bash
# Takes the manual's pictures of the tray and the status window: Tevox under Xvfb with a tray
# host, the receiver simulator on loopback. Usage: help/screenshots.sh build/test/bin
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
out_dir=$(cd "$(dirname "$0")" && pwd)/bilder
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
# Addresses of their own, so that tests and other sessions on this machine stay undisturbed.
receiver=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 2)).$((RANDOM % 250 + 2))
http_port=8080
command_port=$((RANDOM % 20000 + 30000))

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb takes the first free number and writes it.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" &
pids+=($!)
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
openbox &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 200 --height 32 --SetDockType true \
    --transparent false &
pids+=($!)
sleep 1

registry() {
    cat >"$work/registry.ini" <<INI
[HKEY_LOCAL_MACHINE\\Software\\Tevox]
DBoxIPAdress=$receiver:$http_port
DBoxPort=$1
TevoxGrabPath=$work/Aufnahmen/
TevoxSyncTime=0
TevoxWriteLog=1
TevoxGrabEPG=1
HarvexEngineSplitFile=650
StartMPEG2Encoder=0
HarvexEngineStreamType=1
INI
}

start_tevox() {
    TEVOX_REGISTRY="$work/registry.ini" "$bin_dir/Tevox" >"$work/tevox.out" 2>&1 &
    tevox=$!
    pids+=($tevox)
    sleep 6
}

stop_tevox() {
    kill -TERM "$tevox"
    wait "$tevox" || true
}

# A crop of the screen's top right corner; the bare root window left of the tray host becomes a
# plain desktop colour.
shoot_corner() {
    local size=$1 file=$2 height
    height=${size#*x}
    height=${height%%+*}
    import -window root -crop "$size" "$work/corner.png"
    convert "$work/corner.png" -fill '#5b7a99' -fuzz 2% -draw 'color 0,0 floodfill' \
        -draw "color 0,$((height - 1)) floodfill" "$out_dir/$file"
}

# The icon sits at the right end of the tray host.
icon=(1012 16)

# The tray icon with its tooltip: the pointer rests on the icon.
shoot_tray() {
    xdotool mousemove $((icon[0] - 2)) "${icon[1]}"
    sleep 0.5
    xdotool mousemove "${icon[@]}"
    sleep 3
    shoot_corner 430x72+594+0 "$1"
    xdotool mousemove 500 500
}

mkdir -p "$work/Aufnahmen"
registry "$command_port"

# No receiver yet.
start_tevox
shoot_tray tray-getrennt.png
stop_tevox

# The receiver is there.
mkfifo "$work/dboxsim.in"
"$bin_dir/dboxsim" --address "$receiver" --http-port "$http_port" --httpdversion 2 \
    --recorder "127.0.0.1:$command_port" --stream --title "Tagesschau" --channel "Das Erste" \
    --info1 "Nachrichten" --info2 "Themen des Tages und das Wetter" \
    <"$work/dboxsim.in" >"$work/dboxsim.out" 2>&1 &
pids+=($!)
exec 3>"$work/dboxsim.in"
sleep 1
start_tevox
shoot_tray tray-verbunden.png

# The tray menu: a right click on the icon.
xdotool mousemove "${icon[@]}" click 3
sleep 1
shoot_corner 330x190+694+0 tray-menue.png
xdotool key Escape
sleep 1

# A recording: its notification, the tray once that has gone, then the status window.
echo record >&3
sleep 2
shoot_corner 330x90+694+0 meldung-aufnahme.png
sleep 12
shoot_tray tray-aufnahme.png
xdotool mousemove "${icon[@]}" click --repeat 2 --delay 80 1
sleep 4
window=$(xdotool search --onlyvisible --name "^Tevox [0-9]" | head -1)
import -window "$window" -frame "$out_dir/statusfenster.png"
echo stop >&3
sleep 3
stop_tevox

# A setting out of range.
registry 0
start_tevox
shoot_tray tray-problem.png
stop_tevox
echo "pictures in $out_dir"
