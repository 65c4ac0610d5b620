// Arbitrary bytes through the shortcut grammar and the typing rule. What parses writes back to text that
// parses to the same combination; blanks round the parts change neither the combination nor the rule's
// verdict, since the rule judges the parts the grammar registers.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "atajos/regla_de_tecleo.hpp"
#include "plataforma/combinaciones/combinaciones.hpp"

namespace {

using namespace brevantix;

[[noreturn]] void fallar(const char* que, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "%s\n  first:  <%.*s>\n  second: <%.*s>\n", que, static_cast<int>(a.size()), a.data(),
               static_cast<int>(b.size()), b.data());
  std::abort();
}

// The same parts with blanks round each one.
std::string con_blancos(std::string_view texto) {
  std::string t = " \t";
  for (char c : texto) t += c == '+' ? std::string(" \n+\r ") : std::string(1, c);
  return t + "\v ";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const bool rechazado = rechazado_por_tecleo(texto);
  const auto combinacion = interpretar_combinacion(texto);
  if (!combinacion) return 0;

  const std::string escrita = texto_de_combinacion(*combinacion);
  const auto otra_vez = interpretar_combinacion(escrita);
  if (!otra_vez || otra_vez->modificadores != combinacion->modificadores || otra_vez->tecla != combinacion->tecla) {
    fallar("the written form does not parse back", texto, escrita);
  }

  const std::string holgada = con_blancos(texto);
  const auto con_holgura = interpretar_combinacion(holgada);
  if (!con_holgura || con_holgura->modificadores != combinacion->modificadores || con_holgura->tecla != combinacion->tecla) {
    fallar("blanks round the parts change the combination", texto, holgada);
  }
  if (rechazado_por_tecleo(holgada) != rechazado) fallar("blanks round the parts change the typing rule", texto, holgada);
  return 0;
}
