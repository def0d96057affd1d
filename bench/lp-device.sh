#!/bin/bash
# lp device benchmark (not a test): leafturn prints a generated 100 MB text file through both
# passes to /dev/lp0, which is the null device in a private mount namespace (and no CUPS
# scheduler can be reached, so the port is the printer), beside `cat FILE > /dev/null` run twice,
# the file's bytes read and written once for each pass; each a whole process started fresh.
# Four inputs: lines with LF and with CR LF ends, each file written in 8 KiB pieces (as stdio
# and editors write) and in 1 MiB pieces. Alternating runs; reported are the medians, their
# ratio (goal at most 2 on each) and the write(2) calls to the port of one whole print of the
# first input, counted by strace (goal at most one for each 32 KiB printed).
#
# Usage (as root, for the mount namespace):
#   BUILD=build-release bench/lp-device.sh
# BUILD is a build folder of this source tree (default "build"); the program is built there.
# RUNS (default 9), SIZE_MB (default 100) and INPUTS (default
# "LF:8192 LF:1048576 CRLF:8192 CRLF:1048576": line ends and piece size) may be set.
set -euo pipefail

SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
RUNS=${RUNS:-9}
SIZE_MB=${SIZE_MB:-100}
case $BUILD in /*) ;; *) BUILD=$SOURCE/$BUILD ;; esac

if [ "$(id -u)" -ne 0 ]; then
  echo "lp-device.sh: run as root: it mounts the null device as /dev/lp0 in a namespace of its own" >&2
  exit 2
fi
if [ "${LP_BENCH_INSIDE:-}" != 1 ]; then
  [ -f "$BUILD/build.ninja" ] || cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target leafturn >/dev/null
  exec unshare --mount --propagation private env LP_BENCH_INSIDE=1 BUILD="$BUILD" RUNS="$RUNS" \
    SIZE_MB="$SIZE_MB" "$0"
fi

# Inside the namespace: a /dev of its own with the null device under both names.
WORK=$(mktemp -d /tmp/leafturn-lp-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mount -t tmpfs tmpfs /dev
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/lp0 c 1 3
ln -s /proc/self/fd /dev/fd
export CUPS_SERVER=$WORK/no-scheduler.sock
unset PRINTER LPDEST
LEAFTURN=$BUILD/leafturn

# Lines of 70 bytes of text, ended by $2 (LF or CRLF), written $3 bytes at a time.
make_text() {  # file line-end piece
  python3 "$SOURCE/bench/make-text.py" "$SIZE_MB" "$1" "$2" "$3"
}
# One whole document through both passes: 60 lines a page, no numbers, answers piped in.
printf 'n\nLARGE.TXT\n\nn\n\n\n\nn\n' >"$WORK/answers"
cd "$WORK"

seconds() {  # command...: wall seconds of one run
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
}
print_once() { "$LEAFTURN" <"$WORK/answers" >/dev/null; }
cat_twice() { cat LARGE.TXT >/dev/null && cat LARGE.TXT >/dev/null; }

echo "$SIZE_MB MB file, both passes to /dev/lp0 (the null device), medians of $RUNS alternating runs"
first=1
for input in ${INPUTS:-LF:8192 LF:1048576 CRLF:8192 CRLF:1048576}; do
  ends=${input%:*} piece=${input#*:}
  make_text "$WORK/LARGE.TXT" "$ends" "$piece"
  cat LARGE.TXT >/dev/null
  : >"$WORK/leafturn.runs"
  : >"$WORK/cat.runs"
  for _ in $(seq "$RUNS"); do
    seconds print_once >>"$WORK/leafturn.runs"
    seconds cat_twice >>"$WORK/cat.runs"
  done
  python3 - "$WORK/leafturn.runs" "$WORK/cat.runs" "$ends" "$piece" <<'PY'
import statistics, sys
runs = lambda path: [float(x) for x in open(path)]
lt, ct = runs(sys.argv[1]), runs(sys.argv[2])
mt, mc = statistics.median(lt), statistics.median(ct)
layout = "8 KiB" if sys.argv[4] == "8192" else "1 MiB"
ends = "LF" if sys.argv[3] == "LF" else "CR LF"
print(f"  {ends:5} lines, written {layout} at a time: leafturn {mt * 1e3:6.1f} ms, cat twice {mc * 1e3:6.1f} ms, "
      f"ratio {mt / mc:5.2f}  (goal at most 2: {'met' if mt / mc <= 2 else 'MISSED'})")
print(f"      leafturn per run: {' '.join(f'{x * 1e3:.1f}' for x in lt)}")
print(f"      cat per run:      {' '.join(f'{x * 1e3:.1f}' for x in ct)}")
PY
  if [ "$first" = 1 ]; then
    first=0
    # The write(2) calls of one print to the port, and the bytes they carried.
    strace -f -qq -e trace=write,open,openat -e signal=none -o "$WORK/trace" "$LEAFTURN" \
      <"$WORK/answers" >/dev/null
    python3 - "$WORK/trace" <<'PY'
import re, sys
port_fds, calls, printed = set(), 0, 0
for line in open(sys.argv[1]):
    m = re.search(r'open(?:at)?\(.*"/dev/lp0".*\) = (\d+)', line)
    if m:
        port_fds.add(int(m.group(1)))
        continue
    m = re.search(r'write\((\d+), .*\) = (-?\d+)', line)
    if m and int(m.group(1)) in port_fds:
        calls += 1
        printed += max(0, int(m.group(2)))
per = printed / calls / 1024 if calls else 0
print(f"      write(2) to the port: {calls} calls for {printed} bytes, {per:.1f} KiB a call "
      f"(goal at least 32: {'met' if per >= 32 else 'MISSED'})")
PY
  fi
done
