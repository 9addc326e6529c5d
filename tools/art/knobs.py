"""The four knob images of every rotary.

The editor rotates a knob image about its centre and cross-fades the four images in 90-degree steps:
image 1 shows at -180 degrees, 2 at -90, 3 at 0 and 4 at 90. The pointer and the ribbed skirt turn
with the knob, but the light on a real knob stays where the lamp is; so each image carries its
shading turned back by its own angle, and the panel's light keeps falling from the upper left
whatever the knob's position.
"""
from svg import circle, document, num

ANGLES = [-180, -90, 0, 90]
C = 16  # centre of the 32 x 32 canvas-pixel thumb


def knob_svg(index):
    back = -ANGLES[index]
    lit = f'transform="rotate({back} {C} {C})"'
    body = [f"""<defs>
<radialGradient id="ambient" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0.62" stop-color="#000" stop-opacity="0.55"/><stop offset="1" stop-color="#000" stop-opacity="0"/>
</radialGradient>
<linearGradient id="skirt" x1="0.15" y1="0.1" x2="0.85" y2="0.95">
  <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.30"/><stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0"/>
  <stop offset="1" stop-color="#000000" stop-opacity="0.45"/>
</linearGradient>
<linearGradient id="top" x1="0.2" y1="0.1" x2="0.8" y2="0.9">
  <stop offset="0" stop-color="#4C5058"/><stop offset="1" stop-color="#1E2024"/>
</linearGradient>
<linearGradient id="rim" x1="0.2" y1="0.1" x2="0.8" y2="0.9">
  <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.45"/><stop offset="0.5" stop-color="#FFFFFF" stop-opacity="0.05"/>
  <stop offset="1" stop-color="#000000" stop-opacity="0.5"/>
</linearGradient>
<radialGradient id="shine" cx="0.5" cy="0.5" r="0.5">
  <stop offset="0" stop-color="#FFFFFF" stop-opacity="0.28"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/>
</radialGradient>
<filter id="blur" x="-0.5" y="-0.5" width="2" height="2"><feGaussianBlur stdDeviation="0.9"/></filter>
</defs>""",
            circle(C, C, 14.5, fill="url(#ambient)"),
            f'<g {lit}>' + circle(C + 0.7, C + 1.3, 11, fill="#000", fill_opacity="0.55", filter="url(#blur)") + "</g>",
            circle(C, C, 11, fill="#17191C"),
            # Ribbed skirt: 36 ribs that turn with the knob.
            circle(C, C, 10.35, fill="none", stroke="#3A3E45", stroke_width="1.3",
                   stroke_dasharray=num(2 * 3.14159265 * 10.35 / 72)),
            f'<g {lit}>' + circle(C, C, 11, fill="url(#skirt)") + "</g>",
            circle(C, C, 8.4, fill="#000", fill_opacity="0.6"),
            f'<g {lit}>' + circle(C, C, 8, fill="url(#top)") + circle(C, C, 7.7, fill="none", stroke="url(#rim)",
                                                                        stroke_width="0.6")
            + circle(C - 2.6, C - 2.8, 4.2, fill="url(#shine)") + "</g>",
            # The pointer, a printed line from the cap's middle to its edge.
            f'<path d="M{C} {C - 2.6}V{C - 9.6}" stroke="#F4F4F2" stroke-width="1.5" stroke-linecap="round"/>',
            ]
    return document(32, 32, body, pixel_size=(128, 128))
