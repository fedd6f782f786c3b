# Installs the game like a desktop application (the executable, its generated resources, a
# .desktop entry and the icon in the icon theme) and packs the same tree as a Debian package whose
# dependencies are read from the executable's shared libraries.
include(GNUInstallDirs)

# Packages have no use for `make install` building the whole tree first: cpack and the install
# test take what the build made, instead of rebuilding (one compiler at a time) whatever a
# reconfigure touched.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The executable as the build type made it (RelWithDebInfo and Debug keep their debug
# information): in bin/ for `cmake --install`, on the PATH of a ~/.local prefix, and in games/ in
# the Debian package, where Debian keeps games. The package strips it (below).
install(TARGETS quintaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
install(TARGETS quintaro RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# The resource folder as the build left it; the icons go to the icon theme instead, and the fonts
# are links to the files of the Debian font packages they were copied from.
install(DIRECTORY ${QUINTARO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quintaro
        COMPONENT data
        PATTERN "icon-*.png" EXCLUDE
        PATTERN "*.tmp" EXCLUDE
        PATTERN "Fonts" EXCLUDE)
# Absolute links for `cmake --install` (whatever its prefix), relative ones in the package, as
# Debian wants links inside /usr.
set(quintaro_font_links ${CMAKE_BINARY_DIR}/installed-fonts)
file(MAKE_DIRECTORY ${quintaro_font_links}/desktop ${quintaro_font_links}/debian)
foreach(link IN ITEMS "Roboto-Bold.ttf=${QUINTARO_ROBOTO_DIR}/RobotoTTF/Roboto-Bold.ttf"
                      "Roboto-BoldCondensed.ttf=${QUINTARO_ROBOTO_DIR}/RobotoCondensed-Bold.ttf"
                      "DejaVuSans-Bold.ttf=${QUINTARO_DEJAVU_DIR}/DejaVuSans-Bold.ttf")
  string(REPLACE "=" ";" link ${link})
  list(GET link 0 name)
  list(GET link 1 target)
  file(CREATE_LINK ${target} ${quintaro_font_links}/desktop/${name} SYMBOLIC)
  file(RELATIVE_PATH relative /usr/share/quintaro/Fonts ${target})
  file(CREATE_LINK ${relative} ${quintaro_font_links}/debian/${name} SYMBOLIC)
  foreach(component desktop debian)
    set(exclude)
    if(component STREQUAL debian)
      set(exclude EXCLUDE_FROM_ALL)
    endif()
    install(FILES ${quintaro_font_links}/${component}/${name}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/quintaro/Fonts COMPONENT ${component} ${exclude})
  endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/quintaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT data)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${QUINTARO_RESOURCE_DIR}/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quintaro.png COMPONENT data)
endforeach()

set(QUINTARO_PACKAGE_CONTACT "Quintaro developers <developers@quintaro.example.org>"
    CACHE STRING "The Debian package's maintainer: a name and a mail address")
# The package's copyright notice and its Debian changelog (gzip -9n, as Debian ships one; its
# date is SOURCE_DATE_EPOCH's where that is set, for a reproducible package).
set(quintaro_doc ${CMAKE_BINARY_DIR}/package-doc)
string(TIMESTAMP quintaro_release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${quintaro_doc}/changelog
     "quintaro (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${QUINTARO_PACKAGE_CONTACT}  ${quintaro_release_date}\n")
execute_process(COMMAND gzip -9nf ${quintaro_doc}/changelog RESULT_VARIABLE quintaro_gzip)
if(NOT quintaro_gzip EQUAL 0)
  message(FATAL_ERROR "gzip of ${quintaro_doc}/changelog failed")
endif()
install(FILES ${quintaro_doc}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT data)
# The manual page, compressed the same way.
file(COPY ${PROJECT_SOURCE_DIR}/resources/quintaro.6 DESTINATION ${quintaro_doc})
execute_process(COMMAND gzip -9nf ${quintaro_doc}/quintaro.6 RESULT_VARIABLE quintaro_gzip)
if(NOT quintaro_gzip EQUAL 0)
  message(FATAL_ERROR "gzip of ${quintaro_doc}/quintaro.6 failed")
endif()
install(FILES ${quintaro_doc}/quintaro.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT data)

set(CPACK_PACKAGE_NAME quintaro)
set(CPACK_PACKAGE_VENDOR "Quintaro")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Multi-hand video poker: 22 variants, 3 to 50 hands")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player video poker game, played as on a phone: deal, hold and draw on
3 to 50 hands at once, the holds mirrored onto every hand, and a double-up
after a win. Offline; the balance and the settings stay in the player's data
folder.")
set(CPACK_PACKAGE_CONTACT "${QUINTARO_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# One package of the data and the games/ executable (not bin/'s, which is `cmake --install`'s).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL data debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
# Stripped, as Debian ships binaries; the debug information goes to quintaro-dbgsym (a .ddeb
# beside the .deb: /usr/lib/debug/.build-id/, found by gdb through the build id).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Then the .ddeb is finished as Debian's own are (cmake/FinishDbgsym.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/FinishDbgsym.cmake)
# dpkg-shlibdeps names the runtime packages of the libraries the game links (SDL2 and its ttf
# and image libraries, libsodium, the C and C++ runtimes), with their minimum versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer is loaded when the audio device opens, not linked, so dpkg-shlibdeps cannot see it;
# the fonts are the font packages' own files.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-mixer-2.0-0 (>= 2.6.0), fonts-roboto-unhinted, fonts-dejavu-core")
include(CPack)
