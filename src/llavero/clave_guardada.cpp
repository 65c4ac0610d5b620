#include "llavero/clave_guardada.hpp"

#include <array>

#include "plataforma/comun/json_estricto.hpp"
#include "plataforma/servicios/llavero.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 2> campos = {"email", "clave"};

// The parsed or built document holds copies of the password: wipe them before it is freed.
template <class J>
void borrar_textos(J& valor) {
  if (valor.is_string()) {
    borrar_en_memoria(valor.template get_ref<std::string&>());
  } else if (valor.is_structured()) {
    for (auto& v : valor) borrar_textos(v);
  }
}

template <class J>
struct DocumentoQueSeBorra {
  J valor;
  ~DocumentoQueSeBorra() { borrar_textos(valor); }
};

}  // namespace

Resultado<std::string> forma_guardada(const ClaveGuardada& clave) {
  DocumentoQueSeBorra<JsonOrdenado> doc;
  doc.valor["email"] = clave.email;
  doc.valor["clave"] = clave.clave;
  try {
    return doc.valor.dump();
  } catch (const JsonOrdenado::exception& e) {
    return fallo(e.what());
  }
}

std::optional<ClaveGuardada> leer_forma_guardada(std::string_view texto) {
  auto analizado = analizar_json(texto);
  if (!analizado) return std::nullopt;
  DocumentoQueSeBorra<Json> doc{std::move(*analizado).soltar()};
  auto miembros = leer_registro(*analizado, doc.valor, campos);
  if (!miembros) return std::nullopt;
  auto email = leer_texto(*(*miembros)[0]);
  auto clave = leer_texto(*(*miembros)[1]);
  if (!email || !clave) return std::nullopt;
  BorradoAlSalir borrar_clave(*clave);
  return ClaveGuardada{*email, *clave};
}

}  // namespace brevantix
