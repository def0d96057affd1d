#!/bin/bash
# Whole-process benchmark (not a test): leafturn prints a generated 20 MB text file through both
# passes into a private CUPS raw queue, and a tight loop then makes the same one-byte writes of
# the same bytes into the same queue; the ratio of the two times is reported against the 1.25x
# target. Then the peak memory of whole runs over a 1 MB and a 200 MB file, which should agree
# within 1 MB since one line is held at a time.
#
# Usage (as root, cupsd must drop privileges for its children):
#   BUILD=build-release bench/whole-process.sh
# BUILD is a build folder of this source tree (default "build"); the program is built there.
set -euo pipefail

SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
case $BUILD in /*) ;; *) BUILD=$SOURCE/$BUILD ;; esac

if [ "$(id -u)" -ne 0 ]; then
  echo "whole-process.sh: run as root: it starts a private cupsd as the printer sink" >&2
  exit 2
fi

WORK=$(mktemp -d /tmp/leafturn-bench.XXXXXX)
CUPSD_PID=
cleanup() {
  if [ -n "$CUPSD_PID" ]; then kill -TERM "$CUPSD_PID" 2>/dev/null || true; wait "$CUPSD_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

[ -f "$BUILD/build.ninja" ] || cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target leafturn >/dev/null
LEAFTURN=$BUILD/leafturn

# --- the printer sink: a private scheduler with a raw default queue whose backend keeps the bytes
start_cups() {
  local d=$WORK/cups x
  mkdir -p "$d"/etc "$d"/serverbin/backend "$d"/spool/tmp "$d"/cache "$d"/state "$d"/log "$d"/ssl
  chmod 755 "$WORK" "$d"
  for x in cgi-bin daemon driver filter monitor notifier; do ln -sfn "/usr/lib/cups/$x" "$d/serverbin/$x"; done
  cat >"$d/serverbin/backend/keep" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keep "Unknown" "Keep raw job bytes"'; exit 0; }
out=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cat -- "$6" >>"$out"; else cat >>"$out"; fi
BACKEND
  chmod 0700 "$d/serverbin/backend/keep"   # owned by root with 0700: run as root
  cat >"$d/etc/cups-files.conf" <<CONF
ServerRoot $d/etc
ServerBin $d/serverbin
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ServerKeychain $d/ssl
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
User lp
Group lp
SystemGroup root
CONF
  cat >"$d/etc/cupsd.conf" <<CONF
Listen $d/cups.sock
Browsing No
WebInterface No
MaxLogSize 0
MaxRequestSize 0
<Location />
  Order allow,deny
  Allow localhost
</Location>
CONF
  cupsd -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" </dev/null >"$d/log/stdout" 2>&1 &
  CUPSD_PID=$!
  export CUPS_SERVER=$d/cups.sock
  unset PRINTER LPDEST
  for _ in $(seq 200); do
    [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.05
  done
  SINK=$WORK/printer.out
  : >"$SINK"
  lpadmin -p lpt -E -v "keep:$SINK" -o printer-error-policy=abort-job
  lpadmin -d lpt
}

wait_idle() {
  for _ in $(seq 6000); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  echo "whole-process.sh: the queue did not empty" >&2
  exit 1
}

# --- the floor: the same one-byte writes into one raw job of the same queue
FLOOR=$WORK/floor
g++ -O2 -std=c++20 -x c++ -o "$FLOOR" - -lcups <<'CPP'
#include <cups/cups.h>
#include <cstdio>
#include <vector>
int main(int argc, char** argv) {
  std::FILE* in = std::fopen(argv[1], "rb");
  std::vector<char> bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<char>(c));
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return 1;
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, "floor", 0, nullptr);
  if (job == 0) return 1;
  cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, "floor", CUPS_FORMAT_RAW, 1);
  for (char b : bytes) {
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, &b, 1) != HTTP_STATUS_CONTINUE) return 1;
  }
  return cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK ? 0 : 1;
}
CPP

# --- text files of CR LF lines, 70 bytes of text each
make_text() {  # size in MB, file
  python3 - "$1" "$2" <<'PY'
import sys
size = int(sys.argv[1]) * 1000 * 1000
line = b"".join(bytes([32 + (i * 7) % 95]) for i in range(70)) + b"\r\n"
with open(sys.argv[2], "wb") as f:
    for _ in range(size // len(line)):
        f.write(line)
PY
}

# One whole document through both passes: 60 lines a page, no numbers, answers piped in.
ANSWERS='n\n%s\n\nn\n\n\n\nn\n'
run_leafturn() {  # file name; prints "seconds peak-KiB"
  printf "$ANSWERS" "$1" >"$WORK/answers"
  (cd "$WORK" && /usr/bin/time -f '%e %M' -o "$WORK/time" "$LEAFTURN" <"$WORK/answers" >/dev/null)
  cat "$WORK/time"
}

start_cups

make_text 20 "$WORK/TWENTY.TXT"
read -r seconds _ < <(run_leafturn TWENTY.TXT)
wait_idle
cp "$SINK" "$WORK/printed"
bytes=$(stat -c %s "$WORK/printed")
: >"$SINK"
/usr/bin/time -f '%e' -o "$WORK/floortime" "$FLOOR" "$WORK/printed"
floor=$(cat "$WORK/floortime")
wait_idle
cmp -s "$SINK" "$WORK/printed" || { echo "whole-process.sh: the floor loop did not print the same bytes" >&2; exit 1; }

python3 - "$seconds" "$floor" "$bytes" <<'PY'
import sys
run, floor, size = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
ratio = run / floor if floor > 0 else float("inf")
print(f"20 MB file, both passes: {size} bytes to the printer")
print(f"  leafturn      {run:8.2f} s")
print(f"  one-byte loop {floor:8.2f} s")
print(f"  ratio         {ratio:8.2f}  (target 1.25: {'met' if ratio <= 1.25 else 'MISSED'})")
PY

rm -f "$WORK/TWENTY.TXT" "$WORK/printed"
make_text 1 "$WORK/ONE.TXT"
read -r _ small < <(run_leafturn ONE.TXT)
wait_idle
: >"$SINK"
rm -f "$WORK/ONE.TXT"
make_text 200 "$WORK/LARGE.TXT"
read -r _ large < <(run_leafturn LARGE.TXT)
wait_idle
python3 - "$small" "$large" <<'PY'
import sys
small, large = int(sys.argv[1]), int(sys.argv[2])
print("peak memory of a whole run")
print(f"  1 MB file     {small:8d} KiB")
print(f"  200 MB file   {large:8d} KiB")
diff = large - small
print(f"  difference    {diff:8d} KiB  (target within 1024: {'met' if abs(diff) <= 1024 else 'MISSED'})")
PY
