"""A look at the panel as the editor composes it, without building the plug-in:

    preview.py RESOURCES_DIR OUT.svg THEME [debug]

Background stretched to the canvas, the overlay at half opacity, knobs, thumbs and a few lit LEDs
placed as the editor places them (rotary images cross-faded by angle), and with `debug` every
control rectangle of the layout outlined in red. Render the result with rsvg-convert.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import layout as L  # noqa: E402
from svg import document, num, rect  # noqa: E402

LED = {"dark": "#1CFFCD", "bright": "#00D6CC"}


def image(href, x, y, w, h, extra=""):
    return (f'<image href="{href}" x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" '
            f'preserveAspectRatio="none"{extra}/>')


def rotary(res, rect_, proportion, start=-135, end=135):
    cx, cy = L.centre(rect_)
    angle = start + (end - start) * proportion
    b = angle + 180
    i = int(b / 90)
    f = (b - i * 90) / 90
    first = min(i, 3)
    second = i + 1 if i + 1 < 4 else first
    out = f'<g transform="rotate({num(angle)} {num(cx)} {num(cy)})">'
    out += image(f"{res}/knob_{first + 1}.png", cx - 16, cy - 16, 32, 32)
    out += image(f"{res}/knob_{second + 1}.png", cx - 16, cy - 16, 32, 32, f' opacity="{num(min(max(f, 0), 1))}"')
    return out + "</g>"


def slider(res, rect_, kind, size, proportion, vertical=False):
    x, y, w, h = rect_
    m = L.SLIDER_INSET
    length = h if vertical else w
    p = (proportion * (length - 2 * m) + m) / length
    if vertical:
        # A vertical thumb sits on its scale: the proportion runs between the margins.
        tx = w // 2 + x - size // 2
        ty = math.trunc((h - 2 * m) * (1 - proportion) + (m + y) - size * 0.5)
    else:
        tx = math.trunc((w - 2 * m) * p + (x + m) - size * 0.5)
        ty = h // 2 + y - size // 2
    return image(f"{res}/thumb_{kind}.png", tx, ty, size, size)


def led(res, rect_, kind, colour):
    x, y, w, h = rect_
    return (f'<ellipse cx="{num(x + w / 2)}" cy="{num(y + h / 2)}" rx="2" ry="2" fill="#FFF"/>'
            + image(f"{res}/led_{kind}.png", x, y, w, h, ' filter="url(#tint)"'))


def drawn_by_the_editor(ink):
    """What the editor itself draws in ink: group names, preset name, trigger marks, gain scales."""
    from glyphs import text_path
    out = f'<g fill="{ink}" fill-opacity="0.5">'
    names = ["KICK", "SNARE", "HATS", "PERCUSSION", "TOMS", "", "FX", "CLAP"]
    # Roboto's ascent and descent (1900 and 500 units of 2048) make up the framework's font height.
    em13, ascent13 = 13 * 2048 / 2400, 13 * 1900 / 2400
    for k, name in enumerate(names):
        if name:
            x = L.GROUP_X[k]
            d = text_path(name, 0, 9.5 + ascent13, em13, "Regular", "start", 13 * 0.16)
            out += f'<path transform="translate({x + 12} 264) rotate(-90)" d="{d}"/>'
    em14 = 14 * 2048 / 2400
    px, py, pw, ph = L.PRESET_NAME
    out += f'<path d="{text_path("KICK ROOM*", px + pw, py + ph / 2 + 14 * 0.3, em14, "Regular", "end", 1.4)}"/>'
    out += "</g>"
    x, y, w, h = L.TRIG_POINTS
    marks = ""
    for k in range(8):
        t = 2 if k in (0, 7) else 1
        s_k = 4 * k if k < 4 else 28 - 4 * k
        px_ = math.floor(w * (2 * k + 1) / 16) + x
        marks += f'<path d="M{px_} {y + h / 2 - 8}V{y + s_k}M{px_} {y + h / 2 + 8}V{y + h - s_k}" stroke-width="{t}"/>'
    out += f'<g stroke="{ink}" stroke-opacity="0.5">{marks}</g>'
    ticks = ""
    for sx, sy, sw, sh in L.GAIN_SCALES:
        skew = 1 / 0.3
        for v in range(-72, 7, 6):
            ty = sh - math.trunc(((v + 72) / 78) ** skew * sh)
            if ty <= sh - 8:
                ticks += f'<rect x="{sx + 4}" y="{sy + ty}" width="{sw // 2 - 8}" height="1" fill-opacity="0.25"/>'
        for v in range(-69, 6, 6):
            ty = sh - math.trunc(((v + 72) / 78) ** skew * sh)
            if ty <= sh - 8:
                ticks += f'<rect x="{sx}" y="{sy + ty}" width="{sw // 2 - 4}" height="1" fill-opacity="0.5"/>'
    out += f'<g fill="{ink}">{ticks}</g>'
    return out


def preview(res, theme, debug):
    body = [f'<defs><filter id="tint"><feFlood flood-color="{LED[theme]}"/>'
            '<feComposite in2="SourceAlpha" operator="in"/></filter></defs>',
            image(f"{res}/background_{theme}.png", 0, 0, 416, 576),
            image(f"{res}/overlay_{theme}.svg", 0, 0, 416, 576, ' opacity="0.5"'),
            drawn_by_the_editor("#FFFFFF" if theme == "dark" else "#000000")]
    for k in range(8):
        body.append(rotary(res, L.GROUP_FILTER[k], 0.5 + 0.06 * (k - 4)))
        body.append(rotary(res, L.GROUP_PITCH[k], k / 7))
        body.append(slider(res, L.GROUP_GAIN[k], "gain", 128, 0.4 + 0.07 * k, vertical=True))
    body.append(rotary(res, L.GLOBAL_PITCH, 0.5))
    body.append(slider(res, L.GLOBAL_GAIN, "gain", 128, 0.92, vertical=True))
    body.append(rotary(res, L.SHAKER, 1.0))
    body.append(rotary(res, L.SKEW, 0.5))
    body.append(rotary(res, L.QUANTIZE, 3 / 7, *L.QUANTIZE_ANGLES))
    body.append(rotary(res, L.LOOPER_BARS, 2 / 4, *L.LOOPER_BARS_ANGLES))
    body.append(slider(res, L.FADER, "fader", 176, 0.37))
    body.append(slider(res, L.SPREAD, "spread", 128, 1.0))
    colour = LED[theme]
    lit_big = L.RIGHT_LEDS + L.LEFT_LEDS[:6] + L.SHAKE_LEDS[:1] + [L.LOOPER_LED]
    for r in lit_big:
        body.append(led(res, r, "big", colour))
    for r in [L.QUANTIZE_LEDS[4], L.LOOPER_BARS_LEDS[2], L.RIGHT_FIRING_LEDS[3], L.LEFT_FIRING_LEDS[5]] + L.LEVEL_LEDS[:5]:
        body.append(led(res, r, "small", colour))
    if debug:
        for r in L.all_controls():
            body.append(rect(*r, fill="none", stroke="#FF0000", stroke_width="0.35"))
    return document(416, 576, body)


if __name__ == "__main__":
    res, out, theme = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(out, "w") as f:
        f.write(preview(res, theme, len(sys.argv) > 4))
