#!/usr/bin/env python3
"""Writes a C++-like source file of about the given size for quillet-bench (not kept in git).

usage: make_cpp_file.py OUTPUT [MEGABYTES] [--block-comments]
MEGABYTES defaults to 50; the same arguments give the same file. Without --block-comments the
file holds no comment closer, so a comment opener typed near the top runs to the end of the
file: the worst case for re-highlighting after an edit.
"""
import random
import sys

TYPES = ["int", "long", "double", "auto", "std::string", "std::size_t", "bool", "char"]
NAMES = ["count", "index", "value", "result", "buffer", "offset", "total", "left", "right",
         "node", "item", "limit", "width", "height", "cursor", "line"]
CALLS = ["Update", "Compute", "Flush", "Resize", "Scan", "Emit", "Visit", "Merge"]


def function(rng, serial, block_comments):
    name = f"{rng.choice(CALLS)}{serial}"
    params = ", ".join(f"{rng.choice(TYPES)} {rng.choice(NAMES)}{i}" for i in range(rng.randint(0, 3)))
    out = []
    if block_comments and rng.random() < 0.3:
        out.append("/* " + " ".join(rng.choice(NAMES) for _ in range(rng.randint(3, 10))) + "\n")
        out.append("   " + " ".join(rng.choice(NAMES) for _ in range(rng.randint(3, 10))) + " */\n")
    out.append(f"static {rng.choice(TYPES)} {name}({params}) {{\n")
    for _ in range(rng.randint(4, 20)):
        indent = " " * (4 * rng.randint(1, 3))
        kind = rng.random()
        a, b = rng.choice(NAMES), rng.choice(NAMES)
        if kind < 0.25:
            out.append(f"{indent}{rng.choice(TYPES)} {a} = {b} + {rng.randint(0, 9999)};\n")
        elif kind < 0.4:
            out.append(f"{indent}if ({a} < {b}) {{ {a} = {rng.choice(CALLS)}({b}, 0x{rng.randint(0, 65535):x}); }}\n")
        elif kind < 0.5:
            out.append(f'{indent}const char* text = "{a} {b} \\"quoted\\" {rng.randint(0, 99)}";\n')
        elif kind < 0.6:
            out.append(f"{indent}// {a} then {b}: {rng.choice(CALLS).lower()} before returning\n")
        elif kind < 0.7:
            out.append(f"{indent}for (int i = 0; i < {a}; ++i) {b} += i * {rng.random():.4f};\n")
        elif kind < 0.75:
            out.append("\n")
        elif kind < 0.8 and block_comments:
            out.append(f"{indent}{a} = {b} /* inline {rng.randint(0, 9)} */ - 1;\n")
        elif kind < 0.8:
            out.append(f"{indent}{a} = {b} - 1; // inline {rng.randint(0, 9)}\n")
        else:
            out.append(f"{indent}{a} = {rng.choice(CALLS)}({b}, '{rng.choice('xyz')}');\n")
    out.append(f"    return {rng.choice(NAMES)};\n}}\n\n")
    return "".join(out)


def main():
    args = [a for a in sys.argv[1:] if a != "--block-comments"]
    block_comments = len(args) != len(sys.argv) - 1
    if len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    try:
        target = int(float(args[1] if len(args) == 2 else 50) * 1_000_000)
    except ValueError:
        sys.stderr.write(__doc__)
        return 2
    rng = random.Random(7)
    written = 0
    serial = 0
    with open(args[0], "w", encoding="ascii", newline="\n") as out:
        header = "// Generated for measuring; not real code.\n#include <string>\n#include <cstddef>\n\n"
        out.write(header)
        written += len(header)
        while written < target:
            chunk = function(rng, serial, block_comments)
            serial += 1
            out.write(chunk)
            written += len(chunk)
    return 0


if __name__ == "__main__":
    sys.exit(main())
