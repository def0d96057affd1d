#!/usr/bin/env python3
"""The whole-process benchmarks' input: SIZE_MB megabytes of lines of 70 bytes of text, ended by
LF or CRLF, written PIECE bytes at a time (the page cache keeps a file in pieces as large as the
writes that made it).

Usage: bench/make-text.py SIZE_MB FILE LF|CRLF PIECE
"""
import os
import sys

size = int(sys.argv[1]) * 1000 * 1000
end = b"\n" if sys.argv[3] == "LF" else b"\r\n"
line = b"".join(bytes([32 + (i * 7) % 95]) for i in range(70)) + end
piece = int(sys.argv[4])
data = line * (size // len(line))
fd = os.open(sys.argv[2], os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
for at in range(0, len(data), piece):
    os.write(fd, data[at:at + piece])
os.close(fd)
