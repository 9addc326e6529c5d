"""The credits picture, shown faintly behind the credits: sixteen trigger lines fanning out of a
fader, over a row of hits whose heights follow a fixed pseudo-random rhythm."""
from svg import circle, document, num, rect


def _rhythm(count, seed=20261213):
    """A fixed sequence of bar heights 0.15 .. 1 (a small linear congruential generator)."""
    values, state = [], seed
    for i in range(count):
        state = (state * 1103515245 + 12345) % 2 ** 31
        accent = 1.0 if i % 8 == 0 else 0.8 if i % 4 == 0 else 0.55 if i % 2 == 0 else 0.35
        values.append(0.15 + 0.85 * accent * (0.6 + 0.4 * (state % 1000) / 999))
    return values


def credits_svg():
    body = ["""<defs>
<radialGradient id="sky" cx="0.5" cy="0.8" r="0.9">
  <stop offset="0" stop-color="#1CFFCD" stop-opacity="0.55"/><stop offset="0.45" stop-color="#0E5A63" stop-opacity="0.6"/>
  <stop offset="1" stop-color="#0A0C10"/>
</radialGradient>
<linearGradient id="fade" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#FFFFFF" stop-opacity="0"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0.9"/>
</linearGradient>
<filter id="glow" x="-0.2" y="-0.2" width="1.4" height="1.4"><feGaussianBlur stdDeviation="3"/></filter>
</defs>""", rect(0, 0, 416, 576, fill="#0A0C10"), rect(0, 0, 416, 576, fill="url(#sky)")]
    fx, fy = 208, 520
    lines = ""
    for k in range(16):
        tx = 16 + 384 * (2 * k + 1) / 32
        lines += f"M{fx} {fy}L{num(tx)} 40"
    body.append(f'<path d="{lines}" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="1.2"/>')
    body.append(f'<path d="{lines}" stroke="#1CFFCD" stroke-opacity="0.5" stroke-width="4" filter="url(#glow)"/>')
    bars = ""
    heights = _rhythm(48)
    for i, h in enumerate(heights):
        x = 20 + i * 8
        bh = 90 * h
        bars += f"M{num(x)} {num(300 - bh)}h4v{num(2 * bh)}h-4z"
    body.append(f'<path d="{bars}" fill="url(#fade)" fill-opacity="0.55"/>')
    for r in (40, 80, 120, 160):
        body.append(circle(fx, fy, r, fill="none", stroke="#FFFFFF", stroke_opacity="0.25", stroke_width="1"))
    body.append(rect(fx - 9, fy - 34, 18, 68, 3, fill="#FFFFFF", fill_opacity="0.8"))
    return document(416, 576, body, pixel_size=(1664, 2304))
