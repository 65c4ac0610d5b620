// The bridge's request framing and its byte arrays. A page's text goes through the framing; a byte array
// goes both ways the page may send it — as bytes beside the JSON (a binary string) and as the same array
// inside the JSON — and both must give the command the same arguments or the same failure.
//
// Input: the first byte picks the command; up to the first 0x00 is the text of the `nombre` member (or,
// for the other commands, the whole arguments object); the rest is the byte array.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/argumentos.hpp"
#include "main/comandos.hpp"
#include "plataforma/shell/puente/trama.hpp"

namespace {

using namespace brevantix;

[[noreturn]] void fallar(const char* que, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "%s\n  first:  <%.*s>\n  second: <%.*s>\n", que, static_cast<int>(a.size()), a.data(),
               static_cast<int>(b.size()), b.data());
  std::abort();
}

// One character U+0000..U+00FF per byte, in UTF-8: what the isolated script makes of a Uint8Array.
std::string como_texto_binario(const std::vector<std::uint8_t>& bytes) {
  std::string t;
  for (auto b : bytes) {
    if (b < 0x80) {
      t += static_cast<char>(b);
    } else {
      t += static_cast<char>(0xC0 | (b >> 6));
      t += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return t;
}

std::string describir(const Resultado<Argumentos>& r) {
  if (!r) return "failure: " + r.error();
  std::string t = "values:";
  for (const auto& v : *r) {
    if (const auto* s = std::get_if<std::string>(&v)) t += " s<" + *s + ">";
    if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&v)) t += " b" + std::to_string(b->size());
  }
  return t;
}

void bytes_en_ambos_sentidos(const Comando& c, std::string_view texto, const std::vector<std::uint8_t>& bytes) {
  const std::string binario = como_texto_binario(bytes);
  const auto leidos = bytes_de_texto_binario(binario);
  if (!leidos || *leidos != bytes) fallar("binary string does not give its bytes back", binario, "");

  // The arguments object with the array beside it (`[]` in its place) and inside it.
  const std::string nombre = JsonOrdenado(std::string(texto)).dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace);
  std::string en_linea = "{\"nombre\":" + nombre + ",\"contenido\":[";
  for (std::size_t i = 0; i < bytes.size(); ++i) en_linea += (i ? "," : "") + std::to_string(bytes[i]);
  en_linea += "]}";
  const std::string aparte = "{\"nombre\":" + nombre + ",\"contenido\":[]}";

  const auto a = extraer_argumentos(c, aparte, {Adjunto{"contenido", bytes}});
  const auto b = extraer_argumentos(c, en_linea);
  if (a != b) fallar("bytes beside and inside the JSON differ", describir(a), describir(b));
  // What the other readers get: the array written back into the text.
  const std::string devuelto = con_adjuntos_en_linea(aparte, {Adjunto{"contenido", bytes}});
  if (extraer_argumentos(c, devuelto) != b) fallar("bytes written back differ", devuelto, en_linea);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const std::string_view todo(reinterpret_cast<const char*>(datos), largo);

  // The framing, on the whole input as a page's message text.
  if (const auto peticion = partir_peticion(todo)) {
    if (peticion->origen.size() + peticion->argumentos.size() >= largo) fallar("framing grew the message", todo, "");
  }
  (void)bytes_de_texto_binario(todo);

  const auto comandos = comandos_del_programa();
  const Comando& c = comandos[datos[0] % comandos.size()];
  const std::string_view resto = todo.substr(1);
  const auto corte = resto.find('\0');
  const std::string_view texto = resto.substr(0, corte);
  const std::string_view cola = corte == std::string_view::npos ? std::string_view() : resto.substr(corte + 1);
  const std::vector<std::uint8_t> bytes(cola.begin(), cola.end());
  if (c.nombre == "guardar_en_descargas") {
    bytes_en_ambos_sentidos(c, texto, bytes);
  } else {
    // Any other command with an attachment that is not its byte array: judged as if it had come as JSON.
    const auto a = extraer_argumentos(c, texto, {Adjunto{"contenido", bytes}});
    const auto b = extraer_argumentos(c, con_adjuntos_en_linea(texto, {Adjunto{"contenido", bytes}}));
    if (a != b) fallar("an attachment outside the command's arrays differs", describir(a), describir(b));
  }
  return 0;
}
