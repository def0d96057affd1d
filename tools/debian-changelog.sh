#!/bin/sh
# Writes CHANGELOG.md in the form Debian keeps a changelog in: one entry per "## VERSION (DATE)"
# heading, its "- " items as "  * " lines wrapped at 78 columns, signed by the maintainer at noon
# UTC of the release date. Everything else in the file (the introduction, comments) is left out.
# Usage: debian-changelog.sh CHANGELOG.md "Name <address>" > changelog
set -eu
awk -v maintainer="$2" '
function flush(   words, count, i, line) {
  if (item == "") return
  count = split(item, words, " ")
  line = "  *"
  for (i = 1; i <= count; i++) {
    if (length(line) + 1 + length(words[i]) > 78) { print line; line = "   " }
    line = line " " words[i]
  }
  print line
  item = ""
}
function sign(   command, stamp) {
  if (version == "") return
  flush()
  command = "date -R -u -d \"" date " 12:00\""
  command | getline stamp
  close(command)
  print ""
  print " -- " maintainer "  " stamp
}
/^## / {
  sign()
  if (version != "") print ""
  version = $2
  date = $3
  gsub(/[()]/, "", date)
  print "leafturn (" version ") unstable; urgency=medium"
  print ""
  next
}
version == "" { next }
/^- / { flush(); item = substr($0, 3); next }
/^  [^ ]/ && item != "" { item = item " " substr($0, 3); next }
{ flush() }
END { sign() }
' "$1"
