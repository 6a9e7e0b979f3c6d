#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tevox with the given arguments.
#   ./run.sh               the tray program (headless when there is no display)
#   ./run.sh --headless    without any window
#   ./run.sh --demo        a whole recording from the receiver simulator, no receiver needed
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh

build_dir=build/run
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target Tevox dboxsim

if [ "${1:-}" = "--demo" ]; then
    exec scripts/demo.sh "$build_dir/bin"
fi
exec "$build_dir/bin/Tevox" "$@"
