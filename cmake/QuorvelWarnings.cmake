# Compiler warnings and sanitizers, applied to every target of the project.
function(quorvel_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${QUORVEL_WERROR}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${QUORVEL_WERROR}>:-Werror>)
    endif()
endfunction()

if(QUORVEL_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "QUORVEL_SANITIZE needs GCC or Clang")
    endif()
    # Any report aborts the process, so a test with a finding fails.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
