#include "plataforma/windows/intercambio_winhttp.hpp"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "plataforma/url/url.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using Reloj = std::chrono::steady_clock;
constexpr int redirecciones_maximas = 10;

std::string texto_de_winhttp(DWORD codigo, const Plazo& plazo, const Url& destino) {
  const std::string donde(destino.host());
  switch (codigo) {
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:
      return plazo.texto_agotado();
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "Could not resolve host: " + std::string(destino.nombre_de_host());
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return "Failed to connect to " + donde;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "Connection to " + donde + " was reset";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "SSL certificate problem with " + donde + " (WinHTTP error " + std::to_string(codigo) + ")";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "The answer of " + donde + " could not be read";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "The request was cancelled";
    default:
      return "WinHTTP error " + std::to_string(codigo) + " with " + donde;
  }
}

bool es_redireccion(DWORD estado) {
  return estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308;
}

std::optional<std::wstring> cabecera(HINTERNET peticion, DWORD cual) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(peticion, cual, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return std::nullopt;
  std::wstring valor(bytes / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(peticion, cual, WINHTTP_HEADER_NAME_BY_INDEX, valor.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  valor.resize(bytes / sizeof(wchar_t));
  return valor;
}

// Loopback development hosts are reached directly: a proxy could not reach them, nor should it see them.
bool es_de_bucle(std::string_view host) {
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

// The outcome of a call that did not end well, as a failure text.
std::string texto_de_final(const PeticionWinhttp& peticion, const PeticionWinhttp::Final& f, const Plazo& plazo,
                           const Url& destino) {
  if (f.agotado) return plazo.texto_agotado();
  if (peticion.certificado_ajeno()) {
    return "SSL certificate problem: " + std::string(destino.host()) + " did not present the development certificate";
  }
  return texto_de_winhttp(f.error, plazo, destino);
}

// What one hop ended in: a response (whose body is still to be read) or a failure.
struct Salto {
  Manejador conexion;
  std::unique_ptr<PeticionWinhttp> peticion;
  DWORD estado = 0;
  Reloj::time_point llegada;
};

// `objeto`: the request target when it is not the address's path and query ("*").
Resultado<Salto> dar_salto(HINTERNET sesion, const CertificadoLocal& certificado, const Url& destino,
                           const PeticionHttp& p, bool con_autorizacion, bool conservar, const Plazo& plazo,
                           std::string_view objeto_propio = {}) {
  auto fallo_de_sistema = [&](DWORD codigo) { return fallo(texto_de_winhttp(codigo, plazo, destino)); };
  std::string_view host = destino.nombre_de_host();
  // The URL keeps an IPv6 host in brackets; WinHTTP wants it bare.
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  INTERNET_PORT puerto = INTERNET_DEFAULT_HTTPS_PORT;
  if (const auto n = destino.puerto(); !n.empty()) std::from_chars(n.data(), n.data() + n.size(), puerto);
  const auto certificado_local = certificado.para(destino.nombre_de_host());
  if (certificado_local && !*certificado_local) return fallo(certificado_local->error());

  Salto s;
  s.conexion.reset(WinHttpConnect(sesion, a_utf16(host).c_str(), puerto, 0));
  if (!s.conexion) return fallo_de_sistema(GetLastError());
  const std::wstring objeto = a_utf16(objeto_propio.empty() ? std::string(destino.ruta()) + std::string(destino.consulta())
                                                            : std::string(objeto_propio));
  s.peticion = PeticionWinhttp::abrir(s.conexion.get(), a_utf16(p.metodo), objeto,
                                      certificado_local ? **certificado_local : std::string());
  if (!s.peticion) return fallo_de_sistema(GetLastError());
  HINTERNET peticion = s.peticion->get();

  DWORD politica = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  DWORD sin = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION | (conservar ? 0 : WINHTTP_DISABLE_KEEP_ALIVE);
  if (!WinHttpSetOption(peticion, WINHTTP_OPTION_REDIRECT_POLICY, &politica, sizeof(politica)) ||
      !WinHttpSetOption(peticion, WINHTTP_OPTION_DISABLE_FEATURE, &sin, sizeof(sin))) {
    return fallo_de_sistema(GetLastError());
  }
  if (es_de_bucle(destino.nombre_de_host())) {
    WINHTTP_PROXY_INFO directo{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    if (!WinHttpSetOption(peticion, WINHTTP_OPTION_PROXY, &directo, sizeof(directo))) return fallo_de_sistema(GetLastError());
  }
  if (certificado_local) {
    // The development certificate is its own CA: accepted as unknown here, then compared byte for byte
    // before anything is sent, which also makes the name check redundant (Wine does not match an IP address
    // with its SAN entry).
    DWORD banderas = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
    if (!WinHttpSetOption(peticion, WINHTTP_OPTION_SECURITY_FLAGS, &banderas, sizeof(banderas))) {
      return fallo_de_sistema(GetLastError());
    }
  }
  std::wstring cabeceras;
  for (const auto& [nombre, valor] : p.cabeceras) {
    if (!con_autorizacion && nombre.size() == 13 && _strnicmp(nombre.c_str(), "authorization", 13) == 0) continue;
    cabeceras += a_utf16(nombre + ": " + valor + "\r\n");
  }
  if (!cabeceras.empty() &&
      !WinHttpAddRequestHeaders(peticion, cabeceras.c_str(), static_cast<DWORD>(-1L), WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return fallo(error_del_sistema("could not build the request headers"));
  }

  if (plazo.agotado()) return fallo(plazo.texto_agotado());
  plazo.aplicar(peticion);
  const DWORD largo = static_cast<DWORD>(p.cuerpo.size());
  const void* cuerpo = p.cuerpo.empty() ? WINHTTP_NO_REQUEST_DATA : p.cuerpo.data();
  if (const auto f = s.peticion->enviar(cuerpo, largo, plazo.restante()); f.agotado || f.error) {
    return fallo(texto_de_final(*s.peticion, f, plazo, destino));
  }
  if (plazo.agotado()) return fallo(plazo.texto_agotado());
  plazo.aplicar(peticion);
  if (const auto f = s.peticion->recibir(plazo.restante()); f.agotado || f.error) {
    return fallo(texto_de_final(*s.peticion, f, plazo, destino));
  }
  s.llegada = Reloj::now();
  DWORD bytes = sizeof(s.estado);
  if (!WinHttpQueryHeaders(peticion, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &s.estado, &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return fallo_de_sistema(GetLastError());
  }
  return s;
}

}  // namespace

HINTERNET abrir_sesion(std::string& error) {
  // No user agent given: WinHTTP then sends none. The system's proxy settings, as the panel's web view
  // takes them; systems before Windows 8.1 know only the older default.
  HINTERNET sesion = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (!sesion && GetLastError() == ERROR_INVALID_PARAMETER) {
    sesion = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                         WINHTTP_FLAG_ASYNC);
  }
  if (!sesion) {
    error = error_del_sistema("could not open a WinHTTP session");
    return nullptr;
  }
  // Older systems default to TLS 1.0; those without TLS 1.3 refuse the pair.
  DWORD protocolos = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(sesion, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocolos, sizeof(protocolos))) {
    protocolos = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    WinHttpSetOption(sesion, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocolos, sizeof(protocolos));
  }
  // Systems before Windows 10 1607 (and Wine) do not know it: HTTP/1.1 keep-alive there.
  DWORD http2 = WINHTTP_PROTOCOL_FLAG_HTTP2;
  WinHttpSetOption(sesion, WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, &http2, sizeof(http2));
  return sesion;
}

Plazo::Plazo(std::chrono::milliseconds limite, std::chrono::milliseconds tope)
    : inicio_(Reloj::now()), limite_(limite), tope_(tope) {}

bool Plazo::agotado() const { return limite_.count() > 0 && restante() <= 0; }

int Plazo::restante() const {
  long long ms = tope_.count() > 0 ? tope_.count() : 24LL * 3600 * 1000;
  if (limite_.count() > 0) {
    const auto pasado = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio_);
    ms = std::min(ms, (limite_ - pasado).count());
  }
  return static_cast<int>(std::max<long long>(0, ms));
}

bool Plazo::aplicar(HINTERNET peticion) const {
  // WinHTTP reads zero as "no limit".
  const int ms = std::max(1, restante());
  // Waiting for the status line has its own limit, 90 seconds unless set.
  DWORD respuesta = static_cast<DWORD>(ms);
  return WinHttpSetTimeouts(peticion, ms, ms, ms, ms) &&
         WinHttpSetOption(peticion, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &respuesta, sizeof(respuesta));
}

std::string Plazo::texto_agotado() const {
  const auto pasado = std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio_);
  return "Operation timed out after " + std::to_string(pasado.count()) + " milliseconds";
}

Resultado<RespuestaFinal> seguir(HINTERNET sesion, const CertificadoLocal& certificado, PeticionHttp p,
                                 const Plazo& plazo, std::string_view solo_https, std::string_view caliente) {
  auto destino = analizar_url(p.direccion);
  if (!destino) return fallo("URL rejected: " + destino.error());
  const std::string origen_inicial = destino->origen();
  for (int redirecciones = 0;; ++redirecciones) {
    // Refused before a byte goes out: the bearer token never travels in clear.
    if (destino->esquema() != "https") {
      return fallo(std::string(solo_https) + ": " + std::string(destino->esquema()) + " is not https");
    }
    // The token goes only to the origin it was given for.
    const std::string origen = destino->origen();
    auto salto = dar_salto(sesion, certificado, *destino, p, origen == origen_inicial, !caliente.empty() && origen == caliente, plazo);
    if (!salto) return fallo(salto.error());
    if (es_redireccion(salto->estado)) {
      if (const auto ubicacion = cabecera(salto->peticion->get(), WINHTTP_QUERY_LOCATION)) {
        if (redirecciones == redirecciones_maximas) {
          return fallo("Maximum (" + std::to_string(redirecciones_maximas) + ") redirects followed");
        }
        auto siguiente = analizar_url(a_utf8(*ubicacion), &*destino);
        if (!siguiente) return fallo("URL rejected: redirect to an invalid address: " + siguiente.error());
        // As browsers do: a 303, and a 301 or 302 after a POST, continue as a bodiless GET.
        if (salto->estado == 303 ? p.metodo != "HEAD" : (salto->estado <= 302 && p.metodo == "POST")) {
          p.metodo = "GET";
          p.cuerpo.clear();
        }
        destino = std::move(siguiente);
        continue;
      }
    }
    return RespuestaFinal{std::move(salto->conexion), std::move(salto->peticion), static_cast<long>(salto->estado),
                          salto->llegada, std::move(*destino)};
  }
}

Hecho leer_cuerpo(const RespuestaFinal& r, const Plazo& plazo, const std::function<Hecho(std::string_view)>& al_recibir) {
  PeticionWinhttp& peticion = *r.peticion;
  for (;;) {
    if (plazo.agotado()) return fallo(plazo.texto_agotado());
    plazo.aplicar(peticion.get());
    const auto disponible = peticion.consultar(plazo.restante());
    if (disponible.agotado || disponible.error) return fallo(texto_de_final(peticion, disponible, plazo, r.destino));
    if (disponible.bytes == 0) return {};
    const auto leido = peticion.leer(disponible.bytes, plazo.restante());
    if (leido.agotado || leido.error) return fallo(texto_de_final(peticion, leido, plazo, r.destino));
    if (leido.bytes == 0) return {};
    if (auto seguir = al_recibir(peticion.leido()); !seguir) return seguir;
  }
}

std::optional<std::uint64_t> longitud_anunciada(const RespuestaFinal& r) {
  const auto texto = cabecera(r.peticion->get(), WINHTTP_QUERY_CONTENT_LENGTH);
  if (!texto) return std::nullopt;
  const std::string digitos = a_utf8(*texto);
  std::uint64_t n = 0;
  const auto [fin, error] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), n);
  if (error != std::errc() || fin != digitos.data() + digitos.size()) return std::nullopt;
  return n;
}

Resultado<RespuestaHttp> intercambiar(HINTERNET sesion, const CertificadoLocal& certificado, PeticionHttp p,
                                      std::chrono::milliseconds limite, std::string_view caliente) {
  const Plazo plazo(limite);
  auto final = seguir(sesion, certificado, std::move(p), plazo, "only https addresses are allowed", caliente);
  if (!final) return fallo(final.error());
  RespuestaHttp r;
  r.estado = final->estado;
  r.llegada = final->llegada;
  std::string cuerpo;
  bool lleno = false;
  const auto leido = leer_cuerpo(*final, plazo, [&](std::string_view trozo) -> Hecho {
    cuerpo.append(trozo.substr(0, cuerpo_maximo_de_respuesta - cuerpo.size()));
    if (cuerpo.size() < cuerpo_maximo_de_respuesta) return {};
    // Enough: the read ends here, and the request's handle is closed with the rest unread.
    lleno = true;
    return fallo("");
  });
  if (leido || lleno) {
    r.cuerpo = std::move(cuerpo);
  } else {
    r.cuerpo = fallo(leido.error());
  }
  return r;
}

Hecho calentar(HINTERNET sesion, const CertificadoLocal& certificado, const std::string& origen,
               std::chrono::milliseconds limite) {
  const Plazo plazo(limite);
  auto destino = analizar_url(origen);
  if (!destino) return fallo("URL rejected: " + destino.error());
  if (destino->esquema() != "https") return fallo("only https origins are kept warm");
  auto salto = dar_salto(sesion, certificado, *destino, PeticionHttp{"OPTIONS", origen, {}, {}}, false, true, plazo, "*");
  if (!salto) return fallo(salto.error());
  // Read through, so that WinHTTP hands the connection back to the session for the next request.
  RespuestaFinal final{std::move(salto->conexion), std::move(salto->peticion), static_cast<long>(salto->estado),
                       salto->llegada, std::move(*destino)};
  std::size_t leidos = 0;
  auto leido = leer_cuerpo(final, plazo, [&](std::string_view trozo) -> Hecho {
    leidos += trozo.size();
    if (leidos > cuerpo_maximo_de_respuesta) return fallo("the answer to the no-op is too long");
    return {};
  });
  if (!leido) return leido;
  // A read at the end, even of an empty body: Wine hands the connection back only there.
  if (const auto fin = final.peticion->leer(1, plazo.restante()); fin.agotado || fin.error) {
    return fallo(texto_de_final(*final.peticion, fin, plazo, final.destino));
  }
  return {};
}

}  // namespace brevantix::windows
