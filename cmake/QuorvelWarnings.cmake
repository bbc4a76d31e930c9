# Compiler warnings and sanitizers, applied to every target of the project.

# The warnings are the usage requirement of one interface target, which every
# target defined after this file links: the project's libraries, programs,
# tests, benchmarks and fuzz targets all compile with the same warnings.
add_library(quorvelwarnings INTERFACE)
if(MSVC)
    target_compile_options(quorvelwarnings INTERFACE /W4 $<$<BOOL:${QUORVEL_WERROR}>:/WX>)
else()
    target_compile_options(quorvelwarnings INTERFACE -Wall -Wextra $<$<BOOL:${QUORVEL_WERROR}>:-Werror>)
endif()
link_libraries(quorvelwarnings)

if(QUORVEL_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "QUORVEL_SANITIZE needs GCC or Clang")
    endif()
    # Any report aborts the process, so a test with a finding fails.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
