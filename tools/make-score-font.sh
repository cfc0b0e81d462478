#!/bin/sh
# Makes app/assets/fonts/MScoreBC.otf, the font of the sheet music's
# time-signature digits: the digits 0-9 of Emmentaler (LilyPond's music font,
# SIL Open Font Licence 1.1), cut to those glyphs and named MScoreBC, as the
# licence asks of a modified version. The result is committed; the build
# does not run this. Needs the Debian packages lilypond-fonts and
# python3-fonttools.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
source_font=$(ls /usr/share/lilypond/*/fonts/otf/emmentaler-20.otf | head -n 1)
out="$here/app/assets/fonts/MScoreBC.otf"
/usr/bin/python3 - "$source_font" "$out" <<'PY'
import sys
from fontTools import subset
from fontTools.ttLib import TTFont

source, out = sys.argv[1], sys.argv[2]
options = subset.Options()
options.name_IDs = []
options.layout_features = []
options.notdef_outline = True
font = TTFont(source)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=[0x20] + list(range(0x30, 0x3A)))
subsetter.subset(font)
name = font["name"]
name.names = []
for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
    for name_id, text in ((0, "Digits of Emmentaler (c) The LilyPond authors, SIL Open Font License 1.1"),
                          (1, "MScoreBC"), (2, "Regular"), (3, "MScoreBC Regular"),
                          (4, "MScoreBC"), (5, "Version 2.24.1"), (6, "MScoreBC"),
                          (13, "This Font Software is licensed under the SIL Open Font License, Version 1.1.")):
        name.setName(text, name_id, platform, encoding, language)
if "CFF " in font:
    cff = font["CFF "].cff
    cff.fontNames = ["MScoreBC"]
    top = cff.topDictIndex[0]
    for key in ("FullName", "FamilyName"):
        setattr(top, key, "MScoreBC")
    top.Notice = "Digits of Emmentaler, SIL Open Font License 1.1"
# The sheet music asks for the digits at 22 pixels, each two staff spaces
# (20 px) tall: 500 units of glyph in a 550-unit em. The line's top stands
# 2 px above a digit, so a digit placed at the staff's top fills its top
# two spaces.
units = 550
font["head"].unitsPerEm = units
if "CFF " in font:
    font["CFF "].cff.topDictIndex[0].FontMatrix = [1.0 / units, 0, 0, 1.0 / units, 0, 0]
ascent, descent = 550, 0
font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = ascent, -descent, 0
os2 = font["OS/2"]
os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
os2.usWinAscent, os2.usWinDescent = ascent, descent
os2.fsSelection |= 1 << 7  # use the typographic metrics
font.save(out)
PY
# The licence beside the font: the OFL text as Debian ships it with LilyPond.
{
    echo "MScoreBC: the digits of Emmentaler, cut and renamed."
    echo "Copyright (c) 1996-2017 The LilyPond authors (lilypond.org),"
    echo "with Reserved Font Name \"Emmentaler\" and \"Feta\"."
    echo
} > "$here/app/assets/fonts/LICENSE_MScoreBC.txt"
awk '/^License: OFL-1.1$/ {n++} n==2 && /^License: OFL-1.1$/ {on=1; next} on && /^(Files|License):/ {exit} on {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' \
    /usr/share/doc/lilypond-fonts/copyright >> "$here/app/assets/fonts/LICENSE_MScoreBC.txt"
