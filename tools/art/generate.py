"""Writes every vector source of the editor's art.

    generate.py OUT_DIR RESOURCES_DIR

The overlays and logos go straight into RESOURCES_DIR (the editor parses them as they are); the
drawings behind the bitmaps go into OUT_DIR, from where render.sh rasterises them.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from background import background_svg  # noqa: E402
from credits import credits_svg  # noqa: E402
from knobs import knob_svg  # noqa: E402
from leds import led_svg  # noqa: E402
from logos import logo_a_svg, logo_b_svg  # noqa: E402
from overlay import overlay_svg  # noqa: E402
from thumbs import thumb_svg  # noqa: E402


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(out_dir, resources_dir):
    for theme in ("dark", "bright"):
        write(resources_dir, f"overlay_{theme}.svg", overlay_svg(theme))
        write(out_dir, f"background_{theme}.svg", background_svg(theme))
    write(resources_dir, "logo_a.svg", logo_a_svg())
    write(resources_dir, "logo_b.svg", logo_b_svg())
    for i in range(4):
        write(out_dir, f"knob_{i + 1}.svg", knob_svg(i))
    for kind in ("fader", "spread", "gain"):
        write(out_dir, f"thumb_{kind}.svg", thumb_svg(kind))
    for kind in ("small", "big"):
        write(out_dir, f"led_{kind}.svg", led_svg(kind))
    write(out_dir, "credits.svg", credits_svg())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
