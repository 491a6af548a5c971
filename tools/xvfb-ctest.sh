#!/usr/bin/env bash
# Runs CTest inside an X server of its own, for the GUI tests:
#   tools/xvfb-ctest.sh <build folder> [more ctest arguments...]
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
    shift
    build="$1"
    shift
    # JUCE 7 looks up window-manager atoms that a bare X server lacks; create them first.
    for atom in WM_STATE WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -f "$atom" 32c -set "$atom" 0 || true
    done
    exec ctest --test-dir "$build" --output-on-failure -j "${NIMBRA_TEST_JOBS:-2}" "$@"
fi

exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb-ctest.sh" --inside "$@"
