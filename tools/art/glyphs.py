"""Text as SVG outlines, so the printed legends look the same in every SVG renderer.

The outlines come from Roboto Condensed (Debian's fonts-roboto-unhinted, Apache 2.0, licence in
resources/typeface_LICENSE.txt). Advances come from the font; kerning is left out, which suits the
short, letter-spaced capitals of a panel.
"""
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

FONT_DIR = "/usr/share/fonts/truetype/roboto/unhinted"
_fonts = {}


def _font(weight):
    if weight not in _fonts:
        font = TTFont(f"{FONT_DIR}/RobotoCondensed-{weight}.ttf")
        _fonts[weight] = (font, font.getGlyphSet(), font.getBestCmap(), font["head"].unitsPerEm)
    return _fonts[weight]


def text_width(text, size, weight="Bold", spacing=0.0):
    font, glyphs, cmap, upem = _font(weight)
    width = sum(glyphs[cmap[ord(c)]].width for c in text) * size / upem
    return width + spacing * max(len(text) - 1, 0)


def cap_height(size, weight="Bold"):
    font, _, _, upem = _font(weight)
    return font["OS/2"].sCapHeight * size / upem


def text_path(text, x, y, size, weight="Bold", anchor="start", spacing=0.0):
    """The path data of `text` with its baseline at y; anchor places x at the start, middle or end."""
    font, glyphs, cmap, upem = _font(weight)
    width = text_width(text, size, weight, spacing)
    if anchor == "middle":
        x -= width / 2
    elif anchor == "end":
        x -= width
    scale = size / upem
    pen = SVGPathPen(glyphs, ntos=lambda v: f"{v:.2f}".rstrip("0").rstrip("."))
    for c in text:
        glyph = glyphs[cmap[ord(c)]]
        glyph.draw(TransformPen(pen, (scale, 0, 0, -scale, x, y)))
        x += glyph.width * scale + spacing
    return pen.getCommands()
