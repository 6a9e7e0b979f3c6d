#!/usr/bin/env bash
# The headless package as an administrator meets it on a fresh Debian 12 where no systemd runs (a
# chroot): installs tevox-nox_*.deb into a debootstrap'ed folder with apt, checks its system unit
# with systemd-analyze verify, sets Tevox up under a system user of its own, starts the unit's
# ExecStart as that user with the environment systemd would give it (the unit's Environment=,
# RUNTIME_DIRECTORY, INVOCATION_ID), lets the receiver simulator on this machine's loopback (the
# chroot shares it) send record and stop, reloads with SIGHUP, ends with SIGTERM, and shows the
# recording and the lines "journalctl -p warning" would list. The unit's confinement is systemd's
# and is not tried here.
#
# Needs root, debootstrap and the network (for debootstrap and the package's dependencies); the
# first run takes minutes, so ./test.sh leaves it out.
# Usage: sudo scripts/try-in-debian.sh <tevox-nox_*.deb> <build folder with bin/dboxsim> [folder]
#   folder: the Debian tree, made on the first run and reused (default /var/tmp/tevox-debian)
#   TRY_SECONDS: how long the recording runs (default 10)
set -euo pipefail
deb=$(realpath "$1")
bin_dir=$(cd "$2/bin" && pwd)
root=${3:-/var/tmp/tevox-debian}
seconds=${TRY_SECONDS:-10}
user=tevox
receiver=127.0.0.2
http_port=8080
command_port=4000
grab=/srv/aufnahmen

[ -e "$root/etc/debian_version" ] ||
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian

work=$(mktemp -d)
pids=()
mounted=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    exec 3>&- 2>/dev/null || true
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
    echo "Output kept in $work"
}
trap cleanup EXIT
for folder in proc dev; do
    mount --bind "/$folder" "$root/$folder"
    mounted+=("$root/$folder")
done
mount -t tmpfs tmpfs "$root/run"
mounted+=("$root/run")

echo "== apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
chroot "$root" dpkg-query -W -f='${Package} ${Version}: ${Installed-Size} KiB\n' tevox-nox

unit=$root/usr/lib/systemd/system/tevox-nox@.service
echo "== systemd-analyze verify tevox-nox@.service"
sed -E "s#^(Exec[A-Za-z]*=[-@:+!]*)/usr/#\1$root/usr/#" "$unit" >"$work/tevox-nox@.service"
systemd-analyze verify --man=no "$work/tevox-nox@.service"

# What systemd would put for the unit's specifiers, for the instance tevox-nox@$user.
specifiers() { sed -e "s#%i#$user#g; s#%S#/var/lib#g; s#%t#/run#g"; }
read -r -a exec_start < <(sed -n 's/^ExecStart=//p' "$unit" | specifiers)
mapfile -t environment < <(sed -n 's/^Environment=//p' "$unit" | specifiers)
runtime=/run/$(sed -n 's/^RuntimeDirectory=//p' "$unit" | specifiers)
state=/var/lib/$(sed -n 's/^StateDirectory=//p' "$unit" | specifiers)
environment+=("RUNTIME_DIRECTORY=$runtime" "INVOCATION_ID=$(cat /proc/sys/kernel/random/uuid | tr -d -)"
    "LANG=C.UTF-8" "PATH=/usr/bin:/bin")

echo "== A system user $user, its folders, its settings"
chroot "$root" id "$user" >/dev/null 2>&1 ||
    chroot "$root" useradd --system --user-group --no-create-home --home-dir /nonexistent \
        --shell /usr/sbin/nologin "$user"
chroot "$root" install -d -o "$user" -g "$user" "$runtime" "$state" "$grab"
as_user() { chroot --userspec="$user:$user" "$root" env -i "${environment[@]}" "$@"; }
as_user "${exec_start[0]}" --set "DBoxIPAdress=$receiver:$http_port" --set "DBoxPort=$command_port" \
    --set "TevoxGrabPath=$grab/" --set TevoxSyncTime=0 --set TevoxWriteLog=1 \
    --set HarvexEngineStreamType=1

echo "== Receiver simulator on $receiver"
mkfifo "$work/dboxsim.in"
"$bin_dir/dboxsim" --address "$receiver" --http-port "$http_port" --httpdversion 2 \
    --recorder "127.0.0.1:$command_port" --stream --title "Tagesschau" --channel "Das Erste" \
    <"$work/dboxsim.in" >"$work/dboxsim.out" 2>&1 &
pids+=($!)
exec 3>"$work/dboxsim.in"

echo "== ${exec_start[*]} as $user"
# chroot and env replace themselves: $! is Tevox, which the signals below reach.
chroot --userspec="$user:$user" "$root" env -i "${environment[@]}" "${exec_start[@]}" \
    >"$work/journal.txt" 2>&1 &
tevox=$!
pids+=($tevox)
wait_for() {
    for _ in $(seq 150); do grep -q "$1" "$work/journal.txt" && return 0; sleep 0.2; done
    echo "not printed: $1" >&2
    return 1
}
wait_for "^<6>Tevox - verbunden mit $receiver"
echo record >&3
wait_for "wird aufgenommen"
sleep "$seconds"
kill -HUP "$tevox"
wait_for "^<6>Einstellungen neu gelesen."
echo stop >&3
wait_for "^<6>Aufnahme beendet"
kill -TERM "$tevox"
status=0
wait "$tevox" || status=$?
echo "exit $status"

echo "== Printed (the journal's view)"
cat "$work/journal.txt"
echo "== journalctl -p warning would list"
grep -E '^<[0-4]>' "$work/journal.txt" || echo "(nothing)"
unprefixed=$(grep -cvE '^<[0-7]>' "$work/journal.txt" || true)
echo "== Lines without a priority: $unprefixed"
echo "== Files in $grab"
ls -l "$root$grab"
