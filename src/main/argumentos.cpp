#include "main/argumentos.hpp"

#if BREVANTIX_CON_SIMDJSON
#include <simdjson.h>
#endif

#include <algorithm>
#include <array>
#include <optional>

#include "plataforma/json_estricto.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 3> campos_de_atajo = {"atajo", "efectoId", "nombre"};

std::string falta_la_clave(const Comando& c, std::string_view clave) {
  return "command " + std::string(c.nombre) + " missing required key " + std::string(clave);
}

std::string variantes_de_sitio() {
  std::string t;
  for (auto n : nombres_de_sitio) t += (t.empty() ? "`" : ", `") + std::string(n) + "`";
  return t;
}

Resultado<Sitio> leer_sitio(std::string_view nombre) {
  if (auto s = sitio_por_nombre(nombre)) return *s;
  return fallo("unknown variant `" + std::string(nombre) + "`, expected one of " + variantes_de_sitio());
}

// ---- requests without byte arrays: one document, strict records ----

Resultado<ValorDeArgumento> leer_valor(const DocumentoJson& documento, TipoDeArgumento tipo, const Json& v) {
  switch (tipo) {
    case TipoDeArgumento::texto:
      return leer_texto(v);
    case TipoDeArgumento::booleano:
      return leer_booleano(v);
    case TipoDeArgumento::sitio: {
      auto texto = leer_texto(v);
      if (!texto) return fallo(texto.error());
      return leer_sitio(*texto);
    }
    case TipoDeArgumento::lista_de_atajos: {
      if (!v.is_array()) return fallo("invalid type: " + describir(v) + ", expected a sequence");
      std::vector<AtajoDeEfecto> lista;
      lista.reserve(v.size());
      for (const auto& elemento : v) {
        auto miembros = leer_registro(documento, elemento, campos_de_atajo);
        if (!miembros) return fallo(miembros.error());
        std::array<std::string, 3> textos;
        for (std::size_t i = 0; i < textos.size(); ++i) {
          auto t = leer_texto(*(*miembros)[i]);
          if (!t) return fallo(t.error());
          textos[i] = std::move(*t);
        }
        lista.push_back({std::move(textos[0]), std::move(textos[1]), std::move(textos[2])});
      }
      return lista;
    }
    case TipoDeArgumento::bytes:
      break;
  }
  return fallo("unsupported argument type");
}

Resultado<Argumentos> extraer_de_documento(const Comando& c, std::string_view texto) {
  // Text that is not one object reads as an empty one, so the first required key is reported missing.
  auto documento = analizar_json(texto);
  if (!documento || !documento->valor().is_object()) documento = analizar_json("{}");
  const Json& objeto = documento->valor();
  Argumentos valores;
  for (const auto& a : c.argumentos) {
    auto it = objeto.find(std::string(a.clave));
    if (it == objeto.end()) {
      return fallo(texto_de_argumento_invalido(a.clave, c.nombre, falta_la_clave(c, a.clave)));
    }
    auto valor = leer_valor(*documento, a.tipo, *it);
    if (!valor) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, valor.error()));
    valores.push_back(std::move(*valor));
  }
  return valores;
}

Adjunto* adjunto_de(std::vector<Adjunto>& adjuntos, std::string_view clave) {
  for (auto& a : adjuntos) {
    if (a.clave == clave) return &a;
  }
  return nullptr;
}

// ---- requests with a byte array: read in one pass, no document ----
// Both readers give the same texts: a number is described as it was written.

#if BREVANTIX_CON_SIMDJSON

namespace sj = simdjson::ondemand;

std::string describir_simd(sj::value& v) {
  sj::json_type tipo;
  if (v.type().get(tipo) != simdjson::SUCCESS) return "value";
  switch (tipo) {
    case sj::json_type::array:
      return "sequence";
    case sj::json_type::object:
      return "map";
    case sj::json_type::null:
      return "null";
    default:
      break;
  }
  std::string_view crudo = v.raw_json_token();
  while (!crudo.empty() && (crudo.back() == ' ' || crudo.back() == '\n' || crudo.back() == '\r' || crudo.back() == '\t')) {
    crudo.remove_suffix(1);
  }
  if (tipo == sj::json_type::boolean) return "boolean `" + std::string(crudo) + "`";
  if (tipo == sj::json_type::string) return "string " + std::string(crudo);
  const bool entero = crudo.find_first_of(".eE") == std::string_view::npos;
  return (entero ? "integer `" : "floating point `") + std::string(crudo) + "`";
}

Resultado<ValorDeArgumento> leer_valor_simd(TipoDeArgumento tipo, sj::value& v) {
  switch (tipo) {
    case TipoDeArgumento::texto: {
      std::string_view s;
      if (v.get_string().get(s) != simdjson::SUCCESS) return fallo("invalid type: " + describir_simd(v) + ", expected a string");
      return std::string(s);
    }
    case TipoDeArgumento::bytes: {
      sj::array arreglo;
      if (v.get_array().get(arreglo) != simdjson::SUCCESS) {
        return fallo("invalid type: " + describir_simd(v) + ", expected a sequence");
      }
      std::vector<std::uint8_t> bytes;
      for (auto elemento : arreglo) {
        sj::value e;
        if (elemento.get(e) != simdjson::SUCCESS) return fallo("invalid JSON in byte array");
        std::uint64_t n = 0;
        sj::json_type t;
        const bool numero = e.type().get(t) == simdjson::SUCCESS && t == sj::json_type::number;
        if (numero && e.get_uint64().get(n) == simdjson::SUCCESS && n <= 255) {
          bytes.push_back(static_cast<std::uint8_t>(n));
          continue;
        }
        const std::string como = describir_simd(e);
        if (numero && como.starts_with("integer")) return fallo("invalid value: " + como + ", expected u8");
        return fallo("invalid type: " + como + ", expected u8");
      }
      return bytes;
    }
    default:
      break;
  }
  return fallo("unsupported argument type");
}

Resultado<Argumentos> extraer_en_flujo(const Comando& c, std::string_view texto, std::vector<Adjunto>& adjuntos) {
  sj::parser lector;
  simdjson::padded_string copia(texto);
  Argumentos valores;
  for (const auto& a : c.argumentos) {
    if (Adjunto* adjunto = a.tipo == TipoDeArgumento::bytes ? adjunto_de(adjuntos, a.clave) : nullptr) {
      valores.push_back(std::move(adjunto->bytes));
      continue;
    }
    // Each key is looked up from the start, so the order of members in the request does not matter.
    sj::document documento;
    sj::object objeto;
    sj::value valor;
    if (lector.iterate(copia).get(documento) != simdjson::SUCCESS || documento.get_object().get(objeto) != simdjson::SUCCESS ||
        objeto.find_field_unordered(a.clave).get(valor) != simdjson::SUCCESS) {
      return fallo(texto_de_argumento_invalido(a.clave, c.nombre, falta_la_clave(c, a.clave)));
    }
    auto leido = leer_valor_simd(a.tipo, valor);
    if (!leido) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, leido.error()));
    valores.push_back(std::move(*leido));
  }
  return valores;
}

#else

// nlohmann's SAX reader, for where simdjson is not packaged: it stops at the member it was asked for, once
// read or at the first element that is not a byte, and keeps no document.
class LectorDeMiembro : public nlohmann::json_sax<Json> {
 public:
  LectorDeMiembro(std::string_view clave, TipoDeArgumento tipo) : clave_(clave), tipo_(tipo) {}

  // Empty when the request has no such member (or is not an object).
  std::optional<Resultado<ValorDeArgumento>> resultado;

  bool null() override { return escalar("null"); }
  bool boolean(bool v) override { return escalar(v ? "boolean `true`" : "boolean `false`"); }
  bool number_integer(number_integer_t v) override { return numero(std::to_string(v), false, 0); }
  bool number_unsigned(number_unsigned_t v) override { return numero(std::to_string(v), true, v); }
  bool number_float(number_float_t, const string_t& crudo) override { return numero(crudo, false, 0); }
  bool string(string_t& v) override {
    if (estado_ == Estado::valor && tipo_ == TipoDeArgumento::texto) return terminar(std::move(v));
    return escalar("string " + Json(v).dump());
  }
  bool binary(binary_t&) override { return escalar("value"); }
  bool start_object(std::size_t) override { return abrir("map"); }
  bool start_array(std::size_t) override {
    if (estado_ == Estado::valor && tipo_ == TipoDeArgumento::bytes) {
      estado_ = Estado::bytes;
      return true;
    }
    return abrir("sequence");
  }
  bool end_object() override {
    --profundidad_;
    return true;
  }
  bool end_array() override {
    if (estado_ == Estado::bytes) return terminar(std::move(bytes_));
    --profundidad_;
    return true;
  }
  bool key(string_t& k) override {
    if (profundidad_ == 1 && k == clave_) estado_ = Estado::valor;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    if (estado_ == Estado::bytes) resultado = fallo("invalid JSON in byte array");
    if (estado_ == Estado::valor) resultado = fallo("invalid type: value, " + esperado());
    return false;
  }

 private:
  enum class Estado { buscando, valor, bytes };

  std::string esperado() const { return tipo_ == TipoDeArgumento::bytes ? "expected a sequence" : "expected a string"; }

  bool terminar(ValorDeArgumento v) {
    resultado = std::move(v);
    return false;
  }

  bool escalar(const std::string& como) {
    if (estado_ == Estado::valor) {
      resultado = fallo("invalid type: " + como + ", " + esperado());
      return false;
    }
    if (estado_ == Estado::bytes) {
      resultado = fallo("invalid type: " + como + ", expected u8");
      return false;
    }
    return profundidad_ > 0;
  }

  bool numero(const std::string& crudo, bool sin_signo, number_unsigned_t valor) {
    if (estado_ == Estado::bytes && sin_signo && valor <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(valor));
      return true;
    }
    const bool entero = crudo.find_first_of(".eE") == std::string::npos;
    if (estado_ == Estado::bytes && entero) {
      resultado = fallo("invalid value: integer `" + crudo + "`, expected u8");
      return false;
    }
    return escalar((entero ? "integer `" : "floating point `") + crudo + "`");
  }

  bool abrir(const char* como) {
    if (estado_ != Estado::buscando) return escalar(como);
    ++profundidad_;
    return true;
  }

  std::string_view clave_;
  TipoDeArgumento tipo_;
  Estado estado_ = Estado::buscando;
  int profundidad_ = 0;
  std::vector<std::uint8_t> bytes_;
};

Resultado<Argumentos> extraer_en_flujo(const Comando& c, std::string_view texto, std::vector<Adjunto>& adjuntos) {
  Argumentos valores;
  for (const auto& a : c.argumentos) {
    if (Adjunto* adjunto = a.tipo == TipoDeArgumento::bytes ? adjunto_de(adjuntos, a.clave) : nullptr) {
      valores.push_back(std::move(adjunto->bytes));
      continue;
    }
    LectorDeMiembro lector(a.clave, a.tipo);
    if (a.tipo == TipoDeArgumento::texto || a.tipo == TipoDeArgumento::bytes) {
      // Each key is looked up from the start, so the order of members in the request does not matter.
      Json::sax_parse(texto.begin(), texto.end(), &lector, nlohmann::detail::input_format_t::json, false);
    } else {
      lector.resultado = fallo("unsupported argument type");
    }
    if (!lector.resultado) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, falta_la_clave(c, a.clave)));
    if (!*lector.resultado) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, lector.resultado->error()));
    valores.push_back(std::move(**lector.resultado));
  }
  return valores;
}

#endif

}  // namespace

std::string con_adjuntos_en_linea(std::string_view texto, const std::vector<Adjunto>& adjuntos) {
  if (adjuntos.empty()) return std::string(texto);
  auto objeto = analizar_json_ordenado(texto);
  if (!objeto || !objeto->is_object()) return std::string(texto);
  for (const auto& a : adjuntos) (*objeto)[a.clave] = a.bytes;
  return objeto->dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace);
}

std::string texto_de_argumentos_invalidos(std::string_view comando, std::string_view detalle) {
  return "invalid args for command `" + std::string(comando) + "`: " + std::string(detalle);
}

std::string texto_de_argumento_invalido(std::string_view clave, std::string_view comando, std::string_view detalle) {
  return "invalid args `" + std::string(clave) + "` for command `" + std::string(comando) + "`: " + std::string(detalle);
}

Resultado<Argumentos> extraer_argumentos(const Comando& comando, std::string_view objeto_json, std::vector<Adjunto> adjuntos) {
  if (auto profundidad = comprobar_profundidad(objeto_json); !profundidad) {
    return fallo(texto_de_argumentos_invalidos(comando.nombre, profundidad.error()));
  }
  const bool todos_en_su_sitio = std::ranges::all_of(adjuntos, [&](const Adjunto& adjunto) {
    return std::ranges::any_of(comando.argumentos, [&](const auto& a) {
      return a.tipo == TipoDeArgumento::bytes && a.clave == adjunto.clave;
    });
  });
  if (!todos_en_su_sitio) return extraer_argumentos(comando, con_adjuntos_en_linea(objeto_json, adjuntos));
  for (const auto& a : comando.argumentos) {
    if (a.tipo == TipoDeArgumento::bytes) return extraer_en_flujo(comando, objeto_json, adjuntos);
  }
  return extraer_de_documento(comando, objeto_json);
}

}  // namespace brevantix
