"""Builds the extension cnp._cnp for `pip install .`: the module's C++
sources and libcnp's own, compiled into one shared object, so that the
installed module needs no libcnp.so: every source of src/cnp, the
library's folder. The version is the project's, read from VERSION as CMake
reads it."""

from pathlib import Path

from setuptools import Extension, setup

HERE = Path(__file__).parent


def project_version() -> str:
    """The project's version, the first line of VERSION."""
    return (HERE / "VERSION").read_text().splitlines()[0].strip()


def generated_headers() -> str:
    """<cnp/version.h> made from its template as CMake makes it; the folder
    that holds it."""
    major, minor, patch = project_version().split(".")
    text = (HERE / "cmake/version.h.in").read_text()
    for name, value in (("PROJECT_VERSION_MAJOR", major), ("PROJECT_VERSION_MINOR", minor),
                        ("PROJECT_VERSION_PATCH", patch), ("PROJECT_VERSION", project_version())):
        text = text.replace(f"@{name}@", value)
    folder = HERE / "build-pip/generated"
    (folder / "cnp").mkdir(parents=True, exist_ok=True)
    (folder / "cnp/version.h").write_text(text)
    return str(folder.relative_to(HERE))


def library_sources() -> list[str]:
    """libcnp's sources: the C++ files of src/cnp, all of which CMake
    compiles into the library."""
    return sorted(str(path.relative_to(HERE)) for path in (HERE / "src/cnp").glob("*.cpp"))


extension = Extension(
    "cnp._cnp",
    sources=["python/src/module.cpp", "python/src/libcnp_calls.cpp", *library_sources()],
    include_dirs=["include", generated_headers(), "src/cnp", "python/src"],
    define_macros=[("CNP_VERSION_TEXT", f'"{project_version()}"')],
    extra_compile_args=["-std=c++17", "-O2", "-fvisibility=hidden"],
    language="c++",
)

setup(
    version=project_version(),
    packages=["cnp"],
    package_dir={"cnp": "python/cnp"},
    package_data={"cnp": ["py.typed", "*.pyi"]},
    ext_modules=[extension],
    # Out of CMake's build/, which holds the rest of the project.
    options={"build": {"build_base": "build-pip"}},
)
