#!/usr/bin/env bash
# Configures and builds everything into build/ (Release).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"
jobs="${NIMBRA_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"
