"""The slider caps. Each image is stretched into a square thumb centred on the slider's travel, far
larger than the cap, so the cap sits in the middle of the image with its shadow around it.

fader: 176 x 176 canvas pixels over a 64-pixel-high fader, cap 14 x 58, upright, grip ridges;
spread: 128 x 128 over a 24-pixel-high slider, cap 10 x 20, upright;
gain: 128 x 128 over a 24-pixel-wide vertical slider, cap 22 x 10, lying.
The white line across each cap marks the value.
"""
from svg import document, num, rect

KINDS = {
    "fader": {"size": 176, "pixels": 704, "cap": (14, 58), "upright": True, "ridges": 3.2},
    "spread": {"size": 128, "pixels": 512, "cap": (10, 20), "upright": True, "ridges": 2.6},
    "gain": {"size": 128, "pixels": 512, "cap": (22, 10), "upright": False, "ridges": 2.6},
}


def thumb_svg(kind):
    k = KINDS[kind]
    s = k["size"]
    w, h = k["cap"]
    x, y = (s - w) / 2, (s - h) / 2
    upright = k["upright"]
    across = ('x1="0" y1="0" x2="1" y2="0"' if upright else 'x1="0" y1="0" x2="0" y2="1"')
    body = [f"""<defs>
<linearGradient id="body" {across}>
  <stop offset="0" stop-color="#555A62"/><stop offset="0.18" stop-color="#3A3D44"/>
  <stop offset="0.82" stop-color="#23252A"/><stop offset="1" stop-color="#121316"/>
</linearGradient>
<linearGradient id="face" x1="0" y1="0" x2="0.3" y2="1">
  <stop offset="0" stop-color="#3E4249"/><stop offset="1" stop-color="#24262B"/>
</linearGradient>
<filter id="shadow" x="-1" y="-1" width="3" height="3"><feGaussianBlur stdDeviation="1.6"/></filter>
</defs>""",
            rect(x + 1.2, y + 2.2, w, h, 2.5, fill="#000", fill_opacity="0.65", filter="url(#shadow)"),
            rect(x, y, w, h, 2.2, fill="url(#body)", stroke="#0B0C0E", stroke_width="0.5"),
            ]
    inset = 1.6
    fx, fy, fw, fh = x + inset, y + inset, w - 2 * inset, h - 2 * inset
    body.append(rect(fx, fy, fw, fh, 1.2, fill="url(#face)"))
    ridges = ""
    step = k["ridges"]
    if upright:
        n = int(fh / step)
        for i in range(1, n):
            ry = fy + fh * i / n
            ridges += f"M{num(fx + 0.6)} {num(ry)}H{num(fx + fw - 0.6)}"
    else:
        n = int(fw / step)
        for i in range(1, n):
            rx = fx + fw * i / n
            ridges += f"M{num(rx)} {num(fy + 0.6)}V{num(fy + fh - 0.6)}"
    body.append(f'<path d="{ridges}" stroke="#000" stroke-opacity="0.55" stroke-width="0.5"/>')
    body.append(f'<path d="{ridges}" stroke="#FFF" stroke-opacity="0.10" stroke-width="0.4" '
                f'transform="translate(0.35 0.45)"/>')
    # Top-edge highlight.
    body.append(rect(x + 0.8, y + 0.5, w - 1.6, 0.7, 0.35, fill="#FFF", fill_opacity="0.22"))
    c = s / 2
    if upright:
        body.append(f'<path d="M{num(c)} {num(y + 0.8)}V{num(y + h - 0.8)}" stroke="#F4F4F2" stroke-width="1.3"/>')
    else:
        body.append(f'<path d="M{num(x + 0.8)} {num(c)}H{num(x + w - 0.8)}" stroke="#F4F4F2" stroke-width="1.3"/>')
    return document(s, s, body, pixel_size=(k["pixels"], k["pixels"]))
