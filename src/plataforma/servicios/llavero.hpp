#pragma once
// The system's credential store: one secret per (service, account).

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace brevantix {

enum class TipoDeFalloDelLlavero {
  almacen,           // "Platform secure storage failure: " + detail
  sin_acceso,        // "Couldn't access platform secure storage: " + detail
  demasiado_largo,   // "Attribute '<name>' is longer than platform limit of <n> chars"
  sin_entrada,       // nothing stored under that entry
  datos_inservibles  // what is stored cannot be read as text
};

struct FalloDelLlavero {
  TipoDeFalloDelLlavero tipo;
  std::string descripcion;
};

template <class T>
using ResultadoDelLlavero = std::expected<T, FalloDelLlavero>;

// The failures with their descriptions, worded alike on every platform; `detalle` is the platform's own.
FalloDelLlavero fallo_del_almacen(std::string_view detalle);
FalloDelLlavero fallo_sin_acceso(std::string_view detalle);
FalloDelLlavero fallo_sin_entrada();
FalloDelLlavero fallo_datos_inservibles();
FalloDelLlavero fallo_demasiado_largo();

// The largest secret any store takes, measured as UTF-16 (the Windows store's unit), so that every build
// refuses the same secrets.
inline constexpr std::size_t limite_del_secreto_en_bytes_utf16 = 2560;

// Bytes the UTF-8 text takes once encoded as UTF-16.
std::size_t bytes_en_utf16(std::string_view utf8);

class EntradaDelLlavero {
 public:
  virtual ~EntradaDelLlavero() = default;
  // Replaces any earlier secret. A secret over the limit is refused here, before the store is asked, and
  // the earlier secret stays as it was.
  ResultadoDelLlavero<void> fijar(std::string_view secreto);
  virtual ResultadoDelLlavero<std::string> leer() = 0;
  virtual ResultadoDelLlavero<void> borrar() = 0;

 private:
  // The store's own write, reached only through `fijar`.
  virtual ResultadoDelLlavero<void> escribir(std::string_view secreto) = 0;
};

class Llavero {
 public:
  virtual ~Llavero() = default;
  virtual ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view servicio,
                                                                        std::string_view cuenta) = 0;
};

// Overwrites the text's whole buffer with zeros and empties it: for copies of a secret we are done with.
void borrar_en_memoria(std::string& texto) noexcept;

// Wipes the text when the scope ends.
class BorradoAlSalir {
 public:
  explicit BorradoAlSalir(std::string& texto) : texto_(texto) {}
  BorradoAlSalir(const BorradoAlSalir&) = delete;
  BorradoAlSalir& operator=(const BorradoAlSalir&) = delete;
  ~BorradoAlSalir() { borrar_en_memoria(texto_); }

 private:
  std::string& texto_;
};

}  // namespace brevantix
