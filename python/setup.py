# The shadegen Python module: a C extension over the library, which CMake
# builds here from this repository's sources as a static library (with its
# processor-specific kernels) and the extension links in whole: nothing is
# looked for at run time. The module's version is the library's, and its
# formats' names come from the header, read here.
import pathlib
import re
import subprocess

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

here = pathlib.Path(__file__).resolve().parent
repo = here.parent
header = (repo / "include" / "shadegen.h").read_text(encoding="utf-8")
version = re.search(r'#define SHADEGEN_VERSION_STRING "([0-9.]+)"', header).group(1)


class build_with_library(build_ext):
    """Builds the static library with CMake first, and the formats' names."""

    def run(self):
        build = pathlib.Path(self.build_temp).resolve() / "library"
        subprocess.run(
            ["cmake", "-S", str(repo), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
             "-DSHADEGEN_PROGRAMS=OFF", "-DSHADEGEN_VIEW=OFF", "-DSHADEGEN_TESTS=OFF", "-DSHADEGEN_BENCHMARKS=OFF",
             "-DSHADEGEN_SHARED=OFF", "-DSHADEGEN_INSTALL=OFF"],
            check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(build), "--target", "shadegen_static"], check=True,
                       stdout=subprocess.DEVNULL)
        names = build / "format_names.h"
        formats = re.findall(r"SHADEGEN_PALETTE_([A-Z_]+) = ([0-9]+)", header)
        names.write_text("".join(f'{{{n}, "{f.lower().replace("_", "-")}"}},\n'
                                 for f, n in formats if f != "SIZE"), encoding="utf-8")
        for extension in self.extensions:
            extension.include_dirs.append(str(build))
            extension.extra_objects.append(str(build / "libshadegen.a"))
        super().run()


setup(
    name="shadegen",
    version=version,
    description="Shading tables for 256-colour palettes, from the shadegen library",
    long_description=(here / "README.md").read_text(encoding="utf-8"),
    long_description_content_type="text/markdown",
    python_requires=">=3.9",
    packages=["shadegen"],
    package_data={"shadegen": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension(
        "shadegen._shadegen",
        sources=["shadegen/_shadegen.c"],
        include_dirs=[str(repo / "include")],
        define_macros=[("SHADEGEN_STATIC", None)],
        libraries=["m"],
        extra_compile_args=["-std=c99", "-Wall", "-Wextra", "-Werror"],
        # The library's names stay inside the extension.
        extra_link_args=["-Wl,--exclude-libs,ALL"],
    )],
    cmdclass={"build_ext": build_with_library},
)
