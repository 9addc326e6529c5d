#!/usr/bin/env python3
"""Writes the seed corpus of the wav_sample fuzz target: small WAV files of every kind the sample
reader decodes, and the odd ones it must refuse or cut down safely. Run from anywhere:
    tests/fuzz/make_wav_sample_corpus.py
The files are kept in the tree; run this again only to change them."""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "wav_sample")


def chunk(cid, body, stated=None):
    data = cid + struct.pack("<I", len(body) if stated is None else stated) + body
    return data + (b"\0" if len(body) % 2 else b"")


def riff(chunks, stated=None):
    return b"RIFF" + struct.pack("<I", len(chunks) + 4 if stated is None else stated) + b"WAVE" + chunks


def fmt(tag, channels, rate, bits):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits))


def extensible(channels, rate, bits, mask, code):
    align = channels * bits // 8
    guid = struct.pack("<I", code) + b"\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71"
    return chunk(b"fmt ", struct.pack("<HHIIHHHHI", 0xFFFE, channels, rate, rate * align, align, bits, 22, bits, mask) + guid)


def sine16(frames, channels):
    return b"".join(struct.pack("<h", int(12000 * math.sin(f * 0.1 + c))) for f in range(frames) for c in range(channels))


def rf64(fmt_chunk, samples):
    data = b"data" + struct.pack("<I", 0xFFFFFFFF) + samples
    ds64 = chunk(b"ds64", struct.pack("<QQQI", 4 + 36 + len(fmt_chunk) + len(data), len(samples), 0, 0))
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + fmt_chunk + data


def smpl(loops):
    return struct.pack("<9I", 0, 0, 0, 60, 0, 0, 0, loops, 0)


def seeds():
    stereo16 = fmt(1, 2, 48000, 16)
    yield "zero_frames", riff(stereo16 + chunk(b"data", b""))
    yield "one_frame", riff(stereo16 + chunk(b"data", struct.pack("<hh", 16384, -16384)))
    yield "pcm8_mono", riff(fmt(1, 1, 22050, 8) + chunk(b"data", bytes(range(0, 256, 4))))
    yield "pcm24_stereo_48k", riff(fmt(1, 2, 48000, 24) + chunk(b"data", bytes((i * 37) & 0xFF for i in range(6 * 40))))
    yield "pcm32_stereo", riff(fmt(1, 2, 44100, 32) + chunk(b"data", struct.pack("<4i", -2**31, 2**31 - 1, 0, 12345)))
    yield "eight_channels", riff(fmt(1, 8, 48000, 16) + chunk(b"data", sine16(8, 8)))
    yield "rate_192k", riff(fmt(1, 2, 192000, 16) + chunk(b"data", sine16(32, 2)))
    yield "float_nan_inf", riff(fmt(3, 1, 48000, 32) + chunk(b"data", struct.pack("<4f", 0.5, math.nan, math.inf, -math.inf)))
    yield "float64", riff(fmt(3, 2, 48000, 64) + chunk(b"data", struct.pack("<4d", 0.25, -1e300, math.nan, 5e-324)))
    yield "truncated_riff_header", b"RIFF\x24\x00"
    yield "truncated_format", (b"RIFF" + struct.pack("<I", 100) + b"WAVE" + stereo16)[:30]
    yield "rf64", rf64(stereo16, sine16(16, 2))
    yield "rf64_without_ds64", b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + stereo16 + chunk(b"data", sine16(4, 2))
    yield "extensible_every_mask_bit", riff(extensible(3, 48000, 16, 0xFFFFFFFF, 1) + chunk(b"data", sine16(6, 3)))
    yield "extensible_mask_zero_six_channels", riff(extensible(6, 48000, 24, 0, 1) + chunk(b"data", bytes(6 * 3 * 4)))
    yield "extensible_float_top_mask_bit", riff(extensible(1, 96000, 32, 0x80000000, 3) + chunk(b"data", struct.pack("<2f", 0.1, -0.1)))
    yield "extensible_other_subformat", riff(extensible(2, 48000, 16, 3, 0x55) + chunk(b"data", sine16(4, 2)))
    yield "huge_chunk_before_data", riff(stereo16 + chunk(b"LIST", b"INFO", 0xFFFFFFF0) + chunk(b"data", sine16(4, 2)))
    yield "huge_data_size", riff(fmt(1, 1, 384000, 16) + b"data" + struct.pack("<I", 460800000) + sine16(3, 1), 36 + 460800000)
    yield "smpl_endless_loops", riff(fmt(1, 1, 48000, 16) + chunk(b"data", bytes(64)) + chunk(b"smpl", smpl(50000000), 0x7FFFFFF0))
    yield "smpl_before_data", riff(stereo16 + chunk(b"smpl", smpl(1) + bytes(24)) + chunk(b"data", sine16(4, 2)))
    yield "format_after_data_odd_chunk", riff(chunk(b"data", sine16(3, 2)) + chunk(b"JUNK", b"odd") + stereo16)
    yield "riff_size_too_small", riff(stereo16 + chunk(b"data", sine16(8, 2)), 20)
    yield "adpcm", riff(fmt(2, 1, 48000, 4) + chunk(b"data", bytes(16)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(OUT, name + ".wav"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
