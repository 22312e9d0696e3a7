# CMake toolchain file: cross-builds for 64-bit Windows with Debian's mingw-w64 (package
# gcc-mingw-w64-x86-64-win32 and friends), against the libraries that
# scripts/build-windows-deps.sh builds into its cache.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DDEMO_WINDOWS_DEPS=/path/to/mingw64-deps-KEY
#
# DEMO_WINDOWS_DEPS (cache variable or environment variable) is the last line that
# scripts/build-windows-deps.sh prints: it builds the libraries, or finds them cached (about a
# second), installing what it needs first. scripts/build-windows.sh does all of it. A configure
# never installs or builds anything itself: without the prefix it stops and says so.
#
# The programs link libgcc and libstdc++ statically and use the win32 thread model, so beside
# the .exe only the libraries' own DLLs are needed (the deps prefix's bin/: libSDL-1-2-0.dll,
# libSDL_mixer-1-2-0.dll, libvorbisfile-3.dll, libvorbis-0.dll, libogg-0.dll, libspeexdsp-1.dll
# and, for PNG writing, libpng16-16.dll and zlib1.dll); everything else they import is part of
# Windows.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DEMO_MINGW_HOST x86_64-w64-mingw32)

# The compilers by their full names: the win32 thread model whatever the alternatives say
# (the posix one would need libwinpthread-1.dll).
set(CMAKE_C_COMPILER ${DEMO_MINGW_HOST}-gcc-win32)
set(CMAKE_CXX_COMPILER ${DEMO_MINGW_HOST}-g++-win32)
set(CMAKE_RC_COMPILER ${DEMO_MINGW_HOST}-windres)

if(NOT DEMO_WINDOWS_DEPS AND DEFINED ENV{DEMO_WINDOWS_DEPS})
  set(DEMO_WINDOWS_DEPS "$ENV{DEMO_WINDOWS_DEPS}")
endif()
if(NOT DEMO_WINDOWS_DEPS)
  message(FATAL_ERROR "No Windows libraries: run bash scripts/build-windows-deps.sh and pass the "
                      "folder it prints last as -DDEMO_WINDOWS_DEPS=..., or build with "
                      "bash scripts/build-windows.sh, which does both")
endif()
if(NOT EXISTS "${DEMO_WINDOWS_DEPS}/VERSIONS")
  message(FATAL_ERROR "DEMO_WINDOWS_DEPS=${DEMO_WINDOWS_DEPS} is no complete deps prefix")
endif()
set(DEMO_WINDOWS_DEPS "${DEMO_WINDOWS_DEPS}" CACHE PATH "Windows libraries (build-windows-deps.sh)")
# try_compile projects load this file again: the prefix is passed on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEMO_WINDOWS_DEPS)
set(ENV{DEMO_WINDOWS_DEPS} "${DEMO_WINDOWS_DEPS}")

# Headers, libraries and packages only from the prefix and the cross compiler's own folder;
# programs (pkg-config, windres, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH "${DEMO_WINDOWS_DEPS}" /usr/${DEMO_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config (FindPkgConfig) sees the same places, never the Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${DEMO_WINDOWS_DEPS}/lib/pkgconfig:/usr/${DEMO_MINGW_HOST}/lib/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
# #include <SDL/SDL_mixer.h>, <png.h>, <stb/stb_image.h> as on Linux, where /usr/include holds them.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${DEMO_WINDOWS_DEPS}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${DEMO_WINDOWS_DEPS}/include")

# No runtime DLLs of the compiler's own to ship; no time stamp in the binaries (reproducible).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# ctest and add_custom_command run the .exe files under wine.
find_program(DEMO_WINE NAMES wine)
if(DEMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${DEMO_WINE}")
endif()
