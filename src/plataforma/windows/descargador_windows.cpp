#include "plataforma/windows/descargador_windows.hpp"

#include <windows.h>
#include <winhttp.h>

#include <string_view>

#include "plataforma/comun/peticion_segura.hpp"
#include "plataforma/windows/intercambio_winhttp.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

constexpr auto sin_progreso = 60s;
constexpr std::string_view texto_cancelada = "the download was cancelled: the program is closing";

}  // namespace

DescargadorWindows::DescargadorWindows(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)) {
  sesion_ = abrir_sesion(error_de_sesion_);
}

DescargadorWindows::~DescargadorWindows() {
  if (sesion_) WinHttpCloseHandle(sesion_);
}

void DescargadorWindows::cancelar() { cancelado_ = true; }

Resultado<Descarga> DescargadorWindows::obtener(const PeticionDeDescarga& p, const AvisosDeDescarga& avisos) {
  if (cancelado_) return fallo(std::string(texto_cancelada));
  if (!sesion_) return fallo(error_de_sesion_);
  // WinHTTP reads the headers up to their first NUL: refused before any of them is handed over.
  if (auto bien = comprobar_peticion("GET", p.direccion, p.cabeceras); !bien) return fallo(bien.error());
  const Plazo plazo(p.limite, sin_progreso);
  auto final = seguir(sesion_, certificado_, PeticionHttp{"GET", p.direccion, p.cabeceras, {}}, plazo,
                      "only https addresses are allowed for updates");
  if (cancelado_) return fallo(std::string(texto_cancelada));
  if (!final) return fallo(final.error());

  Descarga descarga;
  descarga.estado = final->estado;
  const auto longitud = longitud_anunciada(*final);
  if (p.tamano_maximo > 0 && longitud && *longitud > p.tamano_maximo) {
    return fallo("the download was refused: the server announces " + std::to_string(*longitud) +
                 " bytes, over the limit of " + std::to_string(p.tamano_maximo) + " bytes");
  }
  if (avisos.al_empezar) avisos.al_empezar(descarga.estado, longitud);
  const auto leido = leer_cuerpo(*final, plazo, [&](std::string_view trozo) -> Hecho {
    if (cancelado_) return fallo(std::string(texto_cancelada));
    if (p.tamano_maximo > 0 && descarga.cuerpo.size() + trozo.size() > p.tamano_maximo) {
      return fallo("the download was refused: the body goes past the limit of " + std::to_string(p.tamano_maximo) + " bytes");
    }
    descarga.cuerpo.append(trozo);
    if (avisos.al_recibir) avisos.al_recibir(trozo.size());
    return {};
  });
  if (!leido) return fallo(cancelado_ ? std::string(texto_cancelada) : leido.error());
  return descarga;
}

}  // namespace brevantix::windows
