"""Logo A, the product wordmark, and logo B, the maker's mark: white vector art on transparent
ground, the letters being outlines of Roboto Condensed Bold (see resources/typeface_LICENSE.txt).
"""
from glyphs import cap_height, text_path, text_width
from svg import arc, circle, document, num, path, rect


def logo_a_svg():
    """TROMVELIX over a rule with sixteen trigger marks, on a 1024 x 256 view box."""
    spacing = 26
    size = 150 / cap_height(1.0)
    width = text_width("TROMVELIX", size, "Bold", spacing)
    scale = min(1.0, 980 / width)
    size *= scale
    spacing *= scale
    width = text_width("TROMVELIX", size, "Bold", spacing)
    x0 = (1024 - width) / 2
    body = [path(text_path("TROMVELIX", x0, 168, size, "Bold", "start", spacing), fill="#FFFFFF")]
    rule_y = 206
    body.append(rect(x0, rule_y, width, 8, fill="#FFFFFF"))
    marks = ""
    for k in range(16):
        mx = x0 + width * (2 * k + 1) / 32
        length = 22 if k in (0, 15) else 14 if k in (1, 14, 2, 13) else 9
        marks += f"M{num(mx - 3)} {rule_y + 8}h6v{length}h-6z"
    body.append(path(marks, fill="#FFFFFF"))
    return document(1024, 256, body)


def logo_b_svg():
    """GLORVANTIDE beside a round mark (an open ring with a bar to its centre), on 1024 x 384."""
    cx, cy, r = 176, 192, 128
    body = [
        path(arc(cx, cy, r, 100, 400), fill="none", stroke="#FFFFFF", stroke_width="40", stroke_linecap="round"),
        rect(cx - 6, cy - 20, r + 26, 40, 20, fill="#FFFFFF"),
        circle(cx - 44, cy, 22, fill="#FFFFFF"),
    ]
    spacing = 14
    size = 96 / cap_height(1.0)
    width = text_width("GLORVANTIDE", size, "Bold", spacing)
    room = 1024 - 352 - 24
    if width > room:
        spacing *= room / width
        size *= room / width
    body.append(path(text_path("GLORVANTIDE", 352, cy + cap_height(size) / 2, size, "Bold", "start", spacing),
                     fill="#FFFFFF"))
    return document(1024, 384, body)
