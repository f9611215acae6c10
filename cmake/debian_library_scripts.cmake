# Run by cpack once the packages are built (CPACK_POST_BUILD_SCRIPTS).
# CPack gives every package with a library under /usr/lib postinst and
# postrm scripts that call ldconfig. The library package's ldconfig trigger
# does that already, the SQLite module is loaded by path and needs no
# ldconfig, and without a postrm dpkg forgets the package when it is removed
# instead of keeping it as "removed, configuration left".
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "/(libcnp[0-9]+|sqlite3-cnp)_[^/]*\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
