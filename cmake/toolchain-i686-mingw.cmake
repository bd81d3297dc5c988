# Cross build for 32-bit Windows with the mingw-w64 compilers of the posix thread model (the
# standard library's threads and mutexes need it). Programs built here run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TZR_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TZR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TZR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TZR_MINGW_PREFIX}-windres)

# Libraries and packages come from the cross sysroot only; programs (Wine, binutils) from the
# host.
set(CMAKE_FIND_ROOT_PATH /usr/${TZR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest starts every test program through Wine.
find_program(TZR_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TZR_WINE})
