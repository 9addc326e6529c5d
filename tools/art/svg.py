"""A few helpers for writing SVG text by hand, with short, stable number formatting."""
import math


def num(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def document(width, height, body, view=None, pixel_size=None):
    view = view or (0, 0, width, height)
    pw, ph = pixel_size or (width, height)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(pw)}" height="{num(ph)}" '
            f'viewBox="{" ".join(num(v) for v in view)}">\n' + "\n".join(body) + "\n</svg>\n")


def rect(x, y, w, h, r=0, **style):
    corner = f' rx="{num(r)}"' if r else ""
    return f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{corner}{attrs(style)}/>'


def circle(cx, cy, r, **style):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{attrs(style)}/>'


def path(d, **style):
    return f'<path d="{d}"{attrs(style)}/>'


def line(x1, y1, x2, y2, **style):
    return path(f"M{num(x1)} {num(y1)}L{num(x2)} {num(y2)}", **style)


def attrs(style):
    return "".join(f' {k.replace("_", "-")}="{num(v) if isinstance(v, float) else v}"'
                   for k, v in style.items())


def polar(cx, cy, radius, degrees):
    """The point at `degrees` clockwise from straight up, as a rotary shows its angle."""
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


def radial_ticks(cx, cy, r1, r2, degrees):
    d = ""
    for angle in degrees:
        x1, y1 = polar(cx, cy, r1, angle)
        x2, y2 = polar(cx, cy, r2, angle)
        d += f"M{num(x1)} {num(y1)}L{num(x2)} {num(y2)}"
    return d


def arc(cx, cy, r, start, end):
    x1, y1 = polar(cx, cy, r, start)
    x2, y2 = polar(cx, cy, r, end)
    large = 1 if abs(end - start) > 180 else 0
    sweep = 1 if end > start else 0
    return f"M{num(x1)} {num(y1)}A{num(r)} {num(r)} 0 {large} {sweep} {num(x2)} {num(y2)}"
