# Packages: `cpack` in the build folder makes a Debian package on Linux
# (`cpack -G ZIP` an archive of the installed tree elsewhere).
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's description format wants.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Quorvel reads, checks and writes the configuration of the Converter,"
    "transfers new Converter software and reads its Modbus registers."
    "The package also holds quorvelctl, which does the same from a shell"
    "(back up, clone, verify, update, log registers and draw them as trends),"
    "and converter-sim, a simulated Converter.")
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

# What Debian wants in /usr/share/doc/<package>: the licence in the
# machine-readable copyright format, and a changelog, compressed.
if(NOT WIN32)
    set(QUORVEL_DEBIAN_DOC ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
    # The licence text after its copyright line, indented as the format asks
    # ("." for an empty line).
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)" licence "${licence}")
    set(QUORVEL_COPYRIGHT ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" licence)
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " QUORVEL_LICENCE_TEXT " ${licence}")
    configure_file(dist/debian/copyright.in copyright @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${QUORVEL_DEBIAN_DOC})

    execute_process(COMMAND date --utc --rfc-email --date=${QUORVEL_RELEASE_DATE}
                    OUTPUT_VARIABLE QUORVEL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    configure_file(dist/debian/changelog.in changelog @ONLY)
    if(QUORVEL_GZIP)
        quorvel_install_gzipped(quorvel-changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog ${QUORVEL_DEBIAN_DOC})
    endif()
endif()

# The monitor service's configuration is the administrator's: dpkg keeps
# their edits on an upgrade.
if(QUORVEL_BUILD_MONITOR AND NOT WIN32)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles
         "/etc/quorvel/monitor.conf\n/etc/quorvel/monitor-targets.txt\n"
         "/etc/quorvel/monitor-descriptors.json\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles)
endif()

include(CPack)
