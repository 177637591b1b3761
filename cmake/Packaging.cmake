# What is installed besides the programs, and the packages CPack makes of it: a
# Debian package of zynexport, and a zip of both Windows programs.

if(WIN32)
  # A folder the user unpacks anywhere: text files with Windows line ends.
  configure_file(cmake/README-windows.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
          DESTINATION .)
else()
  install(FILES README.md LICENSE docs/importing.md docs/hledger.rules
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME zynexport)
set(CPACK_PACKAGE_VENDOR "The zynexport developers")
set(CPACK_PACKAGE_CONTACT "The zynexport developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "export the transactions of a Zynfold handheld backup as CSV, QIF or OFX")
# Lines of a Debian description: short enough for a terminal.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "zynexport reads the two record databases that the Zynfold handheld finance"
  "application backs up to the PC (ZYNListDB.pdb and ZYNTransDB.pdb) and exports"
  "the transactions as a quoted CSV file for spreadsheets, as a QIF file for"
  "finance programs or as an OFX file for GnuCash, KMyMoney and the like,"
  "filtered by date range, account and cleared or reconciled state. Released"
  "under the MIT License.")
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
