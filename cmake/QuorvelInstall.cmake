# Installing the programs, their manual pages and the desktop integration.
include(GNUInstallDirs)

find_program(QUORVEL_HELP2MAN help2man)
if(NOT QUORVEL_HELP2MAN)
    message(STATUS "No manual pages: help2man not found (Debian: help2man)")
endif()

# quorvel_install_program(<target> [MAN_PAGE "<one-line description>"] [MAN_INCLUDE <file>])
# Installs the program into bin, with the Qt libraries and plugins it needs
# where the platform wants them next to it (Qt's deploy script: windeployqt on
# Windows; Linux packages depend on the system's Qt instead). MAN_PAGE also
# makes its manual page from its --help and --version output at build time,
# so the page never goes stale; MAN_INCLUDE adds the sections of a help2man
# include file (what --help cannot hold, such as the shape of --json output).
function(quorvel_install_program target)
    cmake_parse_arguments(ARG "" "MAN_PAGE;MAN_INCLUDE" "" ${ARGN})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    qt_generate_deploy_app_script(TARGET ${target} FILENAME_VARIABLE deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${deploy_script})
    if(NOT ARG_MAN_PAGE OR NOT QUORVEL_HELP2MAN OR CMAKE_CROSSCOMPILING)
        return()
    endif()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
    set(include "")
    if(ARG_MAN_INCLUDE)
        set(include --include=${CMAKE_CURRENT_SOURCE_DIR}/${ARG_MAN_INCLUDE})
    endif()
    add_custom_command(OUTPUT ${page}
        COMMAND ${QUORVEL_HELP2MAN} --no-info --no-discard-stderr --section=1
                --name=${ARG_MAN_PAGE} ${include} --output=${page} $<TARGET_FILE:${target}>
        DEPENDS ${target} ${ARG_MAN_INCLUDE}
        COMMENT "Manual page of ${target}"
        VERBATIM)
    add_custom_target(${target}-man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
