#!/usr/bin/env python3
"""Upload cost of `fax create` against curl sending the same multipart request.

Starts the stand-in service on 127.0.0.1, writes a document of the given size, and runs the
connector's `fax create` and curl (one process sending one request per destination) with 1
and with 5 destinations, interleaved, under /usr/bin/time -v. Prints the median wall time of
each, the connector's ratio to curl's, and each one's peak resident memory divided by the
document size, for the connector also less its base: the peak of the same run without the
document (the libraries libcurl loads alone take about 12 MB). Targets: time at most 1.2
times curl's; the connector's peak memory at most 1.15 times the document size, the same
for 5 destinations as for 1.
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


def start_standin(standin, directory):
    port_file = os.path.join(directory, "port")
    process = subprocess.Popen([standin, "--port-file", port_file, "--time-limit", "3600"])
    for _ in range(500):
        if os.path.exists(port_file):
            with open(port_file) as f:
                return process, int(f.read())
        time.sleep(0.01)
    process.kill()
    sys.exit("the stand-in did not start")


def main():
    connector, standin = sys.argv[1], sys.argv[2]
    mib = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    repetitions = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    size = mib * 1024 * 1024
    with tempfile.TemporaryDirectory() as directory:
        document = os.path.join(directory, "document.pdf")
        with open(document, "wb") as f:
            f.write(os.urandom(size))
        server, port = start_standin(standin, directory)
        base = f"http://127.0.0.1:{port}/REST"
        settings = os.path.join(directory, "global.json")
        with open(settings, "w") as f:
            json.dump({"apiBaseUrl": base, "username": "user", "password": "secret",
                       "productId": PRODUCT, "csid": "CSID", "coverPage": False}, f)
        def job_file(destinations, documents):
            job = os.path.join(directory, f"job{destinations}-{len(documents)}.json")
            with open(job, "w") as f:
                json.dump({"documents": documents,
                           "destinations": [{"to": f"555010000{i}"} for i in range(destinations)],
                           "sender": "sender@example.com", "subject": "Benchmark"}, f)
            return [connector, "fax", "create", "--global-settings", settings,
                    "--job-settings", job]

        try:
            base_peak = max(measure(job_file(1, []))[1] for _ in range(repetitions))
            print(f"document: {mib} MiB; {repetitions} runs each, median times, largest peaks;"
                  f" connector's base peak {base_peak / 1e6:.1f} MB")
            print(f"{'destinations':>12} {'connector s':>12} {'curl s':>9} {'ratio':>6} "
                  f"{'connector peak/doc':>19} {'(peak-base)/doc':>16} {'curl peak/doc':>14}")
            for destinations in (1, 5):
                ours = job_file(destinations, [{"name": "document.pdf", "path": document}])
                # One curl process, one request per destination, the same fields in order.
                theirs = ["curl", "-sS", "--fail"]
                for i in range(destinations):
                    if i > 0:
                        theirs.append("--next")
                    theirs += ["-o", "/dev/null", "-H", "Expect:", "-H", "Accept:",
                               "-F", "Username=user", "-F", "Password=secret",
                               "-F", f"ProductId={PRODUCT}", "-F", "JobName=Benchmark",
                               "-F", f"Numbers1=555010000{i}",
                               "-F", "FeedbackEmail=sender@example.com", "-F", "CSID=CSID",
                               "-F", f"Files0=@{document};filename=document.pdf",
                               f"{base}/Fax_SendFax/json2"]
                times = {"ours": [], "theirs": []}
                peaks = {"ours": [], "theirs": []}
                for _ in range(repetitions):
                    for key, argv in (("ours", ours), ("theirs", theirs)):
                        elapsed, peak, out = measure(argv)
                        if key == "ours" and '"success": true' not in out:
                            sys.exit(f"fax create did not succeed: {out[:500]}")
                        times[key].append(elapsed)
                        peaks[key].append(peak)
                ours_time = statistics.median(times["ours"])
                theirs_time = statistics.median(times["theirs"])
                peak = max(peaks["ours"])
                print(f"{destinations:>12} {ours_time:>12.3f} {theirs_time:>9.3f} "
                      f"{ours_time / theirs_time:>6.2f} {peak / size:>19.3f} "
                      f"{(peak - base_peak) / size:>16.3f} {max(peaks['theirs']) / size:>14.3f}")
        finally:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)


if __name__ == "__main__":
    main()
