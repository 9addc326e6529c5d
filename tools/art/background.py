"""The panel's surface per theme: brushed plate, recesses, knob seats, switch caps and LED sockets.

Drawn on the 416 x 576 canvas and rendered at four times that size; the printing goes on top in the
overlay. Only the palette differs between the themes.
"""
import layout as L
from svg import circle, document, num, rect

PALETTES = {
    "dark": {
        "plate_top": "#2A2D33", "plate_bottom": "#1B1D21", "grain": 0.07,
        "recess": "#131417", "recess_shadow": "#000000", "rim_light": "#FFFFFF", "rim_light_alpha": 0.07,
        "seat": "#0F1012", "cap_top": "#41454C", "cap_bottom": "#272A2F", "cap_edge": "#0A0B0C",
        "socket": "#08090A", "lens": "#1A1F1E", "screw": "#5A5E66", "slot": "#050506",
        "vignette": 0.45,
    },
    "bright": {
        "plate_top": "#E9E8E3", "plate_bottom": "#CFCEC7", "grain": 0.06,
        "recess": "#BEBDB6", "recess_shadow": "#3A3A36", "rim_light": "#FFFFFF", "rim_light_alpha": 0.6,
        "seat": "#A9A8A1", "cap_top": "#FBFAF6", "cap_bottom": "#D6D5CE", "cap_edge": "#8E8D87",
        "socket": "#74756F", "lens": "#8E9893", "screw": "#A4A49D", "slot": "#55554F",
        "vignette": 0.18,
    },
}


class Background:
    def __init__(self, theme):
        self.p = PALETTES[theme]
        self.body = []
        self.recess_count = 0

    def defs(self):
        p = self.p
        return f"""<defs>
<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{p['plate_top']}"/><stop offset="1" stop-color="{p['plate_bottom']}"/>
</linearGradient>
<radialGradient id="vignette" cx="0.5" cy="0.45" r="0.75">
  <stop offset="0.55" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000" stop-opacity="{p['vignette']}"/>
</radialGradient>
<linearGradient id="cap" x1="0" y1="0" x2="0.35" y2="1">
  <stop offset="0" stop-color="{p['cap_top']}"/><stop offset="1" stop-color="{p['cap_bottom']}"/>
</linearGradient>
<radialGradient id="seat" cx="0.5" cy="0.4" r="0.6">
  <stop offset="0.6" stop-color="{p['seat']}"/><stop offset="1" stop-color="{p['recess_shadow']}" stop-opacity="0.9"/>
</radialGradient>
<radialGradient id="lens" cx="0.4" cy="0.35" r="0.7">
  <stop offset="0" stop-color="{p['rim_light']}" stop-opacity="0.25"/><stop offset="0.5" stop-color="{p['lens']}"/>
  <stop offset="1" stop-color="{p['socket']}"/>
</radialGradient>
<radialGradient id="screw" cx="0.35" cy="0.3" r="0.8">
  <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.8"/><stop offset="0.35" stop-color="{p['screw']}"/>
  <stop offset="1" stop-color="{p['recess_shadow']}"/>
</radialGradient>
<filter id="grain" x="0" y="0" width="416" height="576" filterUnits="userSpaceOnUse">
  <feTurbulence type="fractalNoise" baseFrequency="0.004 0.7" numOctaves="2" seed="11"/>
  <feColorMatrix type="saturate" values="0"/>
</filter>
<filter id="soft" x="-0.5" y="-0.5" width="2" height="2"><feGaussianBlur stdDeviation="1.2"/></filter>
<filter id="softer" x="-0.5" y="-0.5" width="2" height="2"><feGaussianBlur stdDeviation="0.6"/></filter>
</defs>"""

    def plate(self):
        self.body.append(rect(0, 0, 416, 576, fill="url(#plate)"))
        self.body.append(rect(0, 0, 416, 576, fill="#808080", filter="url(#grain)",
                              opacity=num(self.p["grain"] * 4), style="mix-blend-mode:overlay"))
        self.body.append(rect(0, 0, 416, 576, fill="url(#vignette)"))
        # Bevel of the plate's edge.
        self.body.append(rect(2.5, 2.5, 411, 571, 6, fill="none", stroke=self.p["rim_light"],
                              stroke_opacity=num(self.p["rim_light_alpha"] * 1.5), stroke_width="1"))
        self.body.append(rect(0.5, 0.5, 415, 575, 7, fill="none", stroke="#000000",
                              stroke_opacity="0.6", stroke_width="1"))

    def recess(self, x, y, w, h, r, depth=1.0):
        """A milled pocket: darker floor, shadow under its top edge, a lit lower rim."""
        p = self.p
        self.recess_count += 1
        clip = f"pocket{self.recess_count}"
        self.body.append(rect(x - 0.5, y - 0.5, w + 1, h + 1.2, r + 0.5, fill=p["rim_light"],
                              fill_opacity=num(p["rim_light_alpha"] * 1.2)))
        self.body.append(rect(x, y, w, h, r, fill=p["recess"]))
        self.body.append(f'<clipPath id="{clip}">{rect(x, y, w, h, r)}</clipPath>')
        self.body.append(f'<g clip-path="url(#{clip})">'
                         + rect(x - 2, y - 3 + 1.6 * depth, w + 4, h + 2, r + 1, fill="none",
                                stroke=p["recess_shadow"], stroke_width="3", stroke_opacity="0.75",
                                filter="url(#soft)") + "</g>")

    def slot(self, x1, y1, x2, y2, width):
        p = self.p
        self.body.append(f'<path d="M{num(x1)} {num(y1)}L{num(x2)} {num(y2)}" stroke="{p["rim_light"]}" '
                         f'stroke-opacity="{num(p["rim_light_alpha"] * 1.5)}" stroke-width="{num(width + 1)}" '
                         f'stroke-linecap="round" transform="translate(0.4 0.6)"/>')
        self.body.append(f'<path d="M{num(x1)} {num(y1)}L{num(x2)} {num(y2)}" stroke="{p["slot"]}" '
                         f'stroke-width="{num(width)}" stroke-linecap="round"/>')

    def knob_seat(self, rect_, r=12.5):
        cx, cy = L.centre(rect_)
        self.body.append(circle(cx + 0.3, cy + 0.6, r + 0.6, fill=self.p["rim_light"],
                                fill_opacity=num(self.p["rim_light_alpha"] * 1.2)))
        self.body.append(circle(cx, cy, r, fill="url(#seat)"))

    def cap(self, rect_, size):
        cx, cy = L.centre(rect_)
        h = size / 2
        p = self.p
        self.body.append(rect(cx - h - 1.5, cy - h - 1.5, size + 3, size + 3, 3.5, fill=p["recess"]))
        self.body.append(rect(cx - h + 0.6, cy - h + 1.4, size, size, 2.5, fill="#000000",
                              fill_opacity="0.55", filter="url(#softer)"))
        self.body.append(rect(cx - h, cy - h, size, size, 2.5, fill="url(#cap)", stroke=p["cap_edge"],
                              stroke_width="0.5"))
        self.body.append(rect(cx - h + 1, cy - h + 0.8, size - 2, 0.8, 0.4, fill="#FFFFFF",
                              fill_opacity="0.18"))

    def socket(self, rect_, r):
        cx, cy = L.centre(rect_)
        p = self.p
        self.body.append(circle(cx + 0.2, cy + 0.4, r + 0.7, fill=p["rim_light"],
                                fill_opacity=num(p["rim_light_alpha"] * 1.5)))
        self.body.append(circle(cx, cy, r + 0.4, fill=p["socket"]))
        self.body.append(circle(cx, cy, r - 0.3, fill="url(#lens)"))

    def screw(self, cx, cy):
        self.body.append(circle(cx + 0.3, cy + 0.6, 4.2, fill="#000000", fill_opacity="0.5", filter="url(#softer)"))
        self.body.append(circle(cx, cy, 4, fill="url(#screw)"))
        self.body.append(f'<path d="M{num(cx - 2.6)} {num(cy + 1.2)}L{num(cx + 2.6)} {num(cy - 1.2)}" '
                         f'stroke="{self.p["recess_shadow"]}" stroke-width="0.9" stroke-linecap="round"/>')

    def build(self):
        self.plate()
        for x, y in ((12, 12), (404, 12), (12, 548), (404, 548)):
            self.screw(x, y)
        # Kit-group panel and the master strip beside it.
        self.recess(24, 67, 321, 207, 4)
        self.recess(348, 67, 46, 207, 4)
        for rect_ in L.GROUP_GAIN + [L.GLOBAL_GAIN]:
            x, y, w, h = rect_
            self.slot(x + 12, y + 14, x + 12, y + h - 14, 2)
        # Fader well and the spread slot.
        fx, fy, fw, fh = L.FADER
        self.recess(fx - 1, fy - 1, fw + 2, fh + 2, 4, 1.4)
        self.slot(fx + 10, fy + fh / 2, fx + fw - 10, fy + fh / 2, 2.4)
        sx, sy, sw, sh = L.SPREAD
        self.slot(sx + 10, sy + sh / 2, sx + sw - 10, sy + sh / 2, 2.4)
        # Preset name window and the settings button.
        x, y, w, h = L.PRESET_NAME
        self.recess(x - 6, y + 1, w + 10, h - 2, 3)
        for rect_ in (L.PRESET_SAVE, L.PRESET_PREVIOUS, L.PRESET_NEXT):
            self.cap(rect_, 18)
        self.cap(L.SETTINGS_BUTTON, 20)
        for rect_ in L.ROTARIES + [L.QUANTIZE, L.LOOPER_BARS]:
            self.knob_seat(rect_)
        for rect_ in L.RIGHT_TOGGLES + L.LEFT_TOGGLES + [L.LOOPER_TOGGLE]:
            self.cap(rect_, 14)
        for rect_ in L.SHAKE_TOGGLES + [L.INVERT_TOGGLE]:
            self.cap(rect_, 12)
        for rect_ in L.BIG_LEDS:
            self.socket(rect_, 2.6)
        for rect_ in L.SMALL_LEDS:
            self.socket(rect_, 2.1)
        return document(*L.CANVAS, [self.defs()] + self.body, pixel_size=(1664, 2304))


def background_svg(theme):
    return Background(theme).build()
