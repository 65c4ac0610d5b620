# Only the system folders of src/plataforma (posix, linux, gtk, windows, webview2) may include an operating-system
# header: everything else includes the C++ standard library, the portable libraries of the build, and our own
# headers (in quotes).
cmake_minimum_required(VERSION 3.25)
get_filename_component(raiz "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

set(estandar
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
  climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map mdspan memory memory_resource mutex new numbers numeric optional ostream
  print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  spanstream sstream stack stacktrace stdexcept stop_token streambuf string string_view syncstream system_error
  thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version)
# Portable libraries, the same on every system.
set(bibliotecas gcrypt.h gpg-error.h zlib.h asio.hpp)
set(prefijos "nlohmann/" "asio/")

file(GLOB_RECURSE fuentes "${raiz}/src/*.cpp" "${raiz}/src/*.hpp" "${raiz}/config/*.cpp" "${raiz}/config/*.hpp"
     "${raiz}/config/*.in")
set(faltas "")
foreach(fuente IN LISTS fuentes)
  file(RELATIVE_PATH relativa "${raiz}" "${fuente}")
  if(relativa MATCHES "^src/plataforma/(posix|linux|gtk|windows|webview2)/")
    continue()
  endif()
  file(STRINGS "${fuente}" lineas REGEX "^[ \t]*#[ \t]*include[ \t]*<")
  foreach(linea IN LISTS lineas)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" cabecera "${linea}")
    set(permitida FALSE)
    if(cabecera IN_LIST estandar OR cabecera IN_LIST bibliotecas)
      set(permitida TRUE)
    endif()
    foreach(p IN LISTS prefijos)
      string(FIND "${cabecera}" "${p}" donde)
      if(donde EQUAL 0)
        set(permitida TRUE)
      endif()
    endforeach()
    if(NOT permitida)
      string(APPEND faltas "\n  ${relativa}: <${cabecera}>")
    endif()
  endforeach()
endforeach()
if(faltas)
  message(FATAL_ERROR "system headers outside the system folders of src/plataforma:${faltas}")
endif()
message(STATUS "portable sources include no system header")
