"""Shading tables for 256-colour palettes, from the shadegen library.

For every colour of a palette, the same palette's colours one, two, three...
steps darker and lighter, in one 65,536-byte table: a game or tool shades
pixel p by s steps with ``table[256 * p + 128 + s]``.

    import shadegen
    pal = shadegen.read_palette("game.gpl")
    shades = shadegen.table(pal.palette, pal.colours, 6 if pal.six_bit else 8)

Palettes and files are anything with the buffer protocol (bytes, bytearray,
memoryview, a NumPy array of uint8); a palette is 768 bytes, or 3 x N bytes
of N colours. What the library refuses raises shadegen.Error, a ValueError
carrying the library's status.
"""

import os
from dataclasses import dataclass
from typing import Union

from ._shadegen import LIBRARY_VERSION, MAX_FILE_SIZE, Error, _read_palette, hue_jumps, mend, table

__version__ = LIBRARY_VERSION
__all__ = ["Error", "Palette", "hue_jumps", "mend", "read_palette", "table"]


@dataclass(frozen=True)
class Palette:
    """A palette read from a file.

    format: the file's format: "pcx", "raw", "act", "gimp", "jasc", "hex",
        "paint-net", "riff", "lump", "ase", "png", "gif", "bmp" or "aseprite".
    colours: how many colours it gave, 1 to 256.
    palette: 768 bytes of 8-bit red, green and blue (6-bit where six_bit
        says so), black past the colours.
    six_bit: a raw palette or lump whose components are all 0 to 63: almost
        surely a VGA palette, to be tabled with bits=6.
    """

    format: str
    colours: int
    palette: bytes
    six_bit: bool


def read_palette(file: Union[bytes, str, "os.PathLike[str]"], index: int = 0) -> Palette:
    """The palette of a palette file or image: its bytes, or its path.

    Any format the library reads: GIMP, JASC-PAL, Paint.NET, hex lists,
    Adobe colour tables and swatches, RIFF, raw palettes and lumps (index,
    from 0, picks one of a lump's palettes), and the palettes of PNG, GIF,
    BMP, PCX and Aseprite images. A file over 256 MiB is refused.
    """
    if isinstance(index, bool) or not isinstance(index, int) or index < 0:
        raise ValueError(f"index must be a whole number from 0, not {index!r}")
    if isinstance(file, (str, os.PathLike)):
        with open(file, "rb") as f:
            data = f.read(MAX_FILE_SIZE + 1)
        if len(data) > MAX_FILE_SIZE:
            raise ValueError(f"{os.fspath(file)}: a file over 256 MiB")
        file = data
    return Palette(*_read_palette(file, index))
