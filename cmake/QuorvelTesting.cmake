# Test registration helpers.

set(QUORVEL_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)

# quorvel_add_test(<name> SOURCES <files...> [LIBS <libs...>] [WIRE_ONLY] [FIXED_PORTS])
# WIRE_ONLY: a test of the widget-free core links quorvelwire alone, so it
# cannot lean on widgets or sockets by accident.
# FIXED_PORTS: the test binds the protocol's fixed ports (50025, 50026, 502).
# Such tests share a CTest resource lock, and an flock on a machine-wide file
# so that builds in other checkouts on the same machine do not collide either.
# The lock stays with flock itself (--close): a process the test leaves behind
# cannot hold it.
function(quorvel_add_test name)
    cmake_parse_arguments(ARG "FIXED_PORTS;WIRE_ONLY" "" "SOURCES;LIBS" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES MACOSX_BUNDLE OFF)
    if(ARG_WIRE_ONLY)
        target_link_libraries(${name} PRIVATE quorvelwire Qt6::Test ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE quorvelcore Qt6::Test ${ARG_LIBS})
    endif()
    set_target_properties(${name} PROPERTIES QUORVEL_FIXED_PORTS "${ARG_FIXED_PORTS}")
    quorvel_add_test_run(${name} ${name})
endfunction()

# quorvel_add_test_run(<test target> <test name> [<VAR=value>...])
# One more run of a test binary, in an environment changed by the given
# variables; it takes the port lock like the binary's first run.
function(quorvel_add_test_run target name)
    get_target_property(fixed_ports ${target} QUORVEL_FIXED_PORTS)
    if(fixed_ports)
        add_test(NAME ${name} COMMAND flock --close /tmp/quorvel-fixed-ports.lock $<TARGET_FILE:${target}>)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK quorvel_fixed_ports)
    else()
        add_test(NAME ${name} COMMAND ${target})
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUORVEL_TEST_ENV};${ARGN}" TIMEOUT 300)
endfunction()

# quorvel_add_fuzzer(<name> SOURCE <file> CORPUS <dir> [FIXED_PORTS])
# Built only with QUORVEL_FUZZ (clang); registered as a CTest test with the
# label "fuzz" that runs for QUORVEL_FUZZ_SECONDS over a copy of the seed corpus.
# FIXED_PORTS: as for quorvel_add_test.
set(QUORVEL_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under CTest")
if(QUORVEL_FUZZ)
    # Coverage feedback from the project's own code, not only from the targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
    # The fuzz configuration builds only what the fuzz targets need.
    add_custom_target(fuzzers)
endif()
function(quorvel_add_fuzzer name)
    cmake_parse_arguments(ARG "FIXED_PORTS" "SOURCE;CORPUS" "" ${ARGN})
    if(NOT QUORVEL_FUZZ)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE quorvelcore)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    set(run ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer $<TARGET_FILE:${name}> ${ARG_CORPUS} ${work} ${QUORVEL_FUZZ_SECONDS})
    if(ARG_FIXED_PORTS)
        set(run flock --close /tmp/quorvel-fixed-ports.lock ${run})
    endif()
    # fontconfig leaks while parsing its configuration, which happens inside
    # whichever input first shows text; only that library is excused.
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                                  LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/fuzz-lsan.supp ${run})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
    if(ARG_FIXED_PORTS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK quorvel_fixed_ports)
    endif()
endfunction()
