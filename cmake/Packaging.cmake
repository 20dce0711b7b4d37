# Installed like any desktop program: the executable and its man page, its
# menu entry, the type of the files it opens, its icon as SVG and in PNG
# renditions, the description software centres show, and the licence and
# changelog a package carries.
include(GNUInstallDirs)
# The project has no address of its own to give: a package built without a
# contact names its developers alone.
set(TAVIK_DEVELOPERS "The tavik developers")
set(TAVIK_PACKAGE_CONTACT "" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"; set it when you build the package")
if(TAVIK_PACKAGE_CONTACT)
  set(TAVIK_CHANGELOG_MAINTAINER ${TAVIK_PACKAGE_CONTACT})
  set(CPACK_PACKAGE_CONTACT ${TAVIK_PACKAGE_CONTACT})
else()
  set(TAVIK_CHANGELOG_MAINTAINER "${TAVIK_DEVELOPERS} <>")
  set(CPACK_PACKAGE_CONTACT ${TAVIK_DEVELOPERS})
endif()
# Nor a home page: the package names one where its builder gives it.
# AppStream 1.0 (Debian 13) wants one in the metainfo.
set(TAVIK_HOMEPAGE "" CACHE STRING "Home page of the project, for the package and its metainfo")
set(TAVIK_HOMEPAGE_URL "")
if(TAVIK_HOMEPAGE)
  set(TAVIK_HOMEPAGE_URL "  <url type=\"homepage\">${TAVIK_HOMEPAGE}</url>\n")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVIK_HOMEPAGE})
endif()
configure_file(data/${TAVIK_ID}.metainfo.xml.in ${TAVIK_ID}.metainfo.xml @ONLY)
configure_file(data/tavik.1.in tavik.1 @ONLY)
configure_file(data/changelog.in changelog @ONLY)
# Debian wants both compressed as far as gzip goes, without a time stamp.
foreach(doc tavik.1 changelog)
  add_custom_command(OUTPUT ${doc}.gz COMMAND gzip -9 -n -c ${doc} > ${doc}.gz DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${doc}
                     COMMENT "Compressing ${doc}")
endforeach()
add_custom_target(docs ALL DEPENDS tavik.1.gz changelog.gz)

install(TARGETS tavik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/${TAVIK_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The type of Life patterns, so that file managers offer tavik for them.
install(FILES data/${TAVIK_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES data/${TAVIK_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${TAVIK_ICON_SIZES})
  install(FILES data/icons/${size}x${size}/${TAVIK_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TAVIK_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VENDOR ${TAVIK_DEVELOPERS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "majority-vote cellular automaton on an 80 x 24 torus")
set(CPACK_PACKAGE_DESCRIPTION
    "tavik runs a two-state cellular automaton and shows it live in one window.
A cell is alive in the next generation exactly when at least five of the nine
cells of its 3 x 3 neighbourhood are alive now; the field wraps at all four
edges. Random noise coarsens into solid black and white regions that soon
freeze. The interface is in German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries it links: Qt's X11 platform plugin, and the narrow
# face the buttons are set in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# Qt's Wayland platform plugin, so that on a Wayland desktop the window is a
# native Wayland window, sharp at any scale. Recommended, as Debian's own Qt
# programs and Qt's GUI library itself do: apt installs it by default, yet
# tavik runs without it, on X11 or through XWayland, and says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The same sources give the same package, byte for byte, from any folder and
# at any time: its files are stamped with the release date, unless the
# builder sets SOURCE_DATE_EPOCH.
configure_file(cmake/CPackProjectConfig.cmake.in CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
include(CPack)
