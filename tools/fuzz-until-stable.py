#!/usr/bin/env python3
"""Runs one libFuzzer target until its coverage has stopped growing.

    tools/fuzz-until-stable.py <fuzz target> <corpus folder> [seed folder...]
        [--quiet-minutes 15] [--min-execs 10000000] [--max-hours 4]

The target runs until its edge coverage ("cov:") has not grown for --quiet-minutes and it has
executed at least --min-execs inputs (or --max-hours pass). New inputs go into the corpus
folder, findings into the current folder. Prints one summary line: executions, coverage,
features, time, and when coverage last grew. Exits non-zero when the target found something.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import threading
import time

STATUS = re.compile(r"^#(\d+)\s+(\w+)\s+cov: (\d+) ft: (\d+).*?exec/s: (\d+)")
FINAL_EXECS = re.compile(r"stat::number_of_executed_units: (\d+)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target")
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--quiet-minutes", type=float, default=15.0)
    parser.add_argument("--min-execs", type=int, default=10_000_000)
    parser.add_argument("--max-hours", type=float, default=4.0)
    parser.add_argument("--log", default=None)
    args = parser.parse_args()

    artifacts = os.path.join(os.getcwd(), "")
    command = [args.target, "-print_final_stats=1", "-timeout=25", "-artifact_prefix=" + artifacts] + args.folders
    process = subprocess.Popen(command, stderr=subprocess.PIPE, text=True, errors="replace")
    log = open(args.log, "w") if args.log else None

    start = time.monotonic()
    state = {"execs": 0, "cov": 0, "ft": 0, "rate": 0, "grew": start, "final": None, "last": start}
    lock = threading.Lock()

    def read():
        for line in process.stderr:
            if log:
                log.write(line)
                log.flush()
            now = time.monotonic()
            with lock:
                match = STATUS.match(line)
                if match:
                    execs, _, cov, ft, rate = match.groups()
                    state["execs"], state["rate"], state["last"] = int(execs), int(rate), now
                    state["ft"] = max(state["ft"], int(ft))
                    if int(cov) > state["cov"]:
                        state["cov"], state["grew"] = int(cov), now
                final = FINAL_EXECS.search(line)
                if final:
                    state["final"] = int(final.group(1))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()

    while process.poll() is None:
        time.sleep(5)
        now = time.monotonic()
        with lock:
            # Between status lines the count is estimated from the last rate libFuzzer printed.
            execs = state["execs"] + state["rate"] * (now - state["last"])
            quiet = now - state["grew"]
        if (quiet >= args.quiet_minutes * 60 and execs >= args.min_execs) or now - start >= args.max_hours * 3600:
            process.send_signal(signal.SIGINT)
            break

    code = process.wait()
    reader.join()
    elapsed = time.monotonic() - start
    execs = state["final"] if state["final"] is not None else state["execs"]
    print(f"{args.target}: {execs} executions, cov: {state['cov']} ft: {state['ft']}, "
          f"{elapsed / 60:.1f} min, coverage last grew at {(state['grew'] - start) / 60:.1f} min, exit {code}")
    # An interrupted run exits with 72 (libFuzzer's interrupt code) or 0; anything else is a finding.
    return 0 if code in (0, 72, -signal.SIGINT) else 1


if __name__ == "__main__":
    sys.exit(main())
