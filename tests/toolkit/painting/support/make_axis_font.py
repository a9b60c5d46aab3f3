#!/usr/bin/python3
"""Writes axis_font.ttf (and the same as axis_font.woff2): a tiny variable font with one "wght" axis (100..900, default 100).

Every letter and digit is a filled box. At wght 100 a glyph advances 500 units (of 1000 per em)
with a 50-unit stem; at wght 900 it advances 900 with a 400-unit stem; values between are
interpolated, so a laid-out width tells which axis value the shaper used. The face calls
itself "Wght Fixture"; tests register it under another family name.
"""
import sys
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools import varLib

CHARS = [chr(c) for c in range(ord("a"), ord("z") + 1)] + \
        [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [str(d) for d in range(10)]


def box(advance, stem):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 700))
    pen.lineTo((stem, 700))
    pen.lineTo((stem, 0))
    pen.closePath()
    return pen.glyph()


def master(advance, stem):
    names = [".notdef", "space"] + ["g%d" % ord(c) for c in CHARS]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {ord(" "): "space"}
    cmap.update({ord(c): "g%d" % ord(c) for c in CHARS})
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": box(advance, stem), "space": TTGlyphPen(None).glyph()}
    glyphs.update({"g%d" % ord(c): box(advance, stem) for c in CHARS})
    fb.setupGlyf(glyphs)
    metrics = {n: (advance, 0) for n in names}
    metrics["space"] = (advance // 2, 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Wght Fixture", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                usWeightClass=100)
    fb.setupPost()
    return fb.font


def main(out):
    doc = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 100, 100, 900
    doc.addAxis(axis)
    for weight, advance, stem in ((100, 500, 50), (900, 900, 400)):
        s = SourceDescriptor()
        s.font = master(advance, stem)
        s.location = {"Weight": weight}
        doc.addSource(s)
    vf, _, _ = varLib.build(doc)
    vf.save(out)
    vf.flavor = "woff2"
    vf.save(out.rsplit(".", 1)[0] + ".woff2")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "axis_font.ttf")
