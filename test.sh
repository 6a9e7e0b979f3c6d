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
# The packages are built from these builds: configured for /usr, where the packages install.
run_suite build/test -DCMAKE_INSTALL_PREFIX=/usr
run_suite build/headless -DTEVOX_GUI=OFF -DCMAKE_INSTALL_PREFIX=/usr

# The fuzz targets, built with clang's libFuzzer: each replays its corpus and crash fixtures and
# fuzzes for a few seconds (see fuzz/README.md; the suites above replay them without clang).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DTEVOX_FUZZ=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build/fuzz
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$(nproc)"

# The two Debian packages, "tevox" (the tray program) from build/test and "tevox-nox" (the
# headless one) from build/headless: each built, then checked by dpkg-deb, by a look inside (its
# units verified, the paths they and the manual pages name present) and by lintian. (Packages
# for users are built the same way from Release builds; see README.)
check_package() {
    local build_dir=$1 package=$2
    (
        cd "$build_dir"
        rm -f "${package}"_*.deb
        cpack -G DEB
        dpkg-deb --info "${package}"_*.deb
        ../../scripts/check-package.sh "${package}"_*.deb
        lintian --fail-on error,warning "${package}"_*.deb
    )
}
check_package build/test tevox
check_package build/headless tevox-nox
