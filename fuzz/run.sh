#!/usr/bin/env bash
# Runs one fuzz target of the fuzz build: fuzz/run.sh TARGET [SECONDS] (default 60; 0: until
# stopped with Ctrl-C). First every input of its corpus and crash fixtures, then new ones.
# Inputs that reach new code are saved to the working corpus build/fuzz/corpus/TARGET, kept
# between runs; an input that breaks the target is saved to build/fuzz/crashes/TARGET/ (see
# README.md for what to do with it). TEVOX_FUZZ_BUILD_DIR names another fuzz build.
set -euo pipefail
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
build_dir=${TEVOX_FUZZ_BUILD_DIR:-$fuzz_dir/../build/fuzz}
if (($# < 1)) || [ ! -d "$fuzz_dir/${1:-}" ]; then
    echo "usage: $0 TARGET [SECONDS]; targets: $(cd "$fuzz_dir" && ls -d */ | tr -d / | xargs)" >&2
    exit 2
fi
target=$1
seconds=${2:-60}
program=$build_dir/bin/Fuzz$target
if [ ! -x "$program" ]; then
    echo "$program is missing: configure with -DTEVOX_FUZZ=ON and build (see fuzz/README.md)" >&2
    exit 2
fi

corpus=$build_dir/corpus/$target
artifacts=$build_dir/crashes/$target
mkdir -p "$corpus" "$artifacts"
inputs=("$corpus")
for folder in "$fuzz_dir/$target/corpus" "$fuzz_dir/$target/crashes"; do
    [ -d "$folder" ] && inputs+=("$folder")
done
# Bounded memory: an allocation or a footprint beyond the limit is a fault of its own; an input
# that takes seconds is one too. The target's own options (one a line) come after and win.
options=(-rss_limit_mb=1024 -timeout=10)
[ -f "$fuzz_dir/$target/options" ] && mapfile -t -O ${#options[@]} options < "$fuzz_dir/$target/options"
exec "$program" "${options[@]}" -dict="$fuzz_dir/$target/$target.dict" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" "${inputs[@]}"
