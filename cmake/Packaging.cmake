# Installs the game like a desktop application (the executable, its generated resources, a
# .desktop entry and the icon in the icon theme) and packs the same tree as a Debian package whose
# dependencies are read from the executable's shared libraries.
include(GNUInstallDirs)

install(TARGETS quintaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The resource folder as the build left it; the icons go to the icon theme instead.
install(DIRECTORY ${QUINTARO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quintaro
        PATTERN "icon-*.png" EXCLUDE
        PATTERN "*.tmp" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/resources/quintaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${QUINTARO_RESOURCE_DIR}/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quintaro.png)
endforeach()

set(CPACK_PACKAGE_NAME quintaro)
set(CPACK_PACKAGE_VENDOR "Quintaro")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Multi-hand video poker: 22 variants, 3 to 50 hands")
set(CPACK_PACKAGE_CONTACT "Quintaro developers <quintaro@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps names the runtime packages of the libraries the game links (SDL2 and its ttf
# and image libraries, libsodium, the C and C++ runtimes), with their minimum versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer is loaded when the audio device opens, not linked, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0)")
include(CPack)
