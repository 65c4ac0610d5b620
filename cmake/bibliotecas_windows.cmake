# The libraries of the Windows build, under the same target names the Linux build gets from its packages,
# so that no other CMakeLists.txt needs a branch of its own. Included from cmake/sistema.cmake when
# cross-building with cmake/mingw-w64.cmake.

list(GET CMAKE_FIND_ROOT_PATH 0 sysroot_mingw)

# Windows 10 is the floor (WebView2's own); Asio reads it to choose its socket calls. No min/max macros.
add_compile_definitions(_WIN32_WINNT=0x0A00 UNICODE _UNICODE NOMINMAX)

# Header-only packages (nlohmann/json, Asio) live in /usr/include, which must not be on the MinGW include
# path (it holds the build machine's C library headers): a folder of links to just them stands in.
set(cabeceras_compartidas "${CMAKE_BINARY_DIR}/cabeceras-compartidas")
file(MAKE_DIRECTORY "${cabeceras_compartidas}")
foreach(entrada nlohmann asio asio.hpp)
  if(NOT EXISTS "/usr/include/${entrada}")
    message(FATAL_ERROR "/usr/include/${entrada} is missing (run scripts/setup)")
  endif()
  file(CREATE_LINK "/usr/include/${entrada}" "${cabeceras_compartidas}/${entrada}" SYMBOLIC)
endforeach()
# Every target sees them, as every Linux target sees /usr/include.
include_directories(SYSTEM "${cabeceras_compartidas}")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${cabeceras_compartidas}")

# Asio's Windows sockets: every program that links the async runtime needs them.
link_libraries(ws2_32 mswsock)

# libgcrypt and zlib as static archives: nothing beside the .exe but what we ship.
function(brevantix_biblioteca_estatica objetivo archivo)
  if(NOT EXISTS "${sysroot_mingw}/lib/${archivo}")
    message(FATAL_ERROR "${sysroot_mingw}/lib/${archivo} is missing (run scripts/setup)")
  endif()
  add_library(${objetivo} STATIC IMPORTED GLOBAL)
  set_target_properties(${objetivo} PROPERTIES IMPORTED_LOCATION "${sysroot_mingw}/lib/${archivo}"
                                               INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
brevantix_biblioteca_estatica(PkgConfig::GPG_ERROR libgpg-error.a ws2_32)
brevantix_biblioteca_estatica(PkgConfig::GCRYPT libgcrypt.a PkgConfig::GPG_ERROR ws2_32)
brevantix_biblioteca_estatica(PkgConfig::ZLIB_PC libz.a)

# The test programs run under Wine only inside scripts/entorno-de-prueba, in its private prefix: their test
# lists are read when ctest runs, not when they are built.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# GoogleTest and GMock built for MinGW from Debian's sources; find_package(GTest) in tests/ gets them.
if(BREVANTIX_PRUEBAS)
  include(FetchContent)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  FetchContent_Declare(GTest SOURCE_DIR /usr/src/googletest OVERRIDE_FIND_PACKAGE)
  FetchContent_MakeAvailable(GTest)
  foreach(parte gtest gtest_main gmock gmock_main)
    # Warnings of a library we do not own are not ours to read.
    target_compile_options(${parte} PRIVATE -w)
  endforeach()
endif()
