// The file functions on names outside ASCII (each system gets the path in its own form and shows it as
// UTF-8), new files that never replace anything, leftovers and appends from several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& ruta) {
  const auto u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path nombre(std::u8string_view texto) { return fs::path(texto); }

std::set<std::string> contenido_de(const fs::path& carpeta) {
  std::set<std::string> nombres;
  for (const auto& e : fs::directory_iterator(carpeta)) nombres.insert(utf8(e.path().filename()));
  return nombres;
}

std::vector<std::uint8_t> bytes(std::string_view texto) { return {texto.begin(), texto.end()}; }

TEST(ArchivosConNombres, ReemplazoLecturaYRestosFueraDeAscii) {
  dobles::CarpetasDoble c;
  const fs::path ruta = c.raiz / nombre(u8"configuración ñandú 日本.json");
  ASSERT_TRUE(escribir_archivo_atomico(ruta, "uno"));
  ASSERT_TRUE(escribir_archivo_atomico(ruta, "dos ñ"));
  EXPECT_EQ(leer_archivo(ruta), "dos ñ");
  EXPECT_EQ(leer_archivo(ruta, 2).error(), utf8(ruta) + " is longer than 2 bytes");

  // What an interrupted replacement leaves goes; anything else of the folder stays.
  const auto resto = c.raiz / nombre(u8".configuración ñandú 日本.json.a1B2c3");
  const auto ajeno = c.raiz / nombre(u8".configuración ñandú 日本.json.a1B2c3d");
  ASSERT_TRUE(escribir_archivo_atomico(resto, "x"));
  ASSERT_TRUE(escribir_archivo_atomico(ajeno, "x"));
  quitar_temporales(ruta);
  EXPECT_EQ(contenido_de(c.raiz), (std::set<std::string>{"perfil", utf8(ruta.filename()), utf8(ajeno.filename())}));

  // A missing file: the step, the path as UTF-8, the system's text and number (2 on both systems).
  const auto falta = c.raiz / nombre(u8"no está.json");
  const auto error = leer_archivo(falta).error();
  EXPECT_TRUE(error.starts_with("open " + utf8(falta) + ": ")) << error;
  EXPECT_TRUE(error.ends_with(" (os error 2)")) << error;
}

TEST(ArchivoNuevo, SeNombraSinReemplazarNadaYSinDejarRastro) {
  dobles::CarpetasDoble c;
  const auto carpeta = *c.carpeta_de_descargas;
  const auto ruta = carpeta / nombre(u8"informe ñ 日本.txt");
  const auto copia = carpeta / nombre(u8"informe ñ 日本 (1).txt");
  {
    auto primero = ArchivoNuevo::escribir(carpeta, bytes("uno"));
    ASSERT_TRUE(primero) << primero.error();
    EXPECT_EQ(primero->nombrar(ruta), true);
    EXPECT_EQ(primero->nombrar(copia), fallo("the file already has a name"));
  }
  {
    auto segundo = ArchivoNuevo::escribir(carpeta, bytes("dos"));
    ASSERT_TRUE(segundo) << segundo.error();
    EXPECT_EQ(segundo->nombrar(ruta), false);
    EXPECT_EQ(segundo->nombrar(copia), true);
  }
  { ASSERT_TRUE(ArchivoNuevo::escribir(carpeta, bytes("nunca nombrado"))); }
  auto movido = ArchivoNuevo::escribir(carpeta, bytes("movido"));
  ASSERT_TRUE(movido);
  { ArchivoNuevo otro(std::move(*movido)); }

  EXPECT_EQ(leer_archivo(ruta), "uno");
  EXPECT_EQ(leer_archivo(copia), "dos");
  EXPECT_EQ(contenido_de(carpeta), (std::set<std::string>{utf8(ruta.filename()), utf8(copia.filename())}));
  EXPECT_FALSE(ArchivoNuevo::escribir(carpeta / "no-existe", bytes("x")));
}

TEST(AnexarAArchivo, LasLineasDeVariosHilosNoSeMezclan) {
  dobles::CarpetasDoble c;
  const auto ruta = c.raiz / nombre(u8"bitácora.log");
  constexpr int hilos = 4, lineas = 200;
  std::vector<std::thread> escritores;
  for (int h = 0; h < hilos; ++h) {
    escritores.emplace_back([&, h] {
      const std::string linea = std::string(100, static_cast<char>('a' + h)) + "\n";
      for (int i = 0; i < lineas; ++i) ASSERT_TRUE(anexar_a_archivo(ruta, linea));
    });
  }
  for (auto& e : escritores) e.join();
  auto todo = leer_archivo(ruta);
  ASSERT_TRUE(todo) << todo.error();
  ASSERT_EQ(todo->size(), std::size_t{hilos * lineas * 101});
  for (std::size_t i = 0; i < todo->size(); i += 101) {
    const std::string_view linea(todo->data() + i, 101);
    ASSERT_EQ(std::count(linea.begin(), linea.end(), linea[0]), 100) << "mixed line at byte " << i;
    ASSERT_EQ(linea.back(), '\n');
  }
  EXPECT_FALSE(anexar_a_archivo(c.raiz / "no-existe" / "x.log", "x"));
}

}  // namespace
}  // namespace brevantix
