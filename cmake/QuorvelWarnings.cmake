# Compiler warnings and sanitizers, applied to every target of the project.
function(quorvel_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(QUORVEL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(QUORVEL_SANITIZE)
    # Any report aborts the process, so a test with a finding fails.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
