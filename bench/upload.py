#!/usr/bin/env python3
"""Upload cost of `fax create` against curl sending the same multipart request.

Starts the stand-in's sink on 127.0.0.1 (it reads each request 1 MiB at a time, drops it and
answers a JSON success once the whole body is in; the recording stand-in would itself be the
bottleneck), writes a document of the given size, and runs the connector's `fax create` and
curl (one process sending one request per destination) with 1 and with 5 destinations,
interleaved in pairs, under /usr/bin/time -v.

Prints per destination count the median wall time of each, the median and the range of the
pairs' time ratios (connector / curl), and the connector's peak resident memory less its base
as a multiple of the document size and as MiB beyond the document. The base is the median
peak of the same job with a document of one byte: what the process and the libraries libcurl
loads take. Targets: ratio at most 1.2; peak less base at most the document plus 1 MiB, the
same for 5 destinations as for 1.
"""
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PRODUCT = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"
MIB = 1024 * 1024


def measure(argv):
    """Wall time in seconds and peak resident memory in bytes of one run of argv."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + argv, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{argv[0]} failed: {done.stderr[-2000:]}")
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    return elapsed, int(peak.group(1)) * 1024, done.stdout


def start_sink(standin, directory):
    port_file = os.path.join(directory, "port")
    process = subprocess.Popen([standin, "--sink", "--port-file", port_file,
                                "--time-limit", "3600"])
    for _ in range(500):
        if os.path.exists(port_file):
            with open(port_file) as f:
                return process, int(f.read())
        time.sleep(0.01)
    process.kill()
    sys.exit("the sink did not start")


def main():
    connector, standin = sys.argv[1], sys.argv[2]
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    repetitions = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    size = mib * MIB
    with tempfile.TemporaryDirectory() as directory:
        document = os.path.join(directory, "document.pdf")
        with open(document, "wb") as f:
            f.write(os.urandom(size))
        tiny = os.path.join(directory, "tiny.pdf")
        with open(tiny, "wb") as f:
            f.write(b"%")
        server, port = start_sink(standin, directory)
        base = f"http://127.0.0.1:{port}/REST"
        settings = os.path.join(directory, "global.json")
        with open(settings, "w") as f:
            json.dump({"apiBaseUrl": base, "username": "user", "password": "secret",
                       "productId": PRODUCT, "csid": "CSID", "coverPage": False}, f)

        def ours(destinations, path):
            job = os.path.join(directory, f"job{destinations}-{os.path.basename(path)}.json")
            with open(job, "w") as f:
                json.dump({"documents": [{"name": "document.pdf", "path": path}],
                           "destinations": [{"to": f"555010000{i}"} for i in range(destinations)],
                           "sender": "sender@example.com", "subject": "Benchmark"}, f)
            return [connector, "fax", "create", "--global-settings", settings,
                    "--job-settings", job]

        def theirs(destinations):
            # One curl process, one request per destination, the same fields in order.
            argv = ["curl", "-sS", "--fail"]
            for i in range(destinations):
                if i > 0:
                    argv.append("--next")
                argv += ["-o", "/dev/null", "-H", "Expect:", "-H", "Accept:",
                         "-F", "Username=user", "-F", "Password=secret",
                         "-F", f"ProductId={PRODUCT}", "-F", "JobName=Benchmark",
                         "-F", f"Numbers1=555010000{i}",
                         "-F", "FeedbackEmail=sender@example.com", "-F", "CSID=CSID",
                         "-F", f"Files0=@{document};filename=document.pdf",
                         f"{base}/Fax_SendFax/json2"]
            return argv

        def succeeded(out, destinations):
            if out.count('"success": true') != destinations:
                sys.exit(f"fax create did not succeed: {out[:500]}")

        try:
            print(f"document: {mib} MiB; {repetitions} interleaved pairs per row; ratio: median"
                  f" [min-max] of the pairs' ratios; peak: largest less the median base")
            print(f"{'destinations':>12} {'connector s':>12} {'curl s':>9} {'ratio':>6}"
                  f" {'[min-max]':>12} {'base MB':>8} {'(peak-base)/doc':>16}"
                  f" {'beyond doc MiB':>15}")
            for destinations in (1, 5):
                base_peaks = []
                for _ in range(repetitions):
                    _, peak, out = measure(ours(destinations, tiny))
                    succeeded(out, destinations)
                    base_peaks.append(peak)
                base_peak = statistics.median(base_peaks)
                times = {"ours": [], "theirs": []}
                peaks = []
                for _ in range(repetitions):
                    elapsed, peak, out = measure(ours(destinations, document))
                    succeeded(out, destinations)
                    times["ours"].append(elapsed)
                    peaks.append(peak)
                    times["theirs"].append(measure(theirs(destinations))[0])
                ratios = [a / b for a, b in zip(times["ours"], times["theirs"])]
                above = max(peaks) - base_peak
                print(f"{destinations:>12} {statistics.median(times['ours']):>12.3f}"
                      f" {statistics.median(times['theirs']):>9.3f}"
                      f" {statistics.median(ratios):>6.2f}"
                      f" {f'[{min(ratios):.2f}-{max(ratios):.2f}]':>12}"
                      f" {base_peak / 1e6:>8.1f} {above / size:>16.3f}"
                      f" {(above - size) / MIB:>15.2f}")
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)


if __name__ == "__main__":
    main()
