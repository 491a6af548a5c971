#!/usr/bin/env bash
# The sanitizer and fuzzing runs, each in a clang tree of its own that builds only the test
# programs (no benchmarks, no standalone application):
#   build-asan  AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer: every test
#               except those labelled "interposes" (GUI tests under Xvfb), then every fuzz
#               target for NIMBRA_FUZZ_SECONDS (20) from its seeds.
#   build-tsan  ThreadSanitizer: the tests labelled "concurrency".
# Any report fails the run. NIMBRA_SANITIZERS=asan or =tsan runs one tree only.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${NIMBRA_JOBS:-$(nproc)}"
which="${NIMBRA_SANITIZERS:-asan tsan}"
suppressions="$root/tools/sanitizers"

# Stop at the first report and exit non-zero for every kind, leaks at exit included.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="exitcode=23:suppressions=$suppressions/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0"

# The editor open/close test builds a whole editor per cycle, which instrumented code does
# ten times slower; a few cycles still overlap every step with the audio thread.
export NIMBRA_EDITOR_CYCLES="${NIMBRA_EDITOR_CYCLES:-5}"

# timed <what> <command...>: runs the command and says how long it took, for the CI budget.
timed() {
    local what="$1" start=$SECONDS
    shift
    "$@"
    echo "sanitize.sh: $what took $((SECONDS - start)) s"
}

configure() {
    local build="$1"
    shift
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DNIMBRA_BUILD_BENCH=OFF "$@"
}

for tree in $which; do
    case "$tree" in
        asan)
            build="${NIMBRA_ASAN_BUILD_DIR:-$root/build-asan}"
            configure "$build" "-DNIMBRA_SANITIZE=address;undefined" -DNIMBRA_FUZZ=ON
            timed "building $build" cmake --build "$build" -j "$jobs" --target nimbra_test_programs
            # libX11 stays mapped after JUCE unloads it, so that the leak suppression for
            # its never-freed locale tables can name it (tools/sanitizers/lsan.supp).
            timed "testing $build" env LD_PRELOAD=libX11.so.6 "$root/tools/xvfb-ctest.sh" "$build" -LE interposes
            ;;
        tsan)
            build="${NIMBRA_TSAN_BUILD_DIR:-$root/build-tsan}"
            configure "$build" -DNIMBRA_SANITIZE=thread
            timed "building $build" cmake --build "$build" -j "$jobs" --target nimbra_concurrency_test_programs
            timed "testing $build" "$root/tools/xvfb-ctest.sh" "$build" -L concurrency
            ;;
        *)
            echo "sanitize.sh: unknown tree $tree (asan, tsan)" >&2
            exit 2
            ;;
    esac
done
