#!/usr/bin/env python3
"""Benchmark (not a test): the program's PDF pages for rendering queues beside cups-filters' text
filter, on the same bytes the printer channel sends (each line then CR LF, a form feed line
every 60 lines). Runs alternate; reported are the medians of wall time, throughput and PDF size
and their ratios (goals: throughput ratio >= 1, PDF at most half the filter's), then the peak
memory (maximum resident set of the child) over a 1 MB and the 200 MB file (goal: within a few MB).

Usage: bench/render-vs-texttopdf.py [BUILD]   (BUILD: a build folder, default "build";
       RUNS_SMALL (default 7) and RUNS_LARGE (default 3) may be set in the environment.)
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
BUILD = BUILD if os.path.isabs(BUILD) else os.path.join(SOURCE, BUILD)
RENDER = os.path.join(BUILD, "bench", "bench_render_pdf")
FILTER = "/usr/lib/cups/filter/texttopdf"
OPTIONS = ("cpi=12 lpi=7 page-left=36 page-right=36 page-top=36 page-bottom=36 "
           "prettyprint=false wrap=false")
WORDS = ("the quick brown fox jumps over a lazy dog while printing pages of plain text "
         "for double sided output on one sided printers lorem ipsum dolor sit amet").split()


def channel_bytes(path, size):
    """Writes `size` bytes of prose lines as the channel sends them to a printer."""
    rng = random.Random(size)
    with open(path, "wb") as out:
        written = 0
        line_number = 0
        while written < size:
            chunk = []
            for _ in range(1000):
                words = []
                length = 0
                target = rng.randint(20, 78)
                while length < target:
                    word = rng.choice(WORDS)
                    words.append(word)
                    length += len(word) + 1
                chunk.append(" ".join(words)[:79] + "\r\n")
                line_number += 1
                if line_number % 60 == 0:
                    chunk.append("\f\r\n")
            data = "".join(chunk).encode()
            out.write(data)
            written += len(data)


def run(command, output, env=None):
    """Runs `command` with its standard output in `output`: wall seconds and peak KiB. The peak
    comes from /usr/bin/time: a child forked from this interpreter would report the
    interpreter's own size as its peak."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        with open(output, "wb") as out:
            status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                                     stdout=out, env=env)
        seconds = time.perf_counter() - start
        if status != 0:
            sys.exit(f"{command[0]} failed ({status})")
        return seconds, int(peak.read().split()[-1])


def ours(text, pdf):
    seconds, peak = run([RENDER, text, pdf], os.devnull)
    return seconds, peak, os.path.getsize(pdf)


def theirs(text, pdf):
    env = {k: v for k, v in os.environ.items() if k != "PPD"}
    env["CHARSET"] = "utf-8"
    seconds, peak = run([FILTER, "1", "user", "title", "1", OPTIONS, text], pdf, env)
    return seconds, peak, os.path.getsize(pdf)


def compare(work, megabytes, runs):
    text = os.path.join(work, f"text-{megabytes}.txt")
    channel_bytes(text, megabytes * 1000 * 1000)
    results = {"leafturn": [], "texttopdf": []}
    for _ in range(runs):
        results["leafturn"].append(ours(text, os.path.join(work, "ours.pdf")))
        results["texttopdf"].append(theirs(text, os.path.join(work, "theirs.pdf")))
    size = os.path.getsize(text)
    medians = {}
    for name, rows in results.items():
        seconds = statistics.median(r[0] for r in rows)
        pdf = statistics.median(r[2] for r in rows)
        peak = max(r[1] for r in rows)
        medians[name] = (seconds, pdf)
        print(f"{megabytes:4d} MB  {name:10s} {seconds:7.2f} s  {size / seconds / 1e6:7.1f} MB/s  "
              f"PDF {pdf / 1e6:8.1f} MB  peak {peak / 1024:6.1f} MiB  ({runs} runs)")
    print(f"{megabytes:4d} MB  throughput ratio {medians['texttopdf'][0] / medians['leafturn'][0]:.2f}"
          f"  PDF size ratio {medians['leafturn'][1] / medians['texttopdf'][1]:.2f}")
    os.remove(text)


def peak_memory(work, megabytes):
    text = os.path.join(work, f"text-{megabytes}.txt")
    channel_bytes(text, megabytes * 1000 * 1000)
    _, peak, _ = ours(text, os.path.join(work, "ours.pdf"))
    os.remove(text)
    return peak


def main():
    runs_small = int(os.environ.get("RUNS_SMALL", "7"))
    runs_large = int(os.environ.get("RUNS_LARGE", "3"))
    with tempfile.TemporaryDirectory(prefix="leafturn-render-") as work:
        compare(work, 16, runs_small)
        compare(work, 200, runs_large)
        small, large = peak_memory(work, 1), peak_memory(work, 200)
        print(f"peak memory of leafturn's rendering: 1 MB {small / 1024:.1f} MiB, "
              f"200 MB {large / 1024:.1f} MiB, difference {(large - small) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
