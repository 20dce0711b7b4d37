# Installed like any desktop program: the executable and its man page, its
# menu entry, the type of the files it opens, its icon as SVG and in PNG
# renditions, the description software centres show, and the licence.
# A distribution's package (debian/ for Debian) takes it from there.
include(GNUInstallDirs)
set(TAVIK_DEVELOPERS "The tavik developers")
# The metainfo links the home page and the bug tracker (TAVIK_HOMEPAGE and
# TAVIK_BUG_TRACKER, set in CMakeLists.txt), and takes its screenshot from
# the home page, where docs/screenshot.png is to be put as screenshot.png.
# Debian's package passes its own Homepage and Bug-Database (debian/rules).
# AppStream 1.0 (Debian 13) wants a home page.
set(TAVIK_METAINFO_LINKS "")
if(TAVIK_HOMEPAGE)
  set(homepage_folder ${TAVIK_HOMEPAGE})
  if(NOT homepage_folder MATCHES "/$")
    string(APPEND homepage_folder "/")
  endif()
  string(APPEND TAVIK_METAINFO_LINKS "  <url type=\"homepage\">${TAVIK_HOMEPAGE}</url>\n")
endif()
if(TAVIK_BUG_TRACKER)
  string(APPEND TAVIK_METAINFO_LINKS "  <url type=\"bugtracker\">${TAVIK_BUG_TRACKER}</url>\n")
endif()
set(TAVIK_METAINFO_SCREENSHOTS "")
if(TAVIK_HOMEPAGE)
  set(TAVIK_METAINFO_SCREENSHOTS
      "  <screenshots>
    <screenshot type=\"default\">
      <caption>A random field four generations on, coarsening into black and white regions</caption>
      <caption xml:lang=\"de\">Ein Zufallsfeld vier Generationen später, das zu schwarzen und weißen Gebieten vergröbert</caption>
      <image type=\"source\" width=\"1236\" height=\"621\">${homepage_folder}screenshot.png</image>
    </screenshot>
  </screenshots>
")
endif()
configure_file(data/${TAVIK_ID}.metainfo.xml.in ${TAVIK_ID}.metainfo.xml @ONLY)
configure_file(data/tavik.1.in tavik.1 @ONLY)
# Compressed as far as gzip goes, without a time stamp, as Debian wants it.
add_custom_command(OUTPUT tavik.1.gz COMMAND gzip -9 -n -c tavik.1 > tavik.1.gz DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tavik.1
                   COMMENT "Compressing the man page")
add_custom_target(docs ALL DEPENDS tavik.1.gz)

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
# The licence, as the project ships it. A distribution that keeps licences
# in a file of its own leaves it out (Debian: debian/copyright).
option(TAVIK_INSTALL_LICENSE "Install LICENSE into the documentation folder" ON)
if(TAVIK_INSTALL_LICENSE)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
