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
# The man page in English (the default) and in German, from one source
# whose lines of one language only start with "en:" or "de:"; each
# compressed as far as gzip goes, without a time stamp, as Debian wants it.
configure_file(data/tavik.1.in tavik.1.in @ONLY)
set(man_pages)
foreach(language en de)
  if(language STREQUAL "en")
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  else()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${language})
  endif()
  add_custom_command(
    OUTPUT ${folder}/tavik.1 ${folder}/tavik.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND sed -e "/^[a-z][a-z]:/{/^${language}:/!d}" -e "s/^${language}://" ${CMAKE_CURRENT_BINARY_DIR}/tavik.1.in >
            ${folder}/tavik.1
    COMMAND gzip -9 -n -c ${folder}/tavik.1 > ${folder}/tavik.1.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tavik.1.in
    COMMENT "The man page in ${language}")
  list(APPEND man_pages ${folder}/tavik.1.gz)
endforeach()
add_custom_target(docs ALL DEPENDS ${man_pages})

install(TARGETS tavik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/de/tavik.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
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
