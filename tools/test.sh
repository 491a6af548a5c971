#!/usr/bin/env bash
# Builds everything, tests and benchmarks included, and runs the whole test suite (GUI tests
# need an X display: xvfb-run provides one). The packages the tests need beyond the main
# job's are installed first when any is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIMBRA_BUILD_DIR:-$root/build}"

packages="$(grep -v '^#' "$root/tools/packages.txt")"
# shellcheck disable=SC2086 # one argument per package
if ! status="$(dpkg-query -W -f='${Status}\n' $packages 2> /dev/null)" || grep -qv '^install ok installed$' <<< "$status"; then
    "$root/tools/setup.sh"
fi

"$root/tools/build.sh"
# JUCE 7 looks up window-manager atoms that a bare X server lacks; create them first.
cat > "$build/xvfb-session.sh" <<'INNER'
#!/usr/bin/env bash
set -e
for atom in WM_STATE WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f "$atom" 32c -set "$atom" 0 || true
done
exec ctest --test-dir "$1" --output-on-failure -j "${NIMBRA_TEST_JOBS:-2}"
INNER
chmod +x "$build/xvfb-session.sh"

xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$build/xvfb-session.sh" "$build"
