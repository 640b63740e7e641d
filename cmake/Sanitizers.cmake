# SORVANE_SANITIZERS ("address,undefined", "thread", ...) instruments every target of the build.
if(SORVANE_SANITIZERS)
    add_compile_options(-fsanitize=${SORVANE_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all -g)
    add_link_options(-fsanitize=${SORVANE_SANITIZERS})
endif()
