#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

# The tray program, then the headless-only program built from the same core without widgets.
# ccache keeps the second build quick. No CCACHE_BASEDIR: it would make __FILE__ relative, and the
# tests find their data beside their source through it.
run_suite() {
    local build_dir=$1
    shift
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEVOX_SANITIZE=ON \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
    cmake --build "$build_dir"
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
}
# The package is built from build/test: configured for /usr, where the package installs.
run_suite build/test -DCMAKE_INSTALL_PREFIX=/usr
run_suite build/headless -DTEVOX_GUI=OFF

# The fuzz targets, built with clang's libFuzzer: each replays its corpus and crash fixtures and
# fuzzes for a few seconds (see fuzz/README.md; the suites above replay them without clang).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTEVOX_FUZZ=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build/fuzz
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$(nproc)"

# The Debian package of the tray program: built, then checked by dpkg-deb, by a look inside
# (its units verified, the paths they and the manual pages name present) and by lintian. (A
# package for users is built the same way from a Release build; see README.)
(
    cd build/test
    rm -f tevox_*.deb
    cpack -G DEB
    dpkg-deb --info tevox_*.deb
    ../../scripts/check-package.sh tevox_*.deb
    lintian --fail-on error,warning tevox_*.deb
)
