#!/usr/bin/env bash
# Configures and builds everything, tests and benchmarks included, into build/ (Release).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"
jobs="${NIMBRA_JOBS:-$(nproc)}"

# Named explicitly: the main job configures the same folder without them.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIMBRA_BUILD_TESTS=ON -DNIMBRA_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"
