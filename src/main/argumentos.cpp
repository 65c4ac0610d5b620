#include "main/argumentos.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "plataforma/comun/json_estricto.hpp"

namespace brevantix {
namespace {

constexpr std::array<std::string_view, 3> campos_de_atajo = {"atajo", "efectoId", "nombre"};

std::string falta_la_clave(const Comando& c, std::string_view clave) { return texto_de_clave_ausente(c.nombre, clave); }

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
      return leer_texto(documento, v);
    case TipoDeArgumento::booleano:
      return leer_booleano(v);
    case TipoDeArgumento::sitio: {
      auto texto = leer_texto(documento, v);
      if (!texto) return fallo(texto.error());
      return leer_sitio(*texto);
    }
    case TipoDeArgumento::lista_de_atajos: {
      if (!v.is_array()) return fallo("invalid type: " + describir(v) + ", expected a sequence");
      if (v.size() > maximo_de_atajos) {
        return fallo("invalid length " + std::to_string(v.size()) + ", expected at most " + std::to_string(maximo_de_atajos) +
                     " shortcuts");
      }
      std::vector<AtajoDeEfecto> lista;
      lista.reserve(v.size());
      for (const auto& elemento : v) {
        auto miembros = leer_registro(documento, elemento, campos_de_atajo);
        if (!miembros) return fallo(miembros.error());
        std::array<std::string, 3> textos;
        for (std::size_t i = 0; i < textos.size(); ++i) {
          auto t = leer_texto(documento, *(*miembros)[i]);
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
  // Text that is not one object reads as an empty one, so the first required key is reported missing. A
  // string cut inside a surrogate pair fails as the member that holds it, not as the whole text.
  auto documento = analizar_json(texto, SustitutosSueltos::marcados);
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

// ---- byte arrays: read as they stream past, never held as a document ----

// Reads the member `clave` of the top-level object as a byte array, stopping at its first fault. Values are
// described from their own text, so a failure quotes a number as the page wrote it ("1e2").
class LectorDeBytes final : public nlohmann::json_sax<Json> {
 public:
  explicit LectorDeBytes(std::string_view clave) : clave_(clave) {}

  bool encontrada() const { return encontrada_; }
  Resultado<std::vector<std::uint8_t>> resultado() && {
    if (fallo_) return fallo(*fallo_);
    return std::move(bytes_);
  }

  bool null() override { return escalar("null"); }
  bool boolean(bool b) override { return escalar(std::string("boolean `") + (b ? "true" : "false") + "`"); }
  bool number_integer(number_integer_t n) override { return entero(std::to_string(n), false); }
  bool number_unsigned(number_unsigned_t n) override {
    if (dentro_ && profundidad_ == nivel_ + 1 && n <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(n));
      return true;
    }
    return entero(std::to_string(n), false);
  }
  bool number_float(number_float_t, const string_t& crudo) override {
    // Integers too large for 64 bits arrive here; they are still integers.
    const bool es_entero = crudo.find_first_of(".eE") == std::string::npos;
    return entero(crudo, !es_entero);
  }
  bool string(string_t& t) override { return escalar("string " + Json(t).dump(-1, ' ', false, Json::error_handler_t::replace)); }
  bool binary(binary_t&) override { return escalar("value"); }
  bool start_object(std::size_t) override { return abrir("map"); }
  bool end_object() override { return cerrar(); }
  bool start_array(std::size_t) override {
    if (esperando_valor()) {
      // The member's own array: its elements are the bytes.
      dentro_ = true;
      encontrada_ = true;
      nivel_ = profundidad_;
      ++profundidad_;
      return true;
    }
    return abrir("sequence");
  }
  bool end_array() override { return cerrar(); }
  bool key(string_t& k) override {
    if (profundidad_ == 1 && !encontrada_) es_la_clave_ = k == clave_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Text that is not JSON: what was read stands; a member never reached is missing.
    return false;
  }

 private:
  bool esperando_valor() const { return profundidad_ == 1 && es_la_clave_ && !encontrada_; }

  // A value that is not a byte: the member itself is not a sequence, or an element is not a u8.
  bool describir_fallo(const std::string& como, bool valor_invalido) {
    if (esperando_valor()) {
      encontrada_ = true;
      fallo_ = "invalid type: " + como + ", expected a sequence";
      return false;
    }
    if (dentro_ && profundidad_ == nivel_ + 1) {
      fallo_ = (valor_invalido ? "invalid value: " : "invalid type: ") + como + ", expected u8";
      return false;
    }
    return true;
  }
  bool escalar(const std::string& como) { return describir_fallo(como, false); }
  bool entero(const std::string& texto, bool flotante) {
    if (flotante) return describir_fallo("floating point `" + texto + "`", false);
    return describir_fallo("integer `" + texto + "`", true);
  }
  bool abrir(const std::string& como) {
    if (!describir_fallo(como, false)) return false;
    ++profundidad_;
    return true;
  }
  bool cerrar() {
    --profundidad_;
    // The member's array has ended: nothing after it matters.
    return !(dentro_ && profundidad_ == nivel_);
  }

  std::string clave_;
  std::size_t profundidad_ = 0;
  std::size_t nivel_ = 0;
  bool es_la_clave_ = false;
  bool encontrada_ = false;
  bool dentro_ = false;
  std::vector<std::uint8_t> bytes_;
  std::optional<std::string> fallo_;
};

Adjunto* adjunto_de(std::vector<Adjunto>& adjuntos, std::string_view clave) {
  for (auto& a : adjuntos) {
    if (a.clave == clave) return &a;
  }
  return nullptr;
}

Resultado<Argumentos> extraer_con_bytes(const Comando& c, std::string_view texto, std::vector<Adjunto>& adjuntos) {
  // The other members come from the document, where a byte array is only skipped over.
  auto documento = analizar_json(texto, SustitutosSueltos::marcados);
  if (!documento || !documento->valor().is_object()) documento = analizar_json("{}");
  const Json& objeto = documento->valor();
  Argumentos valores;
  for (const auto& a : c.argumentos) {
    if (a.tipo != TipoDeArgumento::bytes) {
      auto it = objeto.find(std::string(a.clave));
      if (it == objeto.end()) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, falta_la_clave(c, a.clave)));
      auto valor = leer_valor(*documento, a.tipo, *it);
      if (!valor) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, valor.error()));
      valores.push_back(std::move(*valor));
      continue;
    }
    if (Adjunto* adjunto = adjunto_de(adjuntos, a.clave)) {
      valores.push_back(std::move(adjunto->bytes));
      continue;
    }
    LectorDeBytes lector(a.clave);
    // A string with an unpaired surrogate before the member must not end the reading short of it.
    const auto saneado = sin_sustitutos_sueltos(texto);
    (void)Json::sax_parse(saneado ? std::string_view(*saneado) : texto, &lector, nlohmann::detail::input_format_t::json,
                          true, true);
    if (!lector.encontrada()) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, falta_la_clave(c, a.clave)));
    auto bytes = std::move(lector).resultado();
    if (!bytes) return fallo(texto_de_argumento_invalido(a.clave, c.nombre, bytes.error()));
    valores.push_back(std::move(*bytes));
  }
  return valores;
}

}  // namespace

std::string con_adjuntos_en_linea(std::string_view texto, const std::vector<Adjunto>& adjuntos) {
  if (adjuntos.empty()) return std::string(texto);
  auto objeto = analizar_json_ordenado(texto);
  if (!objeto || !objeto->is_object()) return std::string(texto);
  for (const auto& a : adjuntos) (*objeto)[a.clave] = a.bytes;
  return objeto->dump(-1, ' ', false, JsonOrdenado::error_handler_t::replace);
}

Resultado<Argumentos> extraer_argumentos(const Comando& comando, std::string_view objeto_json, std::vector<Adjunto> adjuntos) {
  if (auto profundidad = comprobar_profundidad(objeto_json); !profundidad) {
    return fallo(texto_de_argumentos_invalidos(comando.nombre, profundidad.error()));
  }
  return extraer_argumentos_de_profundidad_comprobada(comando, objeto_json, std::move(adjuntos));
}

Resultado<Argumentos> extraer_argumentos_de_profundidad_comprobada(const Comando& comando, std::string_view objeto_json,
                                                                  std::vector<Adjunto> adjuntos) {
  const bool todos_en_su_sitio = std::ranges::all_of(adjuntos, [&](const Adjunto& adjunto) {
    return std::ranges::any_of(comando.argumentos, [&](const auto& a) {
      return a.tipo == TipoDeArgumento::bytes && a.clave == adjunto.clave;
    });
  });
  if (!todos_en_su_sitio) return extraer_argumentos(comando, con_adjuntos_en_linea(objeto_json, adjuntos));
  for (const auto& a : comando.argumentos) {
    if (a.tipo == TipoDeArgumento::bytes) return extraer_con_bytes(comando, objeto_json, adjuntos);
  }
  return extraer_de_documento(comando, objeto_json);
}

}  // namespace brevantix
