#!/usr/bin/env bash
# Takes the manual's pictures of the tray and the status window: Tevox under Xvfb with a tray
# host, the receiver simulator on loopback. Usage: help/screenshots.sh build/test/bin
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
out_dir=$(cd "$(dirname "$0")" && pwd)/bilder
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
display=:97
receiver=127.0.0.77
http_port=8080
command_port=4777

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 &
pids+=($!)
export DISPLAY=$display
sleep 1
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

# The icon sits at the right end of the tray host.
icon=(1012 16)

# The tray icon with its tooltip: the pointer rests on the icon.
shoot_tray() {
    xdotool mousemove $((icon[0] - 2)) "${icon[1]}"
    sleep 0.5
    xdotool mousemove "${icon[@]}"
    sleep 3
    import -window root -crop 430x56+594+0 "$out_dir/$1"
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
import -window root -crop 330x110+694+0 "$out_dir/tray-menue.png"
xdotool key Escape
sleep 1

# A recording: its notification, the tray once that has gone, then the status window.
echo record >&3
sleep 2
import -window root -crop 330x90+694+0 "$out_dir/meldung-aufnahme.png"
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
