"""Builds the extension cnp._cnp for `pip install .`: the module's C++
sources and libcnp's own, compiled into one shared object, so that the
installed module needs no libcnp.so. The list of libcnp's sources is read
from src/cnp/CMakeLists.txt, the one place that names them."""

import re
from pathlib import Path

from setuptools import Extension, setup

HERE = Path(__file__).parent


def library_sources() -> list[str]:
    cmake = (HERE / "src/cnp/CMakeLists.txt").read_text()
    listed = re.search(r"add_library\(cnp_objects OBJECT(.*?)\)", cmake, re.S).group(1).split()
    return [f"src/cnp/{name}" for name in listed]


extension = Extension(
    "cnp._cnp",
    sources=["python/src/module.cpp", "python/src/libcnp_calls.cpp", "src/cli/reasons.cpp", *library_sources()],
    include_dirs=["include", "include/cnp", "src/cnp", "src/cli", "python/src"],
    extra_compile_args=["-std=c++17", "-O2", "-fvisibility=hidden"],
    language="c++",
)

setup(
    packages=["cnp"],
    package_dir={"cnp": "python/cnp"},
    package_data={"cnp": ["py.typed", "*.pyi"]},
    ext_modules=[extension],
    # Out of CMake's build/, which holds the rest of the project.
    options={"build": {"build_base": "build-pip"}},
)
