#!/usr/bin/env bash
# Builds everything and runs the whole test suite (GUI tests need an X display:
# xvfb-run provides one), then the sanitizer and fuzzing runs (tools/sanitize.sh) unless
# NIMBRA_SKIP_SANITIZERS=1.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

start=$SECONDS
"$root/tools/build.sh"
echo "test.sh: building $build took $((SECONDS - start)) s"

start=$SECONDS
"$root/tools/xvfb-ctest.sh" "$build"
echo "test.sh: testing $build took $((SECONDS - start)) s"

if [ "${NIMBRA_SKIP_SANITIZERS:-0}" != 1 ]; then
    "$root/tools/sanitize.sh"
fi
