# Debian packages, made with `cpack -G DEB` in the build directory:
#
#   cnp-tools   the programs cnp and cnp-gui with their manual pages,
#               gui.glade, the desktop entry, the icon and the AppStream
#               metainfo
#   libcnp3     the shared library (libcnpN for major version N)
#   libcnp-dev  headers, libcnp.so, libcnp.a, cnp.pc and the CMake package
#   postgresql-15-cnp  the PostgreSQL extension, where pg_config puts
#               extensions (built where the server's headers are)
#   sqlite3-cnp the SQLite module, /usr/lib/sqlite3/cnp.so (built where
#               SQLite's headers are)
#   python3-cnp the Python module cnp, where it is built
#   cnp-web     the page cnp.html and the npm package cnp-tools, under
#               /usr/share/cnp-web, where they are built
#
# Each carries the licence as /usr/share/doc/<package>/copyright.

set(cnp_packages programs library development)
set(cnp_package_name_programs cnp-tools)
set(cnp_package_name_library libcnp${PROJECT_VERSION_MAJOR})
set(cnp_package_name_development libcnp-dev)
if(CNP_BUILD_POSTGRESQL_EXTENSION)
  list(APPEND cnp_packages postgresql)
  set(cnp_package_name_postgresql postgresql-${CNP_PG_MAJOR}-cnp)
endif()
if(CNP_BUILD_SQLITE_EXTENSION)
  list(APPEND cnp_packages sqlite)
  set(cnp_package_name_sqlite sqlite3-cnp)
endif()
if(TARGET cnp_python)
  list(APPEND cnp_packages python)
  set(cnp_package_name_python python3-cnp)
endif()
if(TARGET cnp_web)
  list(APPEND cnp_packages web)
  set(cnp_package_name_web cnp-web)
endif()

# The Debian copyright file, in the machine-readable format, with the text
# of LICENSE as its licence; a blank line of the text becomes " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
string(REGEX REPLACE "^MIT License\n\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REPLACE "\n" "\n " licence_text "${licence_text}")
set(copyright_file ${CMAKE_BINARY_DIR}/copyright)
file(WRITE ${copyright_file}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: cnp-tools

Files: *
Copyright: 2026 cnp-tools contributors
License: Expat

License: Expat
 ${licence_text}
")
foreach(component IN LISTS cnp_packages)
  install(FILES ${copyright_file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${cnp_package_name_${component}}
    COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cnp-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "cnp-tools contributors")
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: the DEB generator would put it
# above every package's own synopsis and indent that package's text once
# more. Each component's description below is its whole Description field,
# a synopsis and its extended text, to whose lines the generator gives the
# one leading space dpkg asks for.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${cnp_packages})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "cnp-tools contributors <cnp-tools@users.invalid>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps turns the libraries each program and library links into
# the packages' Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS library)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${cnp_package_name_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION
"Validate, decode and generate Romanian personal numeric codes (CNP)
cnp-gui is a small window that generates a CNP from a chosen sex, birth
date, county and registry number, or at random, and decodes a typed CNP
with its verdict. cnp validates, decodes and generates CNPs in bulk for
scripts, as text, JSON Lines or CSV.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${cnp_package_name_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The ldconfig trigger instead of maintainer scripts, so that dpkg keeps no
# record of the package once it is removed. The shlibs file tells
# dpkg-shlibdeps of programs linked to the library which package gives it.
file(WRITE ${CMAKE_BINARY_DIR}/debian-library/shlibs
  "libcnp ${PROJECT_VERSION_MAJOR} ${cnp_package_name_library} (>= ${PROJECT_VERSION})\n")
configure_file(${PROJECT_SOURCE_DIR}/data/debian/libcnp.triggers
  ${CMAKE_BINARY_DIR}/debian-library/triggers COPYONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/debian-library/shlibs ${CMAKE_BINARY_DIR}/debian-library/triggers)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_library_scripts.cmake)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
"Romanian personal numeric code (CNP) library
libcnp validates a CNP with the first rule it breaks, decodes it into
typed fields and generates valid CNPs from chosen fields or at random.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${cnp_package_name_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
"Romanian personal numeric code (CNP) library - development files
Headers (<cnp/cnp.h>), the static library, cnp.pc for pkg-config and the
CMake package (find_package(cnp), target cnp::cnp) of libcnp.")

# The extensions link libcnp statically, as PostgreSQL's and SQLite's own
# modules link what they need: a module loaded into a server or any program
# holding SQLite depends on no library of ours.
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_NAME ${cnp_package_name_postgresql})
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_SECTION database)
set(CPACK_DEBIAN_POSTGRESQL_PACKAGE_DEPENDS "postgresql-${CNP_PG_MAJOR}")
set(CPACK_COMPONENT_POSTGRESQL_DESCRIPTION
"Romanian personal numeric code (CNP) extension for PostgreSQL ${CNP_PG_MAJOR}
CREATE EXTENSION cnp gives the type cnp, which accepts only valid CNPs and
can be indexed and joined, and functions that judge, explain and decode
CNPs held as text without raising, and generate test data.")

set(CPACK_DEBIAN_SQLITE_PACKAGE_NAME ${cnp_package_name_sqlite})
set(CPACK_DEBIAN_SQLITE_PACKAGE_SECTION database)
set(CPACK_DEBIAN_SQLITE_PACKAGE_ENHANCES "sqlite3, libsqlite3-0")
set(CPACK_COMPONENT_SQLITE_DESCRIPTION
"Romanian personal numeric code (CNP) functions for SQLite
A loadable module (.load /usr/lib/sqlite3/cnp) with functions that judge,
explain and decode CNPs, fit for CHECK constraints, generated columns and
indexes, and the table-valued function cnp_generate for test data.")
if(TARGET cnp_python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${cnp_package_name_python})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_COMPONENT_PYTHON_DEPENDS library)
  # The compiled module is built for one Python minor version; decode_many
  # returns a pandas DataFrame, so pandas is a dependency, not a
  # recommendation.
  set(python_version ${CNP_PYTHON_VERSION_MAJOR}.${CNP_PYTHON_VERSION_MINOR})
  math(EXPR python_next_minor "${CNP_PYTHON_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_version}), python3 (<< ${CNP_PYTHON_VERSION_MAJOR}.${python_next_minor}), python3-numpy, python3-pandas")
  # dpkg-shlibdeps finds libcnp.so.N, which the module links, in the build
  # tree; the Depends on libcnpN comes from the component's dependency.
  get_target_property(library_dir cnp_shared BINARY_DIR)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${library_dir})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/debian/python3-cnp/postinst ${PROJECT_SOURCE_DIR}/data/debian/python3-cnp/prerm)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION
"Romanian personal numeric code (CNP) module for Python 3
import cnp judges, decodes and generates CNPs with libcnp's rules, one
value at a time or a whole column (list, numpy array, pandas Series) in
one call: is_valid_many gives a numpy array, decode_many a pandas
DataFrame.")
endif()

# The page runs in any browser and the npm package in Node: nothing in
# them is built for one architecture.
set(CPACK_DEBIAN_WEB_PACKAGE_NAME ${cnp_package_name_web})
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_WEB_DESCRIPTION
"Romanian personal numeric code (CNP) page for browsers, and npm package
/usr/share/cnp-web/cnp.html checks, decodes and generates CNPs and checks a
whole register exported as CSV, TSV or UTF-16 text, with the counts by fault,
the rows to correct and an annotated copy to download. It is one file that
works when opened from disk, offline: nothing leaves the browser. Beside
it, the npm package cnp-tools for JavaScript in Node and in browsers.")

include(CPack)
