# The libraries that the Windows build needs and Debian ships for Linux only, cross-built from
# Debian's own source packages.
#
# Run as a script, it builds them (scripts/build-windows.sh does this):
#
#   cmake -D SORVANE_WINDOWS_DEPS=<prefix> -D SORVANE_WORK_DIR=<folder> -P cmake/WindowsDependencies.cmake
#
# The sources come from Debian's archive through `apt-get source`, with an apt configuration of
# this build's own under SORVANE_WORK_DIR (a deb-src list for bookworm, its own package lists and
# cache): the machine's apt sources stay as they are, and apt checks the archive's signatures with
# Debian's keyring. Each library is cross-built with cmake/mingw-w64-x86_64.cmake into the prefix
# and stays there while its Debian version (and this recipe) is unchanged, so that later builds on
# the same machine reuse it.
#
# Included from the project's CMakeLists.txt in a Windows build, it finds them
# (sorvane_find_windows_dependencies).

#==================================================================================================
# Finding (a configured Windows build)

# sorvane_find_windows_dependencies()
# Defines the targets through which the project links the libraries that Debian's JUCE expects
# from the system on Windows (PNG, JPEG, zlib) and FFTW, all static. The others (Highway,
# GoogleTest, Google Benchmark) come with CMake packages in the prefix.
function(sorvane_find_windows_dependencies)
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)

    find_path(SORVANE_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
    find_library(SORVANE_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
    find_library(SORVANE_FFTW3F_LIBRARY NAMES libfftw3f.a REQUIRED)
    find_path(SORVANE_FFTW3_INCLUDE_DIR fftw3.h REQUIRED)

    # JUCE's image loaders read the system libraries' headers inside namespaces of their own, and
    # its JPEG loader includes libjpeg's internal header; cmake/windows holds a jpeglib.h that
    # settles libjpeg's `boolean` against the Windows headers' before including the real one.
    # The folder goes first as a plain include folder: those come before every system one.
    add_library(sorvane_windows_image_libraries INTERFACE)
    target_include_directories(sorvane_windows_image_libraries BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/cmake/windows)
    target_include_directories(sorvane_windows_image_libraries SYSTEM INTERFACE ${SORVANE_JPEG_INCLUDE_DIR})
    target_link_libraries(sorvane_windows_image_libraries INTERFACE
        PNG::PNG ${SORVANE_JPEG_LIBRARY} ZLIB::ZLIB)

    add_library(sorvane_windows_fftw3f INTERFACE)
    target_include_directories(sorvane_windows_fftw3f SYSTEM INTERFACE ${SORVANE_FFTW3_INCLUDE_DIR})
    target_link_libraries(sorvane_windows_fftw3f INTERFACE ${SORVANE_FFTW3F_LIBRARY})
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

#==================================================================================================
# Building (script mode)

cmake_minimum_required(VERSION 3.22)

foreach(variable SORVANE_WINDOWS_DEPS SORVANE_WORK_DIR)
    if(NOT ${variable})
        message(FATAL_ERROR "WindowsDependencies.cmake: ${variable} is not set")
    endif()
endforeach()

get_filename_component(sorvaneSourceDir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(toolchain "${sorvaneSourceDir}/cmake/mingw-w64-x86_64.cmake")
set(prefix "${SORVANE_WINDOWS_DEPS}")
set(work "${SORVANE_WORK_DIR}")
set(ENV{SORVANE_WINDOWS_DEPS} "${prefix}")

# As many jobs as the cores the caller may run on (scripts/build-windows.sh passes nproc's count,
# which honours taskset); CMake's own count is the machine's.
if(SORVANE_JOBS)
    set(jobs ${SORVANE_JOBS})
else()
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

file(MAKE_DIRECTORY "${prefix}/stamps" "${work}")

# Two builds on one machine must not fill the prefix at the same time.
file(LOCK "${prefix}/stamps/.lock" GUARD PROCESS TIMEOUT 7200)

# A library is built again when its Debian version or its recipe changes: the toolchain file, the
# build settings all recipes share and the library's own recipe function.
file(READ "${CMAKE_CURRENT_LIST_FILE}" moduleText)
file(READ "${toolchain}" toolchainText)

function(text_between text startMarker endMarker outVar)
    string(FIND "${text}" "${startMarker}" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "WindowsDependencies.cmake: no '${startMarker}'")
    endif()
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${endMarker}" length)
    string(SUBSTRING "${rest}" 0 ${length} piece)
    set(${outVar} "${piece}" PARENT_SCOPE)
endfunction()

text_between("${moduleText}" "\n# Shared build settings\n" "\n# Recipes:" sharedRecipeText)

function(recipe_key recipe outVar)
    text_between("${moduleText}" "\nfunction(recipe_${recipe} " "\nendfunction()" recipeText)
    string(SHA256 key "${toolchainText}${sharedRecipeText}${recipeText}")
    string(SUBSTRING "${key}" 0 24 key)
    set(${outVar} "${key}" PARENT_SCOPE)
endfunction()

macro(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE runResult)
    if(NOT runResult EQUAL 0)
        string(REPLACE ";" " " runCommand "${ARGN}")
        message(FATAL_ERROR "Failed (${runResult}): ${runCommand}")
    endif()
endmacro()

#--------------------------------------------------------------------------------------------------
# The private apt configuration

set(apt "${work}/apt")
file(MAKE_DIRECTORY "${apt}/sources.list.d" "${apt}/lists/partial" "${apt}/cache/archives/partial")
file(WRITE "${apt}/sources.list.d/debian-bookworm-src.sources"
"Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
")

set(aptOptions
    -o Dir::Etc::SourceList=/dev/null
    -o "Dir::Etc::SourceParts=${apt}/sources.list.d"
    -o "Dir::State::Lists=${apt}/lists"
    -o "Dir::Cache=${apt}/cache"
    -o Dir::Cache::pkgcache=
    -o Dir::Cache::srcpkgcache=)

message(STATUS "Windows dependencies: reading Debian's source lists")
execute_process(COMMAND apt-get ${aptOptions} -qq update RESULT_VARIABLE aptUpdateResult)
if(NOT aptUpdateResult EQUAL 0)
    message(WARNING "apt-get update failed: libraries already built are reused, others cannot be fetched")
endif()

# The versions of a source package that the lists offer, newest first.
function(source_versions package outVar)
    execute_process(COMMAND apt-cache ${aptOptions} showsrc --only-source ${package}
                    OUTPUT_VARIABLE text ERROR_QUIET)
    string(REGEX MATCHALL "\nVersion: [^\n]+" lines "\n${text}")
    set(versions "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\nVersion: " "" version "${line}")
        list(APPEND versions "${version}")
    endforeach()
    list(REMOVE_DUPLICATES versions)

    # Newest first, in Debian's order of versions.
    set(sorted "")
    foreach(version IN LISTS versions)
        set(position 0)
        foreach(other IN LISTS sorted)
            execute_process(COMMAND dpkg --compare-versions "${version}" gt "${other}" RESULT_VARIABLE newer)
            if(newer EQUAL 0)
                break()
            endif()
            math(EXPR position "${position} + 1")
        endforeach()
        list(INSERT sorted ${position} "${version}")
    endforeach()
    set(${outVar} "${sorted}" PARENT_SCOPE)
endfunction()

# Unpacks the newest version of the source package that the archive delivers (a mirror may list
# a version before it carries its files) into <work>/src, with Debian's patches applied. Sets
# <outDir> to the unpacked tree and <outVersion> to its version.
function(fetch_source package versions outDir outVersion)
    set(sourceRoot "${work}/src/${package}")
    foreach(version IN LISTS versions)
        file(REMOVE_RECURSE "${sourceRoot}")
        file(MAKE_DIRECTORY "${sourceRoot}")
        message(STATUS "Windows dependencies: fetching ${package} ${version}")
        execute_process(COMMAND apt-get ${aptOptions} -qq source "${package}=${version}"
                        WORKING_DIRECTORY "${sourceRoot}" RESULT_VARIABLE result)
        if(result EQUAL 0)
            file(GLOB trees LIST_DIRECTORIES true "${sourceRoot}/*")
            foreach(tree IN LISTS trees)
                if(IS_DIRECTORY "${tree}")
                    set(${outDir} "${tree}" PARENT_SCOPE)
                    set(${outVersion} "${version}" PARENT_SCOPE)
                    return()
                endif()
            endforeach()
        endif()
    endforeach()
    message(FATAL_ERROR "Could not fetch the source package ${package} (versions tried: ${versions})")
endfunction()

#--------------------------------------------------------------------------------------------------
# Shared build settings

set(cmakeCrossArgs
    -G Ninja
    "-DCMAKE_TOOLCHAIN_FILE=${toolchain}"
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_INSTALL_PREFIX=${prefix}"
    -DBUILD_SHARED_LIBS=OFF
    -DBUILD_TESTING=OFF
    -Wno-dev)

function(cmake_build_and_install source build)
    run(${CMAKE_COMMAND} -S "${source}" -B "${build}" ${cmakeCrossArgs} ${ARGN})
    run(${CMAKE_COMMAND} --build "${build}" --parallel ${jobs})
    run(${CMAKE_COMMAND} --install "${build}")
endfunction()

#--------------------------------------------------------------------------------------------------
# Recipes: one function per library, given its unpacked source tree, a build folder and the
# Debian version of the sources.

function(recipe_libpng source build)
    cmake_build_and_install("${source}" "${build}"
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
        -DSKIP_INSTALL_FILES=ON -DZLIB_USE_STATIC_LIBS=ON)
endfunction()

# The decoder JUCE uses is the plain C one (its SIMD parts need the nasm assembler, and JUCE
# decodes nothing but the odd image); JUCE's loader also includes libjpeg's internal header.
function(recipe_libjpeg_turbo source build)
    cmake_build_and_install("${source}" "${build}"
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF
        -DCMAKE_INSTALL_DEFAULT_LIBDIR=lib)
    file(COPY "${source}/jpegint.h" DESTINATION "${prefix}/include")
endfunction()

# Single precision, static, with the SSE2, AVX and AVX2 codelets chosen when the program runs.
# FFTW's own CMake build compiles the whole library for the newest instruction set it enables, so
# this is the autotools build, as Debian's. Windows has no aligned malloc that FFTW's configure
# knows: FFTW aligns its buffers itself.
function(recipe_fftw3 source build)
    file(MAKE_DIRECTORY "${build}")
    run(${CMAKE_COMMAND} -E env
        "CFLAGS=-O2 -Wa,-muse-unaligned-vector-move"
        "${source}/configure" --host=x86_64-w64-mingw32 "--prefix=${prefix}"
        CC=x86_64-w64-mingw32-gcc-posix
        --enable-float --enable-sse2 --enable-avx --enable-avx2
        --enable-static --disable-shared --disable-fortran --disable-doc --disable-dependency-tracking
        --with-our-malloc
        WORKING_DIRECTORY "${build}")
    # The library's own folders, then the library: FFTW's tests, tools and benchmark programs are
    # not needed.
    foreach(folder support kernel simd-support dft rdft reodft api)
        run(make -C "${build}/${folder}" -j${jobs})
    endforeach()
    run(make -C "${build}" -j${jobs} libfftw3f.la)
    run(make -C "${build}" install-libLTLIBRARIES install-pkgconfigDATA)
    run(make -C "${build}/api" install-includeHEADERS)
endfunction()

# Highway installs no CMake package of its own: the prefix gets one with the target the project
# links (hwy::hwy, static).
function(recipe_highway source build)
    cmake_build_and_install("${source}" "${build}"
        -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF
        -DHWY_ENABLE_INSTALL=ON -DHWY_WARNINGS_ARE_ERRORS=OFF)
    file(WRITE "${prefix}/lib/cmake/hwy/hwy-config.cmake"
"get_filename_component(_hwyPrefix \"\${CMAKE_CURRENT_LIST_DIR}/../../..\" ABSOLUTE)
if(NOT TARGET hwy::hwy)
    add_library(hwy::hwy STATIC IMPORTED)
    set_target_properties(hwy::hwy PROPERTIES
        IMPORTED_LOCATION \"\${_hwyPrefix}/lib/libhwy.a\"
        INTERFACE_INCLUDE_DIRECTORIES \"\${_hwyPrefix}/include\"
        INTERFACE_COMPILE_DEFINITIONS HWY_STATIC_DEFINE)
endif()
unset(_hwyPrefix)
")
endfunction()

function(recipe_googletest source build)
    cmake_build_and_install("${source}" "${build}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)
endfunction()

# The library's version comes from git, which an unpacked source package lacks: Debian's rules
# give it the upstream version, as here.
function(recipe_benchmark source build debianVersion)
    string(REGEX REPLACE "^([0-9]+:)?([^-]+)(-.*)?$" "\\2" upstreamVersion "${debianVersion}")
    cmake_build_and_install("${source}" "${build}" "-DGIT_VERSION=${upstreamVersion}"
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF
        -DBENCHMARK_INSTALL_DOCS=OFF -DBENCHMARK_ENABLE_LTO=OFF)
endfunction()

#--------------------------------------------------------------------------------------------------

# build_library(<source package> <recipe> [<installed source folder> <binary package>])
# Builds the library unless the prefix holds it from the same Debian version and recipe. With the
# last two arguments the sources come from a Debian binary package that installs them (the
# googletest package's /usr/src copy) rather than from the source package.
function(build_library package recipe)
    if(ARGC GREATER 2)
        set(sourceDir "${ARGV2}")
        execute_process(COMMAND dpkg-query -W -f=\${Version} ${ARGV3} OUTPUT_VARIABLE newest)
    else()
        source_versions(${package} versions)
        list(GET versions 0 newest)
    endif()

    if(newest STREQUAL "")
        message(FATAL_ERROR "Debian offers no source of ${package}")
    endif()

    # What the stamp vouches for: the version the archive offered (the one fetched, or an older
    # one where the mirror lacked its files), and the recipe.
    recipe_key(${recipe} recipeKey)
    set(wanted "offered ${newest} recipe ${recipeKey}")
    set(stamp "${prefix}/stamps/${package}")

    if(EXISTS "${stamp}")
        file(READ "${stamp}" built)
        string(REGEX REPLACE "\n.*" "" builtKey "${built}")
        string(REGEX REPLACE ".*\nbuilt ([^\n]*).*" "\\1" builtVersion "${built}")
        if(builtKey STREQUAL wanted)
            message(STATUS "Windows dependencies: ${package} ${builtVersion} is built (${prefix})")
            return()
        endif()
    endif()

    if(ARGC GREATER 2)
        set(version "${newest}")
    else()
        fetch_source(${package} "${versions}" sourceDir version)
    endif()

    message(STATUS "Windows dependencies: building ${package} ${version}")
    set(build "${work}/build/${package}")
    file(REMOVE_RECURSE "${build}")
    cmake_language(CALL recipe_${recipe} "${sourceDir}" "${build}" "${version}")
    file(WRITE "${stamp}" "${wanted}\nbuilt ${version}\n")
endfunction()

build_library(libpng1.6 libpng)
build_library(libjpeg-turbo libjpeg_turbo)
build_library(fftw3 fftw3)
build_library(highway highway)
build_library(googletest googletest /usr/src/googletest googletest)
build_library(benchmark benchmark)

message(STATUS "Windows dependencies: all in ${prefix}")
