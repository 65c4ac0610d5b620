// Included before anything else in every C++ file of the Windows build (cmake/mingw-w64.cmake).
// In C++23 GCC 12 defines std::type_info::operator== inline in <typeinfo>, while MinGW's static libstdc++
// keeps its own out-of-line copy: each object that compares types (std::function, std::any, shared_ptr)
// then carries a second definition and the static link fails. Always inlined, the header's copy emits no
// symbol and the library's is the only one (later GCCs mark it so themselves).
#pragma once
#if defined(__MINGW32__) && __cplusplus > 202002L && !defined(_GLIBCXX23_CONSTEXPR)
#define _GLIBCXX23_CONSTEXPR __attribute__((__always_inline__)) constexpr
#include <typeinfo>
#undef _GLIBCXX23_CONSTEXPR
#define _GLIBCXX23_CONSTEXPR constexpr
#endif
