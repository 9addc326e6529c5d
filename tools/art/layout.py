"""Where the editor places its controls on the 416 x 576 canvas (x, y, width, height).

The art is printed around these rectangles, so they are written down once here, in the editor's
own numbers, and every drawing below refers to them.
"""
CANVAS = (416, 576)
LANES = "ABCDEFGH"

QUANTIZE_NAMES = ["Ext", "8n", "8nt", "16n", "16nt", "32n", "32nt", "Off"]
LOOPER_BARS_NAMES = ["16", "8", "4", "2", "1"]

# Kit-group panel columns: filter knob, pitch knob, gain slider, and the gain scale beside it.
GROUP_X = [32 + 40 * k for k in range(8)]
GROUP_FILTER = [(x, 72, 24, 24) for x in GROUP_X]
GROUP_PITCH = [(x, 124, 24, 24) for x in GROUP_X]
GROUP_GAIN = [(x, 160, 24, 112) for x in GROUP_X]
GAIN_SCALES = [(x, 168, 24, 96) for x in GROUP_X] + [(360, 168, 24, 96)]
LEVEL_LEDS = [(33 + 40 * k, 257, 10, 10) for k in range(8)] + [(361, 257, 10, 10)]

GLOBAL_PITCH = (360, 124, 24, 24)
GLOBAL_GAIN = (360, 160, 24, 112)

FADER = (128, 456, 160, 64)
TRIG_POINTS = (136, 456, 144, 64)
SPREAD = (128, 392, 160, 24)
SLIDER_INSET = 8

RIGHT_TOGGLES = [(84 + 32 * k, 420, 24, 24) for k in range(8)]
LEFT_TOGGLES = [(84 + 32 * k, 532, 24, 24) for k in range(8)]
RIGHT_LEDS = [(104 + 32 * k, 432, 10, 10) for k in range(8)]
LEFT_LEDS = [(78 + 32 * k, 534, 10, 10) for k in range(8)]
RIGHT_FIRING_LEDS = [(91 + 32 * k, 441, 10, 10) for k in range(8)]
LEFT_FIRING_LEDS = [(91 + 32 * k, 525, 10, 10) for k in range(8)]

SHAKER = (360, 476, 24, 24)
SHAKE_TOGGLES = [(300, 476, 24, 24), (324, 476, 24, 24)]
SHAKE_LEDS = [(302, 496, 10, 10), (326, 496, 10, 10)]
SHAKE_FIRING_LEDS = [(301, 473, 10, 10), (325, 473, 10, 10)]

SKEW = (32, 476, 24, 24)
INVERT_TOGGLE = (68, 476, 24, 24)
INVERT_LED = (70, 496, 10, 10)

QUANTIZE = (360, 316, 24, 24)
QUANTIZE_ANGLES = (-180, 0)
# Top to bottom: choice index 7 ("Off") down to 0 ("Ext").
QUANTIZE_LEDS = [(337, 295 + 8 * k, 10, 10) for k in range(8)]

LOOPER_BARS = (32, 328, 24, 24)
LOOPER_BARS_ANGLES = (180, 0)
LOOPER_TOGGLE = (84, 292, 24, 24)
LOOPER_LED = (78, 304, 10, 10)
# Top to bottom: choice index 4 (1 bar) down to 0 (16 bars).
LOOPER_BARS_LEDS = [(69, 319 + 8 * j, 10, 10) for j in range(5)]

PRESET_BAR = (288, 20, 96, 40)
PRESET_SAVE = (312, 20, 24, 24)
PRESET_PREVIOUS = (336, 20, 24, 24)
PRESET_NEXT = (360, 20, 24, 24)
PRESET_NAME = (288, 44, 88, 22)
SETTINGS_BUTTON = (28, 28, 24, 24)
HINT = (0, 560, 416, 16)
KIT_PANEL = (32, 72, 312, 192)

ROTARY_SWEEP = (-135, 135)
ROTARIES = GROUP_FILTER + GROUP_PITCH + [GLOBAL_PITCH, SHAKER, SKEW]
TOGGLES = RIGHT_TOGGLES + LEFT_TOGGLES + SHAKE_TOGGLES + [INVERT_TOGGLE, LOOPER_TOGGLE]
BIG_LEDS = RIGHT_LEDS + LEFT_LEDS + SHAKE_LEDS + [INVERT_LED, LOOPER_LED]
SMALL_LEDS = (RIGHT_FIRING_LEDS + LEFT_FIRING_LEDS + SHAKE_FIRING_LEDS + LEVEL_LEDS
              + QUANTIZE_LEDS + LOOPER_BARS_LEDS)


def centre(rect):
    x, y, w, h = rect
    return x + w / 2, y + h / 2


def all_controls():
    """Every placed rectangle, for the debug render."""
    return (ROTARIES + [QUANTIZE, LOOPER_BARS] + GROUP_GAIN + [GLOBAL_GAIN, FADER, SPREAD]
            + TOGGLES + BIG_LEDS + SMALL_LEDS + GAIN_SCALES
            + [PRESET_SAVE, PRESET_PREVIOUS, PRESET_NEXT, PRESET_NAME, SETTINGS_BUTTON, HINT])
