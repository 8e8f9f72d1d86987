#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: the shipped data files and a
few small hand-made cases for each. Run from the repository root with the
generated data folder: fuzz/make_corpus.py build/release/data"""
import os
import re
import struct
import sys

data = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))

# The data files' names, from the one list of them (as cmake/data_files.cmake
# reads it).
header = open(os.path.join(here, "..", "src", "formats", "data_files.h")).read()
named = dict(re.findall(r'constexpr const char\* (k\w+File) = "([^"]+)"', header))
image_files = [named[k] for k in re.findall(r"k\w+File", re.search(r"kImageFiles\[\] = {([^}]*)}", header)[1])]
sound_file = named["kSoundFile"]


def put(target, name, content):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    if isinstance(content, str):
        content = content.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(content)


def image(body, length=None):
    n = len(body) if length is None else length
    return struct.pack("<BHHH", 0xFD, 0xA000, 0, n) + body


def block(w, h, colour=7, width_bits=None):
    bits = w * 8 if width_bits is None else width_bits
    return struct.pack("<HH", bits, h) + bytes([colour]) * (w * h)


for role in image_files:
    target = "fuzz_" + role.replace(".", "_")
    real = open(os.path.join(data, role), "rb").read()
    put(target, "shipped", real)
    put(target, "empty", b"")
    put(target, "short-header", real[:6])
    put(target, "length-zero", image(b""))
    put(target, "cut-body", real[: len(real) // 2])
    put(target, "trailing-bytes", real + b"\0" * 9)
    put(target, "odd-width-bits", image(block(4, 4, width_bits=31)))
    put(target, "body-shorter-than-block", image(block(16, 16)[:100]))
    if role.endswith(".ani"):
        put(target, "widest", image(block(320, 16)))
        put(target, "too-wide", image(block(321, 16)))
        put(target, "tallest", image(block(16, 200)))
        put(target, "narrow", image(block(100, 8)))
        put(target, "over-area", image(block(200, 100, width_bits=1600)[:20001]))
    else:
        w, h = (61, 50) if role == named["kSprite1File"] else (79, 44)
        put(target, "largest", image(block(w, h)))
        put(target, "too-wide", image(block(w + 1, h)))
        put(target, "too-high", image(block(w, h + 1)))
        put(target, "over-area", image(block(50, 80)[:4001]))

sfx = open(os.path.join(data, sound_file), "rb").read()
put("fuzz_sfx", "shipped", sfx)
lines = sfx.split(b"\r\n")
put("fuzz_sfx", "eleven-lines", b"\r\n".join(lines[:11]) + b"\r\n")
put("fuzz_sfx", "comma-in-first-line", lines[0][:20] + b"," + b"\r\n".join(lines[:12]))
put("fuzz_sfx", "quoted", b'"a,b\r\nc" ,' + b"\r\n".join(lines[1:12]))
put("fuzz_sfx", "stray-quote", b'x"y\r\n"unterminated' + b"\r\n".join(lines[1:12]))
put("fuzz_sfx", "nuls-and-lf", lines[0] + b"\n\0\r" + b"\r\n".join(lines[1:12]))
put("fuzz_sfx", "lf-only", b"\n".join(lines[:12]))
put("fuzz_sfx", "ctrl-z", b"\x1a")
put("fuzz_sfx", "ctrl-z-inside", b"\r\n".join(lines[:5]) + b"\x1a" + b"\r\n".join(lines[5:]))
put("fuzz_sfx", "empty", b"")
put("fuzz_sfx", "long-line", lines[0] + b"\r\n" + b"&h7F" * 1500 + b"  \r\n" + b"\r\n" * 11)
put("fuzz_sfx", "not-numbers", b"\r\n".join([b"zz&hqq 12 3.5e2 &HFFFFF -7"] * 12))

for i, t in enumerate(["&hB0", "&HbD", "  \t\n&h7", "&h", "&hFFFF", "&h123456789ABC", "12.5e3",
                       "-1d-2", "+.5", "1e400", "-1e-400", "", ".", "7x", "0000000000000000001",
                       "9" * 400]):
    put("fuzz_text_to_number", "t%02d" % i, t)

put("fuzz_key_script", "flight", open(os.path.join(here, "..", "tests", "data", "flight.keys"),
                                      "rb").read())
for i, t in enumerate(["seed 7\n1 up\n2 down\n3 left\n3 right\n9 esc\n",
                       "# comment\n\n  4 space # note\r\n5 #\n6 0x1B\n7 enter\n",
                       "seed -0\n1 a\n", "seed 1e308\n18446744073709551615 z\n",
                       "1 up down\n", "0 up\n", "x up\n", "5\n", "seed x\n", "1 0xZZ\n",
                       "1\tup\n2\t\tleft\t# tab\n"]):
    put("fuzz_key_script", "k%02d" % i, t)
