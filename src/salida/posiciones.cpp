#include "salida/posiciones.hpp"

#include "salida/tamanos.hpp"

namespace brevantix {
namespace {

// Two's complement 32-bit arithmetic, as on the virtual desktop's coordinates.
std::int32_t i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::int32_t mas(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t menos(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::unexpected<std::string> no_se_pudo_medir(const std::string& texto) {
  return fallo("No se pudo medir la salida: " + texto);
}

}  // namespace

std::optional<Monitor> monitor_de_destino(Sitio sitio, const std::optional<Monitor>& actual,
                                          const std::vector<Monitor>& lista) {
  if (sitio != Sitio::monitor_secundario) return actual;
  if (!actual) {
    if (lista.empty()) return std::nullopt;
    return lista.front();
  }
  for (const auto& m : lista) {
    if (m.posicion.x != actual->posicion.x || m.posicion.y != actual->posicion.y) return m;
  }
  return actual;
}

PosicionFisica posicion_en_sitio(Sitio sitio, const Monitor& m, TamanoFisico v) {
  const std::int32_t X = m.posicion.x, Y = m.posicion.y;
  const std::int32_t libre_x = menos(i32(m.tamano.ancho), i32(v.ancho));
  const std::int32_t libre_y = menos(i32(m.tamano.alto), i32(v.alto));
  const std::int32_t izquierda = mas(X, MARGEN);
  const std::int32_t derecha = menos(mas(X, libre_x), MARGEN);
  const std::int32_t arriba = mas(Y, MARGEN);
  const std::int32_t abajo = menos(mas(Y, libre_y), MARGEN);
  switch (sitio) {
    case Sitio::abajo_izquierda:
      return {izquierda, abajo};
    case Sitio::abajo_derecha:
      return {derecha, abajo};
    case Sitio::arriba_izquierda:
      return {izquierda, arriba};
    case Sitio::arriba_derecha:
      return {derecha, arriba};
    case Sitio::centro:
    case Sitio::monitor_secundario:
      break;
  }
  // C++ division truncates toward zero, which is the halving wanted for negative room too.
  return {mas(X, libre_x / 2), mas(Y, libre_y / 2)};
}

Resultado<TamanoFisico> colocar_en_sitio(Shell& shell, Ventana& ventana, Sitio sitio) {
  auto antes = ventana.tamano_interior();
  if (!antes) return no_se_pudo_medir(antes.error());
  const auto monitores = shell.monitores().value_or(std::vector<Monitor>{});
  std::optional<Monitor> actual;
  if (auto m = ventana.monitor_actual(); m) actual = *m;
  const auto destino = monitor_de_destino(sitio, actual, monitores);
  if (!destino) return fallo("No se encontró el monitor.");

  if (auto movida = ventana.fijar_posicion(posicion_en_sitio(sitio, *destino, *antes)); !movida) {
    return fallo("No se pudo mover la salida: " + movida.error());
  }

  // A monitor with another scale factor resizes the window with it; the capture size must not change.
  auto despues = ventana.tamano_interior();
  if (!despues) return no_se_pudo_medir(despues.error());
  if (*despues != *antes) {
    const double escala = ventana.escala().value_or(1.0);
    if (auto fijado = fijar_tamano(ventana, *antes, escala); !fijado) return fallo(fijado.error());
  }

  auto final = ventana.tamano_interior();
  if (!final) return no_se_pudo_medir(final.error());
  return *final;
}

}  // namespace brevantix
