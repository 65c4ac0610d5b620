#include "atajos/bitacora.hpp"

#include <cstdio>
#include <filesystem>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/directorios.hpp"

namespace brevantix {
namespace {

void a_la_salida_estandar(std::string_view linea) {
  std::fwrite(linea.data(), 1, linea.size(), stdout);
  std::fflush(stdout);
}

// The length of the valid UTF-8 sequence at the start of `s` and its code point; 0 when there is none.
std::size_t secuencia_utf8(std::string_view s, char32_t& punto) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  std::size_t largo = 0;
  char32_t minimo = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    largo = 2, punto = c & 0x1F, minimo = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    largo = 3, punto = c & 0x0F, minimo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    largo = 4, punto = c & 0x07, minimo = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < largo) return 0;
  for (std::size_t i = 1; i < largo; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    punto = (punto << 6) | (b(i) & 0x3F);
  }
  if (punto < minimo || punto > 0x10FFFF || (punto >= 0xD800 && punto <= 0xDFFF)) return 0;
  return largo;
}

void escape(std::string& salida, const char* formato, unsigned valor) {
  char texto[8];
  std::snprintf(texto, sizeof texto, formato, valor);
  salida += texto;
}

}  // namespace

std::string sin_controles(std::string_view mensaje) {
  std::string salida;
  salida.reserve(mensaje.size());
  for (std::size_t i = 0; i < mensaje.size();) {
    const auto c = static_cast<unsigned char>(mensaje[i]);
    if (c < 0x80) {
      switch (c) {
        case '\b': salida += "\\b"; break;
        case '\t': salida += "\\t"; break;
        case '\n': salida += "\\n"; break;
        case '\f': salida += "\\f"; break;
        case '\r': salida += "\\r"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            escape(salida, "\\u%04x", c);
          } else {
            salida += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    char32_t punto = 0;
    if (const std::size_t largo = secuencia_utf8(mensaje.substr(i), punto)) {
      if (punto <= 0x9F) {
        escape(salida, "\\u%04x", static_cast<unsigned>(punto));
      } else {
        salida.append(mensaje.substr(i, largo));
      }
      i += largo;
      continue;
    }
    // Not UTF-8: kept as it is, but for the bytes an eight-bit terminal takes as controls.
    if (c <= 0x9F) {
      escape(salida, "\\x%02x", c);
    } else {
      salida += static_cast<char>(c);
    }
    ++i;
  }
  return salida;
}

Bitacora::Bitacora(Carpetas& carpetas, Reloj reloj, Espejo espejo)
    : carpetas_(carpetas), reloj_(std::move(reloj)), espejo_(espejo ? std::move(espejo) : a_la_salida_estandar) {}

std::string linea_de_bitacora(std::chrono::system_clock::time_point momento, std::string_view mensaje) {
  const auto desde_1970 = std::chrono::duration_cast<std::chrono::seconds>(momento.time_since_epoch()).count();
  const auto segundos = static_cast<unsigned long long>(desde_1970 < 0 ? 0 : desde_1970);
  const auto resto = segundos % 86400;
  char prefijo[64];
  std::snprintf(prefijo, sizeof prefijo, "[día %llu %02llu:%02llu:%02llu] ", segundos / 86400, resto / 3600,
                resto % 3600 / 60, resto % 60);
  return prefijo + sin_controles(mensaje) + "\n";
}

void Bitacora::anotar(std::string_view mensaje) const {
  const auto directorio = directorio_de_registros(carpetas_);
  if (!directorio) return;
  std::error_code ignorado;
  std::filesystem::create_directories(*directorio, ignorado);
  (void)anexar_a_archivo(*directorio / "atajos.log", linea_de_bitacora(reloj_(), mensaje));
  espejo_("[atajos] " + sin_controles(mensaje) + "\n");
}

}  // namespace brevantix
