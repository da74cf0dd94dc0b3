"""The installed shadegen module, held to the native library: the
palette_table test program's tables and doctor's answers of the same files.

SHADEGEN_NATIVE_PALETTE_TABLE: the native palette_table program.
SHADEGEN_SAMPLE: examples/sample.pcx.
"""

import importlib.metadata
import os
import subprocess
import threading
from pathlib import Path

import pytest

import shadegen

native_program = os.environ["SHADEGEN_NATIVE_PALETTE_TABLE"]
sample_path = Path(os.environ["SHADEGEN_SAMPLE"])


def native(tmp_path, data, bits, index):
    """The native library's table of a file, and its doctor's answers."""
    file, out, doctor = tmp_path / "file", tmp_path / "table", tmp_path / "doctor"
    file.write_bytes(data)
    subprocess.run([native_program, str(file), str(out), str(bits), str(index), str(doctor)], check=True)
    d = doctor.read_bytes()
    return {
        "table": out.read_bytes(),
        "lighter": d[:256],
        "darker": d[256:512],
        "mended": d[512:1280],
        "mended_colours": d[1280] | d[1281] << 8,
    }


# Files of each kind, made here.
def colours(n, f):
    return bytes(f(c, k) for c in range(n) for k in range(3))


def gimp(palette):
    lines = ["GIMP Palette", "Name: sixteen", "Columns: 4", "#"]
    lines += [f"{palette[i]} {palette[i + 1]} {palette[i + 2]}\tcolour {i // 3}" for i in range(0, len(palette), 3)]
    return ("\n".join(lines) + "\n").encode()


sixteen = colours(16, lambda c, k: (c * 16, 255 - c * 15, (c * 97) & 255)[k])
vga = colours(256, lambda c, k: ((c >> 2) & 63, (c * 5) & 63, 63 - (c & 63))[k])
lump = bytes((i * 7 + (i >> 9) * 31) & 255 for i in range(3 * 768))
# Green above a dark red, blues: two steps that turn a colour's hue.
jumpy = bytes([20, 20, 20, 120, 160, 40, 110, 20, 10, 200, 200, 200, 40, 60, 200, 30, 40, 150])

cases = [
    pytest.param(lambda: sample_path.read_bytes(), 0, "pcx", 256, 8, False, id="256 colours: the sample PCX"),
    pytest.param(lambda: gimp(sixteen), 0, "gimp", 16, 8, False, id="a GIMP palette of 16 colours"),
    pytest.param(lambda: vga, 0, "raw", 256, 6, True, id="a 6-bit raw palette"),
    pytest.param(lambda: lump, 1, "lump", 256, 8, False, id="a lump's second palette"),
    pytest.param(lambda: jumpy, 0, "raw", 6, 8, False, id="a palette with hue jumps"),
]


@pytest.mark.parametrize("make, index, format, count, bits, six_bit", cases)
def test_read_tabled_and_doctored_as_the_native_library(tmp_path, make, index, format, count, bits, six_bit):
    data = make()
    expected = native(tmp_path, data, bits, index)
    read = shadegen.read_palette(data, index)
    assert (read.format, read.colours, read.six_bit, len(read.palette)) == (format, count, six_bit, 768)
    assert shadegen.table(read.palette, read.colours, bits) == expected["table"]
    own = read.palette[: 3 * read.colours]
    assert shadegen.table(own, bits=bits) == expected["table"], "3 x N bytes are N colours"
    assert shadegen.hue_jumps(own, bits=bits) == (expected["lighter"][:count], expected["darker"][:count])
    assert shadegen.mend(own, bits=bits) == (expected["mended"], expected["mended_colours"])
    # A path reads as the bytes do.
    path = tmp_path / "by-path"
    path.write_bytes(data)
    assert shadegen.read_palette(path, index) == read
    assert shadegen.read_palette(str(path), index) == read


def test_the_doctor_finds_the_jumps_and_mending_leaves_none():
    assert shadegen.hue_jumps(jumpy) == (bytes([0, 0, 1, 0, 0, 0]), bytes([0, 1, 0, 0, 0, 0]))
    mended, count = shadegen.mend(jumpy)
    assert count > 6 and mended[:18] == jumpy
    lighter, darker = shadegen.hue_jumps(mended, count)
    assert not any(lighter) and not any(darker)


def test_any_buffer_is_a_palette_numpy_arrays_too():
    numpy = pytest.importorskip("numpy")
    expected = shadegen.table(sixteen)
    array = numpy.frombuffer(sixteen, dtype=numpy.uint8)
    for given in (bytearray(sixteen), memoryview(sixteen), array, array.reshape(16, 3)):
        assert shadegen.table(given) == expected
    # Not contiguous: every other byte of a longer array.
    spread = numpy.zeros(96, dtype=numpy.uint8)
    spread[::2] = array
    assert shadegen.table(spread[::2]) == expected
    with pytest.raises(TypeError, match="one byte an item"):
        shadegen.table(array.astype(numpy.uint16))


def test_table_lets_other_threads_run():
    tables = []
    threads = [threading.Thread(target=lambda: tables.append(shadegen.table(vga, bits=6))) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(tables) == 8 and len(set(tables)) == 1


errors = [
    ("a file of no format", lambda: shadegen.read_palette(b"hello, world\n"), shadegen.Error, 12),
    ("a lump's palette past its last", lambda: shadegen.read_palette(lump, 3), shadegen.Error, 21),
    ("bits of neither 6 nor 8", lambda: shadegen.table(sixteen, bits=7), shadegen.Error, 2),
    ("a 6-bit palette with a value over 63", lambda: shadegen.table(sixteen, bits=6), shadegen.Error, 3),
    ("no colours", lambda: shadegen.table(sixteen, 0), shadegen.Error, 16),
    ("more colours than the palette holds", lambda: shadegen.table(sixteen, 17), ValueError, None),
    ("a palette of 5 bytes", lambda: shadegen.table(bytes(5)), ValueError, None),
    ("a palette of 771 bytes", lambda: shadegen.mend(bytes(771)), ValueError, None),
    ("a palette that is text", lambda: shadegen.hue_jumps("red"), TypeError, None),
    ("a negative index", lambda: shadegen.read_palette(lump, -1), ValueError, None),
    ("a file that is not there", lambda: shadegen.read_palette("/nonexistent/palette.gpl"), FileNotFoundError, None),
]


@pytest.mark.parametrize("call, kind, status", [e[1:] for e in errors], ids=[e[0] for e in errors])
def test_errors(call, kind, status):
    with pytest.raises(kind) as raised:
        call()
    if status is not None:
        assert raised.value.status == status
        assert isinstance(raised.value, ValueError)


def test_an_error_carries_the_library_message():
    with pytest.raises(shadegen.Error, match="^not a palette file"):
        shadegen.read_palette(bytes(10))


def test_the_package_version_is_the_library_one():
    assert importlib.metadata.version("shadegen") == shadegen.__version__
