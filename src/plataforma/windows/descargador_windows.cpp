#include "plataforma/windows/descargador_windows.hpp"

#include <windows.h>
#include <winhttp.h>

#include "plataforma/windows/intercambio_winhttp.hpp"

namespace brevantix::windows {

DescargadorWindows::DescargadorWindows(std::string certificado_local, std::vector<std::string> hosts_con_certificado)
    : certificado_(std::move(certificado_local), std::move(hosts_con_certificado)) {
  sesion_ = abrir_sesion(error_de_sesion_);
}

DescargadorWindows::~DescargadorWindows() {
  if (sesion_) WinHttpCloseHandle(sesion_);
}

Hecho DescargadorWindows::transferir(const PeticionDeDescarga& p, RecepcionDeDescarga& recepcion) {
  if (!sesion_) return fallo(error_de_sesion_);
  const Plazo plazo(p.limite, sin_progreso);
  auto final = seguir(sesion_, certificado_, PeticionHttp{"GET", p.direccion, p.cabeceras, {}}, plazo, solo_https);
  if (!final) return fallo(final.error());
  if (auto empezada = recepcion.empezar(final->estado, longitud_anunciada(*final)); !empezada) return empezada;
  return leer_cuerpo(*final, plazo, [&](std::string_view trozo) { return recepcion.recibir(trozo); });
}

}  // namespace brevantix::windows
