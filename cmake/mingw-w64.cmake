# Cross-build for 64-bit Windows with Debian's MinGW-w64 (GCC 12, POSIX threads, for std::thread and Asio).
# The runtime (libgcc, libstdc++, winpthread) is linked statically: the .exe needs no DLL of the compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplete x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplete}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplete}-g++-posix)
set(CMAKE_RC_COMPILER ${triplete}-windres)
set(CMAKE_AR ${triplete}-gcc-ar-posix)
set(CMAKE_RANLIB ${triplete}-gcc-ranlib-posix)

# Only the MinGW sysroot: /usr/include and /usr/lib hold the build machine's headers and libraries.
set(CMAKE_FIND_ROOT_PATH /usr/${triplete})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes the archive of every library that has one (libgcc, libstdc++, winpthread, libgcrypt, ...);
# the system DLLs have only import libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# GCC 12's std::type_info::operator== would otherwise be defined twice in every static link (see the header).
set(CMAKE_CXX_FLAGS_INIT "-include ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-typeinfo.hpp")

# CTest runs the test programs through Wine (scripts/entorno-de-prueba gives it a private prefix).
find_program(BREVANTIX_WINE wine)
if(BREVANTIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${BREVANTIX_WINE}")
endif()
