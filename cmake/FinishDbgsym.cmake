# Run by cpack after packing (CPACK_POST_BUILD_SCRIPTS): finishes the debug symbols' .ddeb as
# Debian's own dbgsym packages are. CPack writes the .ddeb's md5sums with its staging folder's
# absolute path in front of each file, so dpkg and lintian find none of them; Debian's dbgsym
# packages also carry their documentation folder as a link to the package's own.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  get_filename_component(name ${package} NAME_WE)
  string(REGEX REPLACE "-dbgsym_.*" "" parent ${name})
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish-dbgsym)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  set(sums "")
  foreach(file IN LISTS files)
    file(MD5 ${tree}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${parent} ${tree}/usr/share/doc/${parent}-dbgsym SYMBOLIC)
  # The fastest gzip: 45 MB of debug information, packed in every package test.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -z1 -b ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
