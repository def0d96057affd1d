#!/bin/bash
# Whole-process benchmark (not a test): leafturn prints a generated 200 MB text file through both
# passes into a private CUPS raw queue, beside `lp -o raw` of the same bytes (the same two jobs)
# into the same queue, each a whole process started fresh and timed from its start to the
# completion of its last job, in alternating runs. Four inputs: lines with LF and with CR LF
# ends, each file written in 8 KiB pieces (as stdio and editors write) and in 1 MiB pieces; lp's
# two inputs are the jobs the program printed, written by the backend's cat. Reported for each:
# the medians of wall time, of the CPU time of the printing process (user + system: leafturn, or
# the two lp commands) and of the CPU time of everything (the scheduler and its backend too),
# and the ratios against the goals (wall and the printing process's CPU each at most 1.0x lp's).
# Then the peak memory of whole runs over a 1 MB and the 200 MB file, which should agree within
# 1 MB since one load is held at a time.
#
# Usage (as root, cupsd must drop privileges for its children):
#   BUILD=build-release bench/whole-process.sh
# BUILD is a build folder of this source tree (default "build"); the program is built there.
# RUNS (default 7), SIZE_MB (default 200) and INPUTS (default
# "LF:8192 LF:1048576 CRLF:8192 CRLF:1048576": line ends and piece size) may be set.
set -euo pipefail

SOURCE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
RUNS=${RUNS:-7}
SIZE_MB=${SIZE_MB:-200}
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
job=$out.job-$(printf '%06d' "$1")
if [ -n "$6" ]; then cat -- "$6" >"$job"; else cat >"$job"; fi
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
  SINK=$WORK/jobs/printer.out
  mkdir -p "$WORK/jobs"
  lpadmin -p lpt -E -v "keep:$SINK" -o printer-error-policy=abort-job
  lpadmin -d lpt
}

wait_idle() {
  for _ in $(seq 30000); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
    sleep 0.01
  done
  echo "whole-process.sh: the queue did not empty" >&2
  exit 1
}

# The scheduler's CPU seconds so far, its reaped children (the backends) included.
cupsd_cpu() {
  awk -v tick="$(getconf CLK_TCK)" '{ print ($14 + $15 + $16 + $17) / tick }' "/proc/$CUPSD_PID/stat"
}

# Runs a command to the completion of every job it queued; prints "wall cpu all peak": seconds,
# the command's own CPU, its CPU and the scheduler's during the run together, and its peak
# memory in KiB.
measure() {  # stdin-file command...
  local input=$1 before after start end
  shift
  rm -f "$WORK"/jobs/printer.out.job-*
  before=$(cupsd_cpu)
  start=$(date +%s.%N)
  # The command's CPU to the microsecond (time(1) rounds to 10 ms), its children's included.
  python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
_, _, use = os.wait4(pid, 0)
open(sys.argv[1], "w").write(f"{use.ru_utime:.6f} {use.ru_stime:.6f} {use.ru_maxrss}\n")
' "$WORK/time" "$@" <"$input" >/dev/null
  wait_idle
  end=$(date +%s.%N)
  after=$(cupsd_cpu)
  read -r user system peak <"$WORK/time"
  echo "$start $end $user $system $before $after $peak" |
    awk '{ printf "%.4f %.4f %.4f %d\n", $2 - $1, $3 + $4, $3 + $4 + $6 - $5, $7 }'
}

# --- text files of lines of 70 bytes of text, ended by LF or CRLF, written PIECE bytes at a time.
# The page cache keeps a file in pieces as large as the writes that made it, and a file kept in
# 8 KiB pieces reads slower, so both kinds are printed.
make_text() {  # size in MB, file, line end, piece
  python3 "$SOURCE/bench/make-text.py" "$1" "$2" "$3" "$4"
}

# One whole document through both passes: 60 lines a page, no numbers, answers piped in.
answers() {  # file name
  printf 'n\n%s\n\nn\n\n\n\nn\n' "$1" >"$WORK/answers"
}

start_cups
cd "$WORK"

answers LARGE.TXT
echo "$SIZE_MB MB file, both passes, two jobs to a raw queue, medians of $RUNS alternating runs"
for input in ${INPUTS:-LF:8192 LF:1048576 CRLF:8192 CRLF:1048576}; do
  ends=${input%:*} piece=${input#*:}
  make_text "$SIZE_MB" "$WORK/LARGE.TXT" "$ends" "$piece"
  # The two jobs of one print, kept to feed lp the same bytes.
  measure "$WORK/answers" "$LEAFTURN" >/dev/null
  jobs=("$WORK"/jobs/printer.out.job-*)
  [ ${#jobs[@]} -eq 2 ] || { echo "whole-process.sh: expected two jobs, got ${#jobs[@]}" >&2; exit 1; }
  mv "${jobs[0]}" "$WORK/odd.prn"
  mv "${jobs[1]}" "$WORK/even.prn"
  bytes=$(($(stat -c %s "$WORK/odd.prn") + $(stat -c %s "$WORK/even.prn")))

  : >"$WORK/leafturn.runs"
  : >"$WORK/lp.runs"
  for _ in $(seq "$RUNS"); do
    measure "$WORK/answers" "$LEAFTURN" >>"$WORK/leafturn.runs"
    measure /dev/null sh -c "lp -s -o raw '$WORK/odd.prn' && lp -s -o raw '$WORK/even.prn'" >>"$WORK/lp.runs"
    cat "$WORK/odd.prn" "$WORK/even.prn" | cmp -s - <(cat "$WORK"/jobs/printer.out.job-*) ||
      { echo "whole-process.sh: lp did not print the same bytes" >&2; exit 1; }
  done

  python3 - "$WORK/leafturn.runs" "$WORK/lp.runs" "$bytes" "$ends" "$piece" <<'PY'
import statistics, sys
def runs(path):
    rows = [line.split() for line in open(path)]
    return [[float(r[i]) for r in rows] for i in range(3)]
(wall, cpu, every), (lp_wall, lp_cpu, lp_every) = runs(sys.argv[1]), runs(sys.argv[2])
w, c, e, lw, lc, le = (statistics.median(x) for x in (wall, cpu, every, lp_wall, lp_cpu, lp_every))
layout = "8 KiB" if sys.argv[5] == "8192" else "1 MiB"
ends = "LF" if sys.argv[4] == "LF" else "CR LF"
rw, rc, re_ = w / lw, c / lc, e / le
print(f"{ends} lines, written {layout} at a time: {sys.argv[3]} bytes printed")
print(f"                 wall      CPU (printing process)   CPU (with cupsd and backend)")
print(f"  leafturn   {w:8.3f} s {c:8.3f} s                {e:8.3f} s")
print(f"  lp -o raw  {lw:8.3f} s {lc:8.3f} s                {le:8.3f} s")
print(f"  ratio      {rw:8.2f}   {rc:8.2f}                  {re_:8.2f}")
print(f"  goals: wall at most 1.0 ({'met' if rw <= 1.0 else 'MISSED'}), printing process CPU at most 1.0 ({'met' if rc <= 1.0 else 'MISSED'})")
print(f"  leafturn CPU per run: {' '.join(f'{x:.3f}' for x in cpu)}")
print(f"  lp CPU per run:       {' '.join(f'{x:.3f}' for x in lp_cpu)}")
PY
  large=$(awk '{ print $4 }' "$WORK/leafturn.runs" | sort -n | tail -1)
  rm -f "$WORK/LARGE.TXT" "$WORK/odd.prn" "$WORK/even.prn"
done

make_text 1 "$WORK/ONE.TXT" CRLF 1048576
answers ONE.TXT
read -r _ _ _ small < <(measure "$WORK/answers" "$LEAFTURN")
python3 - "$small" "$large" "$SIZE_MB" <<'PY'
import sys
small, large = int(sys.argv[1]), int(sys.argv[2])
print("peak memory of a whole run")
print(f"  1 MB file     {small:8d} KiB")
print(f"  {sys.argv[3]} MB file   {large:8d} KiB")
diff = large - small
print(f"  difference    {diff:8d} KiB  (target within 1024: {'met' if abs(diff) <= 1024 else 'MISSED'})")
PY
