# `cmake --install` and the .deb: the game and the companion services under bin/, what they read
# under share/idlerpg/ (found from the executable's own place, so no build path is compiled in),
# and the desktop entry, icons, AppStream metainfo and man page where desktops look for them.
include(GNUInstallDirs)

set(IDLERPG_APP_ID org.idlerpg.IdleRPG)
set(IDLERPG_SHARE ${CMAKE_INSTALL_DATADIR}/idlerpg)

install(TARGETS idlerpg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET idlerpg-services)
  install(TARGETS idlerpg-services RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY assets/layouts assets/models assets/ads DESTINATION ${IDLERPG_SHARE}/assets)
# The pictures the build drew.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/Textures DESTINATION ${IDLERPG_SHARE}/assets)
install(FILES config/dev.json DESTINATION ${IDLERPG_SHARE}/config)

configure_file(packaging/${IDLERPG_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${IDLERPG_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/idlerpg.6 ${CMAKE_BINARY_DIR}/packaging/idlerpg.6 @ONLY)
install(FILES packaging/${IDLERPG_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${IDLERPG_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/idlerpg.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The window's icon, drawn by the picture generator at 256×256 (desktops scale it down).
install(FILES ${CMAKE_BINARY_DIR}/assets/Textures/app_icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${IDLERPG_APP_ID}.png)

# scripts/package.sh: a .deb whose dependencies come from the shared libraries, plus the font,
# which no library names, and the libraries the game opens at run time (sound, network, digests,
# embedded services), which no link line names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME idlerpg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "除妖挂机 - an idle role-playing game in Simplified Chinese")
set(CPACK_PACKAGE_CONTACT "idlerpg developers <dev@idlerpg.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, libsdl2-mixer-2.0-0, libcurl4, libmicrohttpd12, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
