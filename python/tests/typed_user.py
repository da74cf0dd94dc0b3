"""A typed user of the module, checked by mypy against its stub."""

import pathlib

import shadegen


def shades_of(path: pathlib.Path) -> bytes:
    pal: shadegen.Palette = shadegen.read_palette(path)
    bits = 6 if pal.six_bit else 8
    lighter, darker = shadegen.hue_jumps(pal.palette, pal.colours, bits)
    palette, count = shadegen.mend(pal.palette, pal.colours, bits) if any(lighter + darker) else (pal.palette, pal.colours)
    try:
        return shadegen.table(palette, count, bits)
    except shadegen.Error as error:
        raise SystemExit(f"{path}: {error} (status {error.status})")


def from_bytes(data: bytes) -> str:
    return shadegen.read_palette(data, 1).format + shadegen.__version__
