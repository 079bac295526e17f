#!/usr/bin/python3
"""The HEIF plug-in's test pictures: PNGs made here, encoded by Debian's
heif-enc (HEIC) and avifenc (AVIF), each with libheif's own decode beside it
(FILE.rgb, from heif_reference).

    make_pictures.py HEIF_REFERENCE FOLDER [--big]

--big makes only big.heic, a 4032 x 3024 photo-like picture, for the benchmark.
"""
from PIL import Image
import os
import struct
import subprocess
import sys
import zlib


def png(path, width, height, channels, depth, pixel):
    """A PNG of pixel(x, y) -> channel values (0-255, or 0-65535 when depth is 16)."""
    colour_type = {3: 2, 4: 6}[channels]
    raw = bytearray()
    fmt = ">" + ("H" if depth == 16 else "B") * channels
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += struct.pack(fmt, *pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(chunk(b"IEND", b""))


def colours(x, y):
    """Smooth gradients with a bright corner block, so that a turn or a mirror shows."""
    block = x < 12 and y < 8
    return (255 if block else (x * 255) // 127, 40 if block else (y * 255) // 95, (x * y * 3) % 256)


def alpha(x, y):
    return (x * 37 + y * 11) % 256


def deep(value):
    return value * 256 + (value * 7) % 256  # 16 bits whose low byte matters too


PICTURES = [
    # name, encoder arguments, width, height, alpha, 16-bit source
    ("plain.heic", ["heif-enc", "-q", "70"], 127, 95, False, False),  # odd sizes: the encoder crops
    ("alpha.heic", ["heif-enc", "-q", "70"], 128, 96, True, False),
    ("deep10.heic", ["heif-enc", "-q", "70", "-b", "10"], 128, 96, False, True),
    ("deep12.heic", ["heif-enc", "-q", "70", "-b", "12"], 128, 96, False, True),
    ("plain.avif", ["avifenc", "-s", "8", "--min", "10", "--max", "20"], 127, 95, False, False),
    ("alpha10.avif", ["avifenc", "-s", "8", "-d", "10"], 128, 96, True, True),
    ("deep12.avif", ["avifenc", "-s", "8", "-d", "12", "-y", "444"], 128, 96, False, True),
    # Lossless, so that each transformed picture is the plain one's decode transformed.
    ("lossless.avif", ["avifenc", "-s", "8", "-l"], 128, 96, False, False),
    ("turned.avif", ["avifenc", "-s", "8", "-l", "--irot", "1"], 128, 96, False, False),
    ("mirrored.avif", ["avifenc", "-s", "8", "-l", "--imir", "1"], 128, 96, False, False),
    ("cropped.avif", ["avifenc", "-s", "8", "-l", "--crop", "10,6,40,30"], 128, 96, False, False),
]


def run(args):
    result = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("make_pictures: %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))


def make(reference, folder, name, encoder, width, height, with_alpha, sixteen):
    source = os.path.join(folder, name + ".png")

    def pixel(x, y):
        values = colours(x, y) + ((alpha(x, y),) if with_alpha else ())
        return tuple(deep(v) for v in values) if sixteen else values

    png(source, width, height, 4 if with_alpha else 3, 16 if sixteen else 8, pixel)
    target = os.path.join(folder, name)
    run(encoder + ["-o", target, source] if encoder[0] == "heif-enc" else encoder + [source, target])
    # The plug-in host offers plug-ins only files of at least 2,176 bytes.
    if os.path.getsize(target) < 2176:
        sys.exit("make_pictures: %s is too small for the plug-in host" % name)
    run([reference, target, target + ".rgb"])
    os.remove(source)


def make_photo(reference, folder, name, encoder, width, height):
    """A picture like a photo, of any size: gradients with fine noise (Pillow
    makes it, quicker than the pixel loop for big pictures)."""
    source = os.path.join(folder, name + ".png")
    noise = Image.effect_noise((width, height), 24).convert("L")
    across = Image.linear_gradient("L").rotate(90).resize((width, height))
    down = Image.linear_gradient("L").resize((width, height))
    Image.merge("RGB", (across, Image.blend(down, noise, 0.3), Image.blend(across, noise, 0.5))).save(source)
    target = os.path.join(folder, name)
    run(encoder + ["-o", target, source] if encoder[0] == "heif-enc" else encoder + [source, target])
    if reference:
        run([reference, target, target + ".rgb"])
    os.remove(source)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    reference, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    if sys.argv[3:] == ["--big"]:
        make_photo(None, folder, "big.heic", ["heif-enc", "-q", "85"], 4032, 3024)
        return
    for picture in PICTURES:
        make(reference, folder, *picture)
    # Wallpapers of the package test's screen.
    make_photo(reference, folder, "screen.heic", ["heif-enc", "-q", "80"], 1920, 1080)
    make_photo(reference, folder, "screen.avif", ["avifenc", "-s", "8"], 1920, 1080)


main()
