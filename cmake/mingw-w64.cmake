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
# GCC cannot keep the stack 32-byte aligned on 64-bit Windows (GCC bug 54412), so an aligned AVX
# spill there may fault: the assembler makes every vector move an unaligned one, which is as fast
# on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Tests and tools built here run under Wine, through tests/windows/wine.sh: in the prefix that the
# CTest fixture made (ZELVIK_WINE_PREFIX), else in a throwaway one of their own.
find_program(ZELVIK_WINE wine)
if(ZELVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine.sh)
endif()
