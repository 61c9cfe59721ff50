#!/usr/bin/env python3
"""Prints the text a recovery journal replays to (every line followed by LF), or nothing."""
import re
import struct
import sys
import zlib


def replay(data):
    if not data.startswith(b"QLJOURN1"):
        return None
    at, lines, seen_header, file_name = 8, [], False, b""
    while at + 8 <= len(data):
        length, crc = struct.unpack_from("<II", data, at)
        body = data[at + 8:at + 8 + length]
        if length == 0 or len(body) < length or zlib.crc32(body) != crc:
            break
        op, p = body[0], body[1:]
        at += 8 + length
        if op == 0:
            seen_header = True
            n, = struct.unpack_from("<I", p, 4)
            file_name = p[8:8 + n]
        elif op == 1:
            count, = struct.unpack_from("<I", p, 0)
            q, lines = 4, []
            for _ in range(count):
                n, = struct.unpack_from("<I", p, q)
                lines.append(p[q + 4:q + 4 + n])
                q += 4 + n
        elif op == 2:
            index, prefix, removed, n = struct.unpack_from("<IIII", p, 0)
            line = lines[index]
            lines[index] = line[:prefix] + p[16:16 + n] + line[prefix + removed:]
        elif op == 3:
            index, count = struct.unpack_from("<II", p, 0)
            q = 8
            for i in range(count):
                n, = struct.unpack_from("<I", p, q)
                lines.insert(index + i, p[q + 4:q + 4 + n])
                q += 4 + n
        elif op == 4:
            index, count = struct.unpack_from("<II", p, 0)
            lines[index:index] = [b""] * count
        elif op == 5:
            index, count = struct.unpack_from("<II", p, 0)
            del lines[index:index + count]
        elif op == 6:
            lines = []
        elif op == 7:
            # The edits apply to the file itself (a UTF-8 one in these scenarios).
            with open(file_name, "rb") as f:
                base = f.read()
            lines = re.split(rb"\r\n|\n|\r", base)
            if lines and base.endswith((b"\n", b"\r")):
                lines.pop()
    return b"".join(line + b"\n" for line in lines) if seen_header else None


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        text = replay(f.read())
    if text is None:
        sys.exit(1)
    sys.stdout.buffer.write(text)
