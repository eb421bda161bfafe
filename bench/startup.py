#!/usr/bin/env python3
"""Start-up cost of the connector's offline paths against a process that does nothing.

Runs `settings list`, `info list --connector-only` and /bin/true interleaved, many times,
and prints each median and its ratio to /bin/true's. Target: at most 3 times.
"""
import os
import statistics
import sys
import time


def run_once(argv):
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                           (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter_ns() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return elapsed


def main():
    exe = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    cases = {
        "/bin/true": ["/bin/true"],
        "settings list": [exe, "settings", "list"],
        "info list --connector-only": [exe, "info", "list", "--connector-only"],
    }
    samples = {name: [] for name in cases}
    for _ in range(runs):
        for name, argv in cases.items():
            samples[name].append(run_once(argv))
    base = statistics.median(samples["/bin/true"])
    print(f"runs per case: {runs}")
    for name, values in samples.items():
        median = statistics.median(values)
        print(f"{name:32s} median {median / 1e6:7.3f} ms   ratio {median / base:5.2f}")


if __name__ == "__main__":
    main()
