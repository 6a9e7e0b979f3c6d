#!/usr/bin/env bash
# Looks inside a built Debian package as an administrator would: its systemd units pass
# "systemd-analyze verify", and every installed path that its units, manual pages and help pages
# name is in the package, or in a package it depends on (/bin/kill of procps).
# Usage: check-package.sh tevox_*.deb (or tevox-nox_*.deb)
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
# The names of the packages it depends on, without versions and alternatives' bars.
depends=" $(dpkg-deb -f "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g') "
failed=0
fail() {
    echo "check-package: $*" >&2
    failed=1
}

# Paths in the places a package installs to, read from standard input. Other absolute paths
# (/var/lib, /srv, /tmp) are the system's or the user's, not the package's.
named_paths() {
    grep -oE '(^|[^[:alnum:]_~.$/-])/(usr|etc|opt|bin|sbin|lib)(/[[:alnum:]@._+-]+)+' |
        sed -E 's#^[^/]##; s#[.,]+$##' | sort -u || true
}

# $1: the file that names them; standard input: its text (not through a pipe, which would keep
# the verdict in a subshell).
check_named_paths() {
    local path owner
    while read -r path; do
        [ -e "$root$path" ] || [ -L "$root$path" ] && continue
        owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1 || true)
        [[ -n $owner && $depends == *" $owner "* ]] && continue
        fail "$1 names $path, which the package lacks"
    done < <(named_paths)
}

units=()
while IFS= read -r -d '' unit; do units+=("$unit"); done < <(find "$root" -name '*.service' -print0)
((${#units[@]})) || fail "no systemd unit in $deb"
mkdir -p "$work/checked" "$work/runtime"
for unit in "${units[@]}"; do
    name=${unit#"$root"}
    # Comments show an administrator's own steps (where to copy the example to).
    check_named_paths "$name" < <(grep -v '^[[:space:]]*#' "$unit")
    # systemd wants the programs a unit starts to exist: here they live in the unpacked tree.
    checked=$work/checked/$(basename "$unit")
    sed -E "s#^(Exec[A-Za-z]*=[-@:+!]*)/usr/#\1$root/usr/#" "$unit" >"$checked"
    mode=()
    [[ $name == */systemd/user/* ]] && mode=(--user)
    # Documentation=man: pages are checked against the package with the other paths below.
    XDG_RUNTIME_DIR=$work/runtime systemd-analyze verify "${mode[@]}" --man=no "$checked" ||
        fail "systemd-analyze verify rejects $name"
    check_named_paths "$name" < <(sed -nE \
        's#^Documentation=.*man:([[:alnum:]._-]+)\(([0-9])\).*#/usr/share/man/man\2/\1.\2.gz#p' "$unit")
done

while IFS= read -r -d '' page; do
    # Roff writes a path's hyphens as "\-" and its fonts as "\fI".
    check_named_paths "${page#"$root"}" < <(zcat "$page" | sed -E 's#\\-#-#g; s#\\f[BIRP]##g')
done < <(find "$root/usr/share/man" -name '*.gz' -type f -print0)
while IFS= read -r -d '' page; do
    check_named_paths "${page#"$root"}" <"$page"
done < <(find "$root/usr/share/tevox" -name '*.html' -print0)

((failed == 0)) && echo "check-package: $(basename "$deb"): ${#units[@]} units verified, named paths present"
exit "$failed"
