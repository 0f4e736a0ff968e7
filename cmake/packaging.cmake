# `make deb`: the Debian package of what `cmake --install` puts under /usr, named
# quillmar_VERSION_ARCH.deb, its dependencies read by dpkg-shlibdeps from the libraries the
# installed programs actually link, plus the two they load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmar)
set(CPACK_PACKAGE_VENDOR "The Quillmar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analytics dashboard for your websites and App Store apps")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmar pulls the daily numbers of your websites (Google Analytics 4) and App Store apps \
(App Store Connect sales reports, ratings) into a workspace folder and shows them in screens \
and dashboards. Started with --mcp, the same program is a Model Context Protocol server for \
coding agents.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quillmar developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl and libsecret are loaded at run time rather than linked, so dpkg-shlibdeps cannot see
# them; libcurl 7.85 is the first release with the protocol allow-lists every request sets.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libsecret-1-0")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
