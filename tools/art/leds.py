"""The two LED images. The editor uses only their alpha: it paints a small white core and then
fills the image's alpha with the theme's LED colour, so the image is white and its alpha holds the
lens and the glow, thin in the middle so that the hot core shows through.
LEDs are drawn into 10 x 10 canvas-pixel boxes: small 72 x 72 pixels, big 48 x 48 with a wider lens.
"""
from svg import document

PROFILES = {
    # (offset along the 5-pixel radius, alpha)
    "small": ([(0, 0.3), (0.34, 0.95), (0.5, 0.9), (0.6, 0.45), (0.8, 0.12), (1, 0)], 72),
    "big": ([(0, 0.3), (0.4, 0.95), (0.6, 0.9), (0.7, 0.45), (0.88, 0.1), (1, 0)], 48),
}


def led_svg(kind):
    stops, pixels = PROFILES[kind]
    gradient = "".join(f'<stop offset="{o}" stop-color="#FFFFFF" stop-opacity="{a}"/>' for o, a in stops)
    body = [f'<defs><radialGradient id="glow" cx="5" cy="5" r="5" gradientUnits="userSpaceOnUse">'
            f'{gradient}</radialGradient></defs>',
            '<rect width="10" height="10" fill="url(#glow)"/>']
    return document(10, 10, body, pixel_size=(pixels, pixels))
