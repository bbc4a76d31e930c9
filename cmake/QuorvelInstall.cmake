# Installing the programs, their manual pages and the desktop integration.
include(GNUInstallDirs)

find_program(QUORVEL_HELP2MAN help2man)
find_program(QUORVEL_GZIP gzip)
if(NOT QUORVEL_GZIP)
    message(STATUS "No manual pages: gzip not found (Debian: gzip)")
elseif(NOT QUORVEL_HELP2MAN)
    message(STATUS "No manual pages of quorvelctl and converter-sim: help2man not found (Debian: help2man)")
endif()

# quorvel_install_gzipped(<target> <file> <destination>)
# Installs <file>, made while building, compressed the way Debian wants:
# gzip -9n, with no name or time inside, so that two builds give the same bytes.
function(quorvel_install_gzipped target file destination)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${QUORVEL_GZIP} -9nkf ${file}
        DEPENDS ${file}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${file}.gz)
    install(FILES ${file}.gz DESTINATION ${destination})
endfunction()

# quorvel_install_program(<target> [MAN_PAGE "<one-line description>"] [MAN_INCLUDE <file>]
#                         [MAN_SOURCE <file>])
# Installs the program into bin, with the Qt libraries and plugins it needs
# where the platform wants them next to it (Qt's deploy script: windeployqt on
# Windows; Linux packages depend on the system's Qt instead). MAN_PAGE also
# makes its manual page from its --help and --version output at build time,
# so the page never goes stale; MAN_INCLUDE adds the sections of a help2man
# include file (what --help cannot hold, such as the shape of --json output).
# MAN_SOURCE is a hand-written page instead, for a program without --help of
# its own; @PROJECT_VERSION@ and @QUORVEL_RELEASE_DATE@ in it are filled in.
function(quorvel_install_program target)
    cmake_parse_arguments(ARG "" "MAN_PAGE;MAN_INCLUDE;MAN_SOURCE" "" ${ARGN})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    qt_generate_deploy_app_script(TARGET ${target} FILENAME_VARIABLE deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${deploy_script})
    if(NOT QUORVEL_GZIP OR CMAKE_CROSSCOMPILING)
        return()
    endif()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
    if(ARG_MAN_SOURCE)
        configure_file(${ARG_MAN_SOURCE} ${page} @ONLY)
    elseif(ARG_MAN_PAGE AND QUORVEL_HELP2MAN)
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
    else()
        return()
    endif()
    quorvel_install_gzipped(${target}-man ${page} ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
