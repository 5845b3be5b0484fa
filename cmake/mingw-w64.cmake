# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs on Debian with MinGW-w64 (64-bit, POSIX thread model, so that
# std::thread exists). The programs link libstdc++ and winpthreads statically and need no DLL
# beside the system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELVIK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELVIK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELVIK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELVIK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZELVIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests and tools built here run under Wine.
find_program(ZELVIK_WINE wine)
if(ZELVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELVIK_WINE})
endif()
