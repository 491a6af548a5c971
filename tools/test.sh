#!/usr/bin/env bash
# Builds everything, tests and benchmarks included, and runs the whole test suite (GUI tests
# need an X display: xvfb-run provides one), then the sanitizer and fuzzing runs
# (tools/sanitize.sh). The packages the tests need beyond the
# main job's are installed first when any is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

packages="$(grep -v '^#' "$root/tools/packages.txt")"
# shellcheck disable=SC2086 # one argument per package
if ! status="$(dpkg-query -W -f='${Status}\n' $packages 2> /dev/null)" || grep -qv '^install ok installed$' <<< "$status"; then
    "$root/tools/setup.sh"
fi

start=$SECONDS
"$root/tools/build.sh"
echo "test.sh: building $build took $((SECONDS - start)) s"

start=$SECONDS
"$root/tools/xvfb-ctest.sh" "$build"
echo "test.sh: testing $build took $((SECONDS - start)) s"

# The sanitizer and fuzzing runs come after the normal suite, in two clang trees of their own;
# NIMBRA_RUN_SANITIZERS=0 leaves them out for a quick local run.
if [ "${NIMBRA_RUN_SANITIZERS:-1}" != 0 ]; then
    start=$SECONDS
    "$root/tools/sanitize.sh"
    echo "test.sh: the sanitizer and fuzzing runs took $((SECONDS - start)) s"
fi
