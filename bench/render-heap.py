#!/usr/bin/env python3
"""Benchmark (not a test): how steady the renderer's heap is. Renders 1 MB and 16 MB of the bytes
the printer channel sends (the prose lines of render-vs-texttopdf.py, a form feed line every 60
lines) with bench_render_pdf as a fresh process each, and reports for each the page faults
(the child's minor faults, from wait4), the brk calls (strace -c, when strace is installed) and
the pages, then the faults and brk calls of each page beyond the first megabyte's: what the
pages cost once the fonts and the document are set up (goal: at most 4 faults a page).

Usage: bench/render-heap.py [BUILD]   (BUILD: a build folder, default "build"; a second argument
       names another bench_render_pdf to measure beside it, for instance an older build's.)
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
BUILD = BUILD if os.path.isabs(BUILD) else os.path.join(SOURCE, BUILD)
RENDERERS = [os.path.join(BUILD, "bench", "bench_render_pdf")] + sys.argv[2:3]
SIZES = {"1 MB": 1 << 20, "16 MB": 16 << 20}


def channel_bytes():
    """The input writer of the throughput benchmark, so both measure the same bytes."""
    path = os.path.join(SOURCE, "bench", "render-vs-texttopdf.py")
    found = importlib.util.spec_from_file_location("render_vs_texttopdf", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.channel_bytes


def minor_faults(command):
    """Runs `command` as a fresh process; its minor page faults."""
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed")
    return usage.ru_minflt


def brk_calls(command):
    """The brk calls of `command` as strace counts them; None without strace."""
    if shutil.which("strace") is None:
        return None
    with tempfile.NamedTemporaryFile("r") as summary:
        subprocess.run(["strace", "-f", "-c", "-e", "trace=brk", "-o", summary.name] + command,
                       stdout=subprocess.DEVNULL, check=True)
        found = re.search(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?brk$", summary.read(),
                          re.MULTILINE)
        return int(found.group(1)) if found else 0


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.MULTILINE).group(1))


def main():
    write = channel_bytes()
    with tempfile.TemporaryDirectory() as folder:
        inputs = {}
        for name, size in SIZES.items():
            inputs[name] = os.path.join(folder, name.replace(" ", "") + ".txt")
            write(inputs[name], size)
        pdf = os.path.join(folder, "out.pdf")
        for renderer in RENDERERS:
            print(renderer)
            measured = {}
            for name, path in inputs.items():
                command = [renderer, path, pdf]
                faults = minor_faults(command)
                brks = brk_calls(command)
                measured[name] = (faults, brks, pages(pdf))
                shown = "-" if brks is None else brks
                print(f"  {name:>5}: {measured[name][2]:5d} pages, {faults:6d} page faults, "
                      f"{shown} brk calls")
            (small_faults, small_brks, small_pages) = measured["1 MB"]
            (large_faults, large_brks, large_pages) = measured["16 MB"]
            more = large_pages - small_pages
            print(f"  each page beyond the first megabyte's: "
                  f"{(large_faults - small_faults) / more:.2f} page faults", end="")
            if large_brks is not None:
                print(f", {(large_brks - small_brks) / more:.2f} brk calls", end="")
            print()


if __name__ == "__main__":
    main()
