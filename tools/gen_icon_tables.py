#!/usr/bin/env python3
"""Writes the C++ icon tables from data/icons/*.tsv: for each set, in index order, the text
to shape in the set's font (a ligature name, or the code point itself for U+XXXX keys) and,
for the Material set, which of its four fonts draws it."""
import argparse
import os

STYLES = {"regular": 0, "outlined": 1, "round": 2, "sharp": 3}


def rows(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f):
            if line.startswith("#") or not line.strip():
                continue
            yield n + 1, line.rstrip("\n").split("\t")


def glyph_text(key):
    if key.startswith("U+"):
        return chr(int(key[2:], 16))
    return key


def c_string(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        out.append(c if (c.isascii() and c.isalnum()) or c == "_" else "\\%03o" % b)
    return '"' + "".join(out) + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--material", required=True)
    parser.add_argument("--cupertino", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    material = []
    for line, cols in rows(args.material):
        index, _name, style, key = int(cols[0]), cols[1], cols[2], cols[3]
        if index != len(material) or style not in STYLES:
            raise SystemExit("%s:%d: bad row" % (args.material, line))
        material.append((glyph_text(key), STYLES[style]))
    cupertino = []
    for line, cols in rows(args.cupertino):
        index, key = int(cols[0]), cols[2]
        if index != len(cupertino):
            raise SystemExit("%s:%d: bad row" % (args.cupertino, line))
        cupertino.append(glyph_text(key))

    body = ["// Generated from data/icons by tools/gen_icon_tables.py; do not edit.",
            '#include "client/src/utils/icon_tables.h"', "", "namespace zorv::icon_tables {", "",
            "const MaterialGlyph kMaterial[kMaterialCount] = {"]
    body += ["    {%s, %d}," % (c_string(k), s) for k, s in material]
    body += ["};", "", "const char* const kCupertino[kCupertinoCount] = {"]
    body += ["    %s," % c_string(k) for k in cupertino]
    body += ["};", "", "static_assert(kMaterialCount == %d && kCupertinoCount == %d);"
             % (len(material), len(cupertino)), "", "}  // namespace zorv::icon_tables", ""]
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(body))
    os.replace(tmp, args.out)


if __name__ == "__main__":
    main()
