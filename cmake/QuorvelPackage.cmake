# Packages: `cpack` in the build folder makes a Debian package on Linux
# (`cpack -G ZIP` an archive of the installed tree elsewhere).
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Quorvel reads, checks and writes the configuration of the Converter, \
transfers new Converter software and reads its Modbus registers. \
The package also holds converter-sim, a simulated Converter.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quorvel)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvel developers <maintainers@quorvel.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from the programs themselves (dpkg-shlibdeps); what they
# load at run time is named here: the X11/Wayland platform plugins and the
# faces that stand in for the form's Windows font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ${QUORVEL_FORM_FONT_PACKAGES}")
include(CPack)
