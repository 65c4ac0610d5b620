#pragma once
// The URL parser as it was before its quick reader and our own Unicode, built from the history beside the
// current one (bench/CMakeLists.txt), so that one run measures both. Its names avoid the program's namespace,
// which that build renames.

#include <string_view>

namespace url_anterior {

struct Base;
// nullptr when `texto` is no URL; the base lives as long as the program.
const Base* leer_base(std::string_view texto);
bool analizar(std::string_view entrada, const Base* base);

}  // namespace url_anterior
