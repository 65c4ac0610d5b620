// Arbitrary bytes through the strict record reader, as each of our records meets it: atajos.json,
// salida.json, the keyring entry, and a command's arguments. The first byte picks the record (and the
// command); the rest is the text. Whatever reads must write back to text that reads the same.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "atajos/almacen.hpp"
#include "llavero/clave_guardada.hpp"
#include "main/argumentos.hpp"
#include "main/comandos.hpp"
#include "salida/recordado.hpp"

namespace {

using namespace brevantix;

[[noreturn]] void fallar(const char* que, std::string_view texto) {
  std::fprintf(stderr, "%s\n  text: <%.*s>\n", que, static_cast<int>(texto.size()), texto.data());
  std::abort();
}

void configuracion(std::string_view texto) {
  const auto leida = leer_configuracion(texto);
  if (!leida) return;
  const std::string escrita = escribir_configuracion(*leida);
  if (leer_configuracion(escrita) != leida) fallar("atajos.json does not read back", escrita);
}

void recordado(std::string_view texto) {
  const Recordado leido = analizar_recordado(texto);
  const std::string escrito = texto_de_recordado(leido);
  const Recordado otra_vez = analizar_recordado(escrito);
  if (otra_vez.sitio != leido.sitio || otra_vez.al_fondo != leido.al_fondo) fallar("salida.json does not read back", escrito);
}

void clave(std::string_view texto) {
  const auto leida = leer_forma_guardada(texto);
  if (!leida) return;
  const auto escrita = forma_guardada(*leida);
  if (!escrita) return;  // text that is not UTF-8 cannot be stored
  const auto otra_vez = leer_forma_guardada(*escrita);
  if (!otra_vez || otra_vez->email != leida->email || otra_vez->clave != leida->clave) {
    fallar("keyring entry does not read back", *escrita);
  }
}

void argumentos(unsigned cual, std::string_view texto) {
  const auto comandos = comandos_del_programa();
  const Comando& c = comandos[cual % comandos.size()];
  (void)extraer_argumentos(c, texto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const unsigned selector = datos[0];
  const std::string_view texto(reinterpret_cast<const char*>(datos + 1), largo - 1);
  switch (selector % 4) {
    case 0:
      configuracion(texto);
      break;
    case 1:
      recordado(texto);
      break;
    case 2:
      clave(texto);
      break;
    default:
      argumentos(selector / 4, texto);
      break;
  }
  return 0;
}
