# What `cmake --install` puts where, and the Debian package made by `cpack -G DEB`.

# Manual pages made from their templates, with the version of project().
foreach(page tallyvane-count.1 tallyvane.1)
  configure_file(man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
endforeach()

# Manual pages and the changelog compressed as Debian's policy has them.
set(TALLYVANE_COMPRESSED)
foreach(file ${CMAKE_BINARY_DIR}/man/tallyvane-count.1 ${CMAKE_BINARY_DIR}/man/tallyvane.1
             ${CMAKE_SOURCE_DIR}/data/doc/changelog)
  get_filename_component(name ${file} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
                     COMMAND gzip -9n -c ${file} > ${compressed}
                     DEPENDS ${file} VERBATIM)
  list(APPEND TALLYVANE_COMPRESSED ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${TALLYVANE_COMPRESSED})

install(TARGETS tallyvane-count RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET tallyvane-count-charts)
  install(TARGETS tallyvane-count-charts RUNTIME DESTINATION ${TALLYVANE_CHARTS_DIR})
endif()
install(FILES data/stopwords/ru.txt data/stopwords/en.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/tallyvane/stopwords)
install(FILES data/lemmas/ru.txt data/lemmas/en.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/tallyvane/lemmas)
install(FILES ${CMAKE_BINARY_DIR}/compressed/tallyvane-count.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/doc/copyright ${CMAKE_BINARY_DIR}/compressed/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallyvane)
install(FILES data/completion/tallyvane-count DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(TALLYVANE_WINDOW)
  install(TARGETS tallyvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/compressed/tallyvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/tallyvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/icons/tallyvane.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES data/icons/tallyvane-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tallyvane.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME tallyvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "word counter for Russian and English texts")
# Lines of at most 80 characters, as the package's description shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tallyvane counts the words of a text file or of the clipboard and lists"
  "the distinct words with their counts, filtered by length and repetition"
  "and ordered by alphabet, by count or by first appearance. It reads UTF-8,"
  "UTF-16 and Windows-1251. The window is in Russian; tallyvane-count is the"
  "same count for a shell.")
set(CPACK_PACKAGE_CONTACT "Tallyvane <author@tallyvane.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The libraries the programs link (ICU, Hunspell, Qt, the C++ runtime) are
# worked out from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dictionaries word forms are grouped by: without them the window greys
# the option out and the counter names the package to install.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-ru, wordnet-base, fonts-liberation, qt6-translations-l10n")
set(CPACK_GENERATOR DEB)
include(CPack)
