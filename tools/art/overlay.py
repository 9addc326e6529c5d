"""The printed panel: every legend, scale, lane letter and frame, as a vector overlay per theme.

The editor draws the overlay at half opacity over the background bitmap, on the 416 x 576 canvas,
so the ink here is full strength and every mark sits on the layout's own coordinates.
"""
import math

import layout as L
from glyphs import text_path
from svg import arc, circle, document, line, num, path, polar, radial_ticks, rect

THEMES = {
    "dark": {"ink": "#FFFFFF", "accent": "#1CFFCD"},
    "bright": {"ink": "#000000", "accent": "#007A74"},
}

LEGEND = 7.0        # font size of the legends (capital height 5 px)
TITLE = 8.0         # section titles
SMALL = 6.5         # choice names and numbers


class Overlay:
    def __init__(self, theme):
        self.ink = THEMES[theme]["ink"]
        self.accent = THEMES[theme]["accent"]
        self.body = []

    def text(self, s, x, y, size=LEGEND, weight="Bold", anchor="middle", spacing=0.6, colour=None):
        self.body.append(path(text_path(s, x, y, size, weight, anchor, spacing), fill=colour or self.ink))

    def stroke(self, d, width=0.75, colour=None, opacity=None):
        style = {"fill": "none", "stroke": colour or self.ink, "stroke_width": num(width)}
        if opacity is not None:
            style["stroke_opacity"] = num(opacity)
        self.body.append(path(d, **style))

    def fill(self, d, colour=None, opacity=None):
        style = {"fill": colour or self.ink}
        if opacity is not None:
            style["fill_opacity"] = num(opacity)
        self.body.append(path(d, **style))

    def title(self, s, x, y, anchor="middle"):
        self.text(s, x, y, TITLE, "Bold", anchor, 1.0, self.accent)

    # A section frame open at the top for its title.
    def frame(self, x, y, w, h, title):
        from glyphs import text_width
        gap = text_width(title, TITLE, "Bold", 1.0) / 2 + 4
        cx = x + w / 2
        r = 3
        d = (f"M{num(cx - gap)} {num(y)}H{num(x + r)}Q{num(x)} {num(y)} {num(x)} {num(y + r)}"
             f"V{num(y + h - r)}Q{num(x)} {num(y + h)} {num(x + r)} {num(y + h)}"
             f"H{num(x + w - r)}Q{num(x + w)} {num(y + h)} {num(x + w)} {num(y + h - r)}"
             f"V{num(y + r)}Q{num(x + w)} {num(y)} {num(x + w - r)} {num(y)}H{num(cx + gap)}")
        self.stroke(d, 0.6, opacity=0.55)
        self.title(title, cx, y + 2.9)

    def rotary_scale(self, rect_, start, end, count, major=(), radius=13.5):
        cx, cy = L.centre(rect_)
        angles = [start + (end - start) * i / (count - 1) for i in range(count)]
        minor = [a for i, a in enumerate(angles) if i not in major]
        majors = [angles[i] for i in major]
        self.stroke(radial_ticks(cx, cy, radius, radius + 2.2, minor), 0.6, opacity=0.8)
        if majors:
            self.stroke(radial_ticks(cx, cy, radius, radius + 3.4, majors), 0.9)

    def switch_cap(self, rect_, size, letter=None):
        cx, cy = L.centre(rect_)
        h = size / 2
        self.body.append(rect(cx - h, cy - h, size, size, 2.5, fill="none", stroke=self.ink,
                              stroke_width="0.6", stroke_opacity="0.5"))
        if letter:
            self.text(letter, cx, cy + 2.5, LEGEND, "Bold", spacing=0)

    # --- sections -------------------------------------------------------------------------

    def brand(self):
        # The maker's mark beside the settings button, the product's name in the middle of the panel
        # over a rule that carries the sixteen trigger marks.
        cx, cy = 69, 40
        self.stroke(arc(cx, cy, 6.2, 100, 400), 2.0, colour=self.accent)
        self.fill(f"M{num(cx - 0.3)} {num(cy - 1)}H{num(cx + 7.4)}V{num(cy + 1)}H{num(cx - 0.3)}Z", self.accent)
        self.text("GLORVANTIDE", 80, 43.6, 10.0, "Bold", "start", 2.0, self.accent)
        self.text("TROMVELIX", 208, 336, 24.0, "Bold", "middle", 3.0)
        from glyphs import text_width
        width = text_width("TROMVELIX", 24.0, "Bold", 3.0)
        x0 = 208 - width / 2
        self.fill(f"M{num(x0)} 342h{num(width)}v1.2h{num(-width)}Z")
        marks = ""
        for k in range(16):
            mx = x0 + width * (2 * k + 1) / 32
            length = 4 if k in (0, 15) else 3 if k in (1, 2, 13, 14) else 2
            marks += f"M{num(mx - 0.45)} 343.2h0.9v{length}h-0.9Z"
        self.fill(marks)
        self.settings_glyph()

    def settings_glyph(self):
        cx, cy = L.centre(L.SETTINGS_BUTTON)
        teeth, r_out, r_in = 8, 6.4, 4.6
        d = ""
        for i in range(teeth * 2):
            a0 = 360 * i / (teeth * 2) - 8
            a1 = a0 + 16
            r = r_out if i % 2 == 0 else r_in
            for a in (a0, a1):
                x, y = polar(cx, cy, r, a)
                d += ("M" if not d else "L") + f"{num(x)} {num(y)}"
        d += "Z"
        # The hole, drawn the other way round so it stays open under the non-zero fill rule.
        d += (f"M{num(cx)} {num(cy - 2.2)}A2.2 2.2 0 1 0 {num(cx)} {num(cy + 2.2)}"
              f"A2.2 2.2 0 1 0 {num(cx)} {num(cy - 2.2)}Z")
        self.fill(d)

    def preset_bar(self):
        x, y, w, h = L.PRESET_NAME
        self.body.append(rect(x - 6, y + 1, w + 10, h - 2, 3, fill="none", stroke=self.ink,
                              stroke_width="0.6", stroke_opacity="0.5"))
        self.text("PRESET", L.PRESET_SAVE[0] - 6, 35, LEGEND, "Bold", "end", 0.6, self.accent)
        # Save: an arrow into a tray.
        cx, cy = L.centre(L.PRESET_SAVE)
        self.stroke(f"M{num(cx - 5)} {num(cy + 1)}V{num(cy + 5)}H{num(cx + 5)}V{num(cy + 1)}", 1.1)
        self.fill(f"M{num(cx - 1)} {num(cy - 6)}H{num(cx + 1)}V{num(cy - 1)}H{num(cx + 3)}"
                  f"L{num(cx)} {num(cy + 2.5)}L{num(cx - 3)} {num(cy - 1)}H{num(cx - 1)}Z")
        for rect_, sign in ((L.PRESET_PREVIOUS, -1), (L.PRESET_NEXT, 1)):
            cx, cy = L.centre(rect_)
            self.fill(f"M{num(cx + 3.5 * sign)} {num(cy)}L{num(cx - 2.5 * sign)} {num(cy - 4.5)}"
                      f"V{num(cy + 4.5)}Z")

    def kit_panel(self):
        # Row legends standing upright in the left margin, read from the bottom up.
        for name, cy in (("FILTER", L.centre(L.GROUP_FILTER[0])[1]), ("PITCH", L.centre(L.GROUP_PITCH[0])[1]),
                         ("GAIN", 216)):
            self.body.append(f'<g transform="rotate(-90 15 {num(cy)})">')
            self.text(name, 15, cy + 2.5, LEGEND, "Bold", "middle", 0.6)
            self.body.append("</g>")
        for k, x in enumerate(L.GROUP_X):
            fx, fy = L.centre(L.GROUP_FILTER[k])
            self.rotary_scale(L.GROUP_FILTER[k], -135, 135, 11, major=(0, 5, 10))
            self.text("LP", fx - 11, fy + 19, 5.0, "Bold", "middle", 0.2)
            self.text("HP", fx + 11, fy + 19, 5.0, "Bold", "middle", 0.2)
            px, py = L.centre(L.GROUP_PITCH[k])
            self.rotary_scale(L.GROUP_PITCH[k], -135, 135, 9, major=(0, 4, 8))
            self.text("\u2212", px - 11, py + 19, 6.0, "Bold", "middle", 0)
            self.text("+", px + 11, py + 19, 6.0, "Bold", "middle", 0)
            # Group number in a small plate between the knobs.
            self.text(str(k + 1), fx, 113.5, TITLE, "Bold", "middle", 0, self.accent)
        self.master()

    def master(self):
        cx, cy = L.centre(L.GLOBAL_PITCH)
        self.title("MASTER", cx, 113.5)
        self.rotary_scale(L.GLOBAL_PITCH, -135, 135, 9, major=(0, 4, 8))
        self.text("\u2212", cx - 11, cy + 19, 6.0, "Bold", "middle", 0)
        self.text("+", cx + 11, cy + 19, 6.0, "Bold", "middle", 0)
        # dB figures beside the master scale's marks (the scale itself is drawn by the editor).
        x, y, w, h = L.GAIN_SCALES[-1]
        skew = 1 / 0.3
        for db in (6, 0, -6, -12, -24):
            ty = h - math.trunc(((db + 72) / 78) ** skew * h)
            label = ("+" if db > 0 else "\u2212" if db < 0 else "") + str(abs(db))
            self.text(label, x - 2, y + ty + 2.2, SMALL, "Regular", "end", 0.2)

    def lanes(self):
        for rows, letters_y, name, arrow in ((L.RIGHT_TOGGLES, 432, "RIGHT", 1), (L.LEFT_TOGGLES, 544, "LEFT", -1)):
            for k, rect_ in enumerate(rows):
                self.switch_cap(rect_, 14, L.LANES[k])
            self.text(name, 63, letters_y + 2.5, LEGEND, "Bold", "end", 0.6)
            ax = 66
            # An arrow pointing the way the fader must move for this row to fire.
            if arrow > 0:
                self.fill(f"M{ax} {letters_y - 3}L{ax + 5} {letters_y}L{ax} {letters_y + 3}Z", self.accent)
            else:
                self.fill(f"M{ax + 5} {letters_y - 3}L{ax} {letters_y}L{ax + 5} {letters_y + 3}Z", self.accent)

    def fader(self):
        x, y, w, h = L.FADER
        cy = y + h / 2
        self.text("FADER", x - 4, cy + 2.5, LEGEND, "Bold", "end", 0.6)
        # The well's rim and end stops of the travel.
        self.body.append(rect(x - 1, y - 1, w + 2, h + 2, 4, fill="none", stroke=self.ink,
                              stroke_width="0.6", stroke_opacity="0.45"))
        travel0, travel1 = x + L.SLIDER_INSET, x + w - L.SLIDER_INSET
        self.stroke(f"M{travel0} {cy - 3}V{cy + 3}M{travel1} {cy - 3}V{cy + 3}", 0.8, opacity=0.7)

    def spread(self):
        x, y, w, h = L.SPREAD
        cy = y + h / 2
        self.text("SPREAD", x - 4, cy + 2.5, LEGEND, "Bold", "end", 0.6)
        t0, t1 = x + 15.2, x + w - 15.2
        ticks = "".join(f"M{num(t0 + (t1 - t0) * i / 10)} {num(y + 1)}V{num(y + (4 if i % 5 == 0 else 2.5))}"
                        for i in range(11))
        self.stroke(ticks, 0.6, opacity=0.8)

    def skew(self):
        cx, cy = L.centre(L.SKEW)
        self.text("SKEW", cx, 468, LEGEND, "Bold", "middle", 0.6)
        self.rotary_scale(L.SKEW, -135, 135, 9, major=(0, 4, 8))
        self.text("\u2212", cx - 11, cy + 19, 6.0, "Bold", "middle", 0)
        self.text("+", cx + 11, cy + 19, 6.0, "Bold", "middle", 0)
        ix, iy = L.centre(L.INVERT_TOGGLE)
        self.text("INVERT", ix, 468, LEGEND, "Bold", "middle", 0.6)
        self.switch_cap(L.INVERT_TOGGLE, 12)

    def shaker(self):
        cx, cy = L.centre(L.SHAKER)
        self.text("SHAKER", cx, 468, LEGEND, "Bold", "middle", 0.6)
        self.rotary_scale(L.SHAKER, -135, 135, 11, major=(0, 10))
        for rect_, letter in zip(L.SHAKE_TOGGLES, "LR"):
            self.switch_cap(rect_, 12)
            sx, sy = L.centre(rect_)
            self.text(letter, sx, 513, LEGEND, "Bold", "middle", 0)

    def quantize(self):
        self.frame(296, 281, 100, 87, "QUANTIZE")
        for k, rect_ in enumerate(L.QUANTIZE_LEDS):
            cx, cy = L.centre(rect_)
            self.text(L.QUANTIZE_NAMES[7 - k].upper(), cx - 6, cy + 2.2, SMALL, "Bold", "end", 0.3)
        start, end = L.QUANTIZE_ANGLES
        self.rotary_scale(L.QUANTIZE, start, end, 8, major=(0, 7))

    def looper(self):
        self.frame(20, 281, 100, 87, "LOOPER")
        for j, rect_ in enumerate(L.LOOPER_BARS_LEDS):
            cx, cy = L.centre(rect_)
            self.text(L.LOOPER_BARS_NAMES[4 - j], cx + 6, cy + 2.2, SMALL, "Bold", "start", 0.3)
        bx = L.centre(L.LOOPER_BARS_LEDS[0])[0] + 6
        self.text("BARS", bx + 12, 343.5, SMALL, "Bold", "start", 0.4)
        self.switch_cap(L.LOOPER_TOGGLE, 14)
        tx, ty = L.centre(L.LOOPER_TOGGLE)
        self.text("ON", tx + 8, ty - 6, SMALL, "Bold", "start", 0.3)
        start, end = L.LOOPER_BARS_ANGLES
        self.rotary_scale(L.LOOPER_BARS, start, end, 5, major=(0, 4))

    def build(self):
        self.brand()
        self.preset_bar()
        self.kit_panel()
        self.looper()
        self.quantize()
        self.lanes()
        self.fader()
        self.spread()
        self.skew()
        self.shaker()
        return document(*L.CANVAS, self.body)


def overlay_svg(theme):
    return Overlay(theme).build()
