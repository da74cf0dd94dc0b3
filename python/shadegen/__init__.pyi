# The types of the shadegen module, for type checkers. Buffers may be
# anything with the buffer protocol (a NumPy uint8 array too); they are
# typed as bytes, which type checkers take bytearray and memoryview for.
import os

__version__: str

class Error(ValueError):
    """What the library refuses; status is its SHADEGEN_ERR_* status."""

    status: int

class Palette:
    """A palette read from a file: its format's name, colours, 768 bytes and whether it is 6-bit."""

    @property
    def format(self) -> str: ...
    @property
    def colours(self) -> int: ...
    @property
    def palette(self) -> bytes: ...
    @property
    def six_bit(self) -> bool: ...

def table(palette: bytes, colours: int | None = None, bits: int = 8) -> bytes: ...
def read_palette(file: bytes | str | os.PathLike[str], index: int = 0) -> Palette: ...
def hue_jumps(palette: bytes, colours: int | None = None, bits: int = 8) -> tuple[bytes, bytes]: ...
def mend(palette: bytes, colours: int | None = None, bits: int = 8) -> tuple[bytes, int]: ...
