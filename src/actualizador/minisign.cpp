#include "actualizador/minisign.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "plataforma/comun/base64.hpp"
#include "plataforma/comun/cripto.hpp"

namespace brevantix::actualizador {
namespace {

constexpr std::string_view comentario_no_confiable = "untrusted comment: ";
constexpr std::string_view comentario_confiable = "trusted comment: ";
constexpr std::string_view texto_otra_clave = "the update was signed with another key than the program's update key";

std::optional<std::vector<std::uint8_t>> de_base64(std::string_view texto) {
  auto bytes = de_base64_estricto(texto);
  if (!bytes) return std::nullopt;
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// The file's lines, without their line ends (LF or CRLF); a final line end adds no empty line.
std::vector<std::string_view> lineas(std::string_view texto) {
  std::vector<std::string_view> r;
  while (!texto.empty()) {
    const auto fin = texto.find('\n');
    std::string_view l = texto.substr(0, fin);
    if (l.ends_with('\r')) l.remove_suffix(1);
    r.push_back(l);
    if (fin == std::string_view::npos) break;
    texto.remove_prefix(fin + 1);
  }
  return r;
}

std::optional<std::string> archivo(std::string_view base64_del_archivo) { return de_base64_estricto(base64_del_archivo); }

template <std::size_t N>
void copiar(std::array<std::uint8_t, N>& destino, const std::vector<std::uint8_t>& origen, std::size_t desde) {
  std::copy_n(origen.begin() + static_cast<std::ptrdiff_t>(desde), N, destino.begin());
}

}  // namespace

Resultado<ClaveMinisign> leer_clave_minisign(std::string_view base64_del_archivo) {
  const auto invalida = [] { return fallo("the update key is not a minisign public key"); };
  const auto texto = archivo(base64_del_archivo);
  if (!texto) return invalida();
  const auto l = lineas(*texto);
  if (l.size() != 2 || !l[0].starts_with(comentario_no_confiable)) return invalida();
  const auto bytes = de_base64(l[1]);
  if (!bytes || bytes->size() != 2 + 8 + 32 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return invalida();
  ClaveMinisign c;
  copiar(c.id, *bytes, 2);
  copiar(c.clave, *bytes, 10);
  return c;
}

Resultado<FirmaMinisign> leer_firma_minisign(std::string_view base64_del_archivo) {
  const auto invalida = [](std::string_view por_que) {
    return fallo("the update's signature could not be decoded: " + std::string(por_que));
  };
  const auto texto = archivo(base64_del_archivo);
  if (!texto) return invalida("it is not Base64 text");
  const auto l = lineas(*texto);
  if (l.size() != 4 || !l[0].starts_with(comentario_no_confiable) || !l[2].starts_with(comentario_confiable)) {
    return invalida("it is not a minisign signature file");
  }
  const auto bytes = de_base64(l[1]);
  if (!bytes || bytes->size() != 2 + 8 + 64) return invalida("the signature line is malformed");
  const std::string algoritmo(bytes->begin(), bytes->begin() + 2);
  if (algoritmo != "Ed" && algoritmo != "ED") return invalida("unknown signature algorithm");
  const auto global = de_base64(l[3]);
  if (!global || global->size() != 64) return invalida("the global signature line is malformed");
  FirmaMinisign f;
  f.prehash = algoritmo == "ED";
  copiar(f.id, *bytes, 2);
  copiar(f.firma, *bytes, 10);
  f.comentario_confiable = std::string(l[2].substr(comentario_confiable.size()));
  copiar(f.firma_global, *global, 0);
  return f;
}

Hecho verificar_minisign(const ClaveMinisign& clave, const FirmaMinisign& firma, std::string_view datos) {
  if (firma.id != clave.id) return fallo(std::string(texto_otra_clave));

  if (!firma.prehash && datos.size() > cripto::mensaje_ed25519_maximo) {
    return fallo("the update is signed in minisign's legacy mode, which is checked only for files up to 32 KiB: "
                 "sign it in minisign's default mode");
  }
  std::string_view mensaje = datos;
  cripto::Blake2b512 resumen{};
  if (firma.prehash) {
    resumen = cripto::blake2b_512(datos);
    mensaje = {reinterpret_cast<const char*>(resumen.data()), resumen.size()};
  }
  if (!cripto::firma_ed25519_valida(firma.firma, mensaje, clave.clave)) {
    return fallo("the update's signature does not match the downloaded file");
  }

  // The trusted comment is bound to the signature by the global signature.
  std::string global(firma.firma.begin(), firma.firma.end());
  global += firma.comentario_confiable;
  if (!cripto::firma_ed25519_valida(firma.firma_global, global, clave.clave)) {
    return fallo("the update's signature has a trusted comment that was not signed with it");
  }
  return {};
}

Resultado<Verificacion> preparar_verificacion(std::string_view clave_configurada, std::string_view firma) {
  if (clave_configurada.empty()) return fallo("no update key is configured in this build: updates cannot be verified");
  auto clave = leer_clave_minisign(clave_configurada);
  if (!clave) return fallo(clave.error());
  if (firma.empty()) return fallo("the update has no signature");
  auto f = leer_firma_minisign(firma);
  if (!f) return fallo(f.error());
  if (f->id != clave->id) return fallo(std::string(texto_otra_clave));
  return Verificacion{*clave, std::move(*f)};
}

}  // namespace brevantix::actualizador
