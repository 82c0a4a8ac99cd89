# Installation and the Debian package (cpack -G DEB): the programs on the
# PATH, a desktop entry with its icon, and the libraries they need declared as
# dependencies. The standard chart is compiled into the programs and the
# template account set is made in the user's program folder on first use, so
# no data files need installing.

include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/chenglan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/chenglan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME chenglan)
set(CPACK_PACKAGE_VENDOR "Chenglan")
set(CPACK_PACKAGE_CONTACT "Chenglan Accounting <chenglan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "澄岚会计 Chenglan Accounting: bookkeeping for small businesses")
set(CPACK_PACKAGE_DESCRIPTION
    "Bookkeeping for small Chinese businesses: account sets, chart of accounts, opening
balances, vouchers, ledgers and statements, with a desktop program (chenglan) and a
command line (chenglan-cli). Account sets are encrypted SQLCipher databases.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Library dependencies come from dpkg-shlibdeps; the PDF output draws Chinese
# text with Noto Sans CJK.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, xdg-utils")
include(CPack)
