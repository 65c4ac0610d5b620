#pragma once
// What the shortcut benchmarks share: the shortcut services as the program puts them together, on the real
// X11 grabs and HTTPS client, with no folders and no keyring, and a throwaway certificate for 127.0.0.1.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "atajos/servicios.hpp"
#include "plataforma/gtk/atajos_x11.hpp"
#include "plataforma/linux/http_curl.hpp"

namespace brevantix::bench {

struct HiloActual : HiloUi {
  bool en_hilo_ui() const override { return true; }
  void publicar(std::function<void()> t) override { t(); }
};

struct SinCarpetas : Carpetas {
  std::optional<std::filesystem::path> datos() override { return std::nullopt; }
  std::optional<std::filesystem::path> datos_locales() override { return std::nullopt; }
  std::optional<std::filesystem::path> descargas() override { return std::nullopt; }
  std::optional<std::filesystem::path> perfil() override { return std::nullopt; }
};

struct SinLlavero : Llavero {
  ResultadoDelLlavero<std::unique_ptr<EntradaDelLlavero>> abrir(std::string_view, std::string_view) override {
    return std::unexpected(FalloDelLlavero{TipoDeFalloDelLlavero::sin_acceso, "none"});
  }
};

// A self-signed certificate for 127.0.0.1 in a temporary folder of its own, made by the openssl CLI with the
// key `nueva_clave` (its -newkey argument and any options of it).
struct Certificado {
  std::filesystem::path carpeta;
  std::string cert, clave;
};
inline std::optional<Certificado> hacer_certificado(std::string_view nombre, std::string_view nueva_clave) {
  Certificado c;
  c.carpeta = std::filesystem::temp_directory_path() / (std::string(nombre) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(c.carpeta);
  c.cert = (c.carpeta / "cert.pem").string();
  c.clave = (c.carpeta / "key.pem").string();
  const std::string orden = "openssl req -x509 -newkey " + std::string(nueva_clave) +
                            " -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + c.clave +
                            " -out " + c.cert + " >/dev/null 2>&1";
  if (std::system(orden.c_str()) != 0) return std::nullopt;
  return c;
}

// The shortcut services as the program puts them together, on the real X11 grabs and the real HTTPS client
// (trusting `cert`), with no folders and no keyring.
struct AtajosReales {
  explicit AtajosReales(const std::string& cert) : servicio(ui), http(cert, {"127.0.0.1"}) {}
  HiloActual ui;
  SinCarpetas carpetas;
  SinLlavero llavero;
  linux_gtk::AtajosX11 servicio;
  linux_gtk::HttpCurl http;
  Atajos estado;
  AlmacenDeAtajos almacen{carpetas, llavero};
  Bitacora bitacora{carpetas};
  std::function<void(std::string_view evento)> al_emitir;  // set before the first press, if wanted
  ServiciosDeAtajos s{estado, servicio, almacen, bitacora, http, [this](std::string_view e, const JsonOrdenado&) {
                        if (al_emitir) al_emitir(e);
                      }};
};

}  // namespace brevantix::bench
