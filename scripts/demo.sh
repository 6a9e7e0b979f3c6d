#!/usr/bin/env bash
# A whole recording on this machine with no receiver: the simulator plays the receiver on
# loopback, Tevox runs headless with a private registry, records about 15 seconds, and the files
# written are listed with what ffprobe finds in them.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
# Dates, times and month names as a German PC shows them.
export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
receiver=127.0.0.2
http_port=8080
command_port=4000
seconds=${DEMO_SECONDS:-15}

work=$(mktemp -d)
mkdir -p "$work/grab"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    echo "Files kept in $work"
}
trap cleanup EXIT

cat > "$work/registry.ini" <<INI
[HKEY_LOCAL_MACHINE\\Software\\Tevox]
DBoxIPAdress=$receiver:$http_port
DBoxPort=$command_port
TevoxGrabPath=$work/grab/
TevoxSyncTime=0
TevoxWriteLog=1
TevoxGrabEPG=1
HarvexEngineSplitFile=0
StartMPEG2Encoder=0
HarvexEngineStreamType=1
INI

echo "== Receiver simulator on $receiver (HTTP $http_port, stream 31339)"
mkfifo "$work/dboxsim.in"
"$bin_dir/dboxsim" --address "$receiver" --http-port "$http_port" --httpdversion 2 \
    --recorder "127.0.0.1:$command_port" --stream \
    --title "Tagesschau" --channel "Das Erste" --info1 "Nachrichten" \
    --info2 "Themen des Tages und das Wetter" <"$work/dboxsim.in" >"$work/dboxsim.out" 2>&1 &
pids+=($!)
exec 3>"$work/dboxsim.in"

echo "== Tevox headless, registry $work/registry.ini"
TEVOX_REGISTRY="$work/registry.ini" "$bin_dir/Tevox" --headless &
tevox=$!
pids+=($tevox)
sleep 4

echo "== record command"
echo record >&3
sleep "$seconds"
echo "== stop command"
echo stop >&3
sleep 3
kill -TERM "$tevox"
wait "$tevox" || true

echo "== Files written"
for file in "$work/grab"/*; do
    case "$file" in
    *.m2p | *.m2v | *.m2a)
        summary=$(ffprobe -v error -show_entries format=format_name,duration,size:stream=codec_name \
            -of compact=p=0:nk=1 "$file" | tr '\n' ' ')
        ;;
    *) summary="$(wc -c <"$file") bytes of text" ;;
    esac
    printf '%s\n    %s\n' "$(basename "$file")" "$summary"
done
