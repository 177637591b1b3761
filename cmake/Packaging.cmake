# What is installed besides the programs, and the packages CPack makes of it: a
# Debian package of zynexport, and a zip of both Windows programs.

# The person who releases the packages: the Debian package's maintainer, who also
# signs its changelog. A placeholder until the releaser sets it, e.g.
#   cmake --preset release -DZYN_PACKAGE_MAINTAINER="Jane Doe <jane@example.net>"
set(ZYN_PACKAGE_MAINTAINER "The zynexport developers <zynexport@example.org>" CACHE STRING
    "Name and mail address of the packages' maintainer, as \"Name <address>\"")
if(NOT ZYN_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR
    "ZYN_PACKAGE_MAINTAINER is \"Name <address>\", not \"${ZYN_PACKAGE_MAINTAINER}\"")
endif()

if(WIN32)
  # A folder the user unpacks anywhere: text files with Windows line ends. The
  # README's title is underlined to its length, which grows with the version.
  set(ZYN_README_TITLE "zynexport ${PROJECT_VERSION} for Windows")
  string(LENGTH "${ZYN_README_TITLE}" title_length)
  string(REPEAT "=" ${title_length} ZYN_README_UNDERLINE)
  configure_file(cmake/README-windows.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
          DESTINATION .)
else()
  # The documents keep the places the README's links point to (docs/ beside it),
  # so the links work in the installed folder as in the source; the hledger rules
  # lie at the top, the file a command names. The licence is the copyright file
  # and the changelog is made from CHANGELOG.md, both in the forms Debian reads.
  include(cmake/DebianDocuments.cmake)
  set(debian ${PROJECT_BINARY_DIR}/debian)
  zyn_debian_copyright(${PROJECT_SOURCE_DIR}/LICENSE ${debian}/copyright)
  zyn_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md "${ZYN_PACKAGE_MAINTAINER}"
                       ${debian}/changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
  add_custom_command(OUTPUT ${debian}/changelog.gz
    COMMAND gzip -9 -n -c changelog > changelog.gz
    WORKING_DIRECTORY ${debian}
    DEPENDS ${debian}/changelog)
  add_custom_target(zyn_changelog ALL DEPENDS ${debian}/changelog.gz)

  install(FILES README.md docs/hledger.rules ${debian}/copyright ${debian}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES docs/importing.md docs/main-dialog.png docs/qif-dialog.png
                docs/export-done.png docs/folder-browser.png docs/page.png docs/gnucash.png
          DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

  # A stripped program still holds the compiler's notes in .comment and .note;
  # they serve no one, so a stripping install removes them too (where strip is
  # the GNU or LLVM one, which take these options).
  if(CMAKE_STRIP AND NOT APPLE)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:zynexport>\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endif()
endif()

set(CPACK_PACKAGE_NAME zynexport)
set(CPACK_PACKAGE_VENDOR "The zynexport developers")
set(CPACK_PACKAGE_CONTACT "${ZYN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "export the transactions of a Zynfold handheld backup as CSV, QIF or OFX")
# Lines of a Debian description: short enough for a terminal.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "zynexport reads the two record databases that the Zynfold handheld finance"
  "application backs up to the PC (ZYNListDB.pdb and ZYNTransDB.pdb) and exports"
  "the transactions as a quoted CSV file for spreadsheets, as a QIF file for"
  "finance programs, as an OFX file for GnuCash, KMyMoney and the like, as"
  "double-entry books for hledger, ledger and beancount or as a GnuCash book"
  "that GnuCash opens as it is, filtered by date range, account and cleared or"
  "reconciled state. Released under the MIT License.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "zynexport-${PROJECT_VERSION}-windows-x86_64")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
