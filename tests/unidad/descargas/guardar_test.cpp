// Saving into a temporary Downloads folder: safe names, numbering, never touching an existing entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <thread>

#include "descargas/guardar.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/gestor_de_archivos_doble.hpp"

namespace brevantix {
namespace {

namespace fs = std::filesystem;

const std::string no_permitido = "Ese archivo no se puede guardar.";
const std::string demasiado_grande = "El archivo es demasiado grande.";

std::string leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A saved name (UTF-8) as a path, on every system.
fs::path ruta_de(const fs::path& carpeta, const std::string& nombre) {
  return carpeta / fs::path(std::u8string(nombre.begin(), nombre.end()));
}

// Readable in failure messages: "nombre" or "error: texto".
std::string ver(const Resultado<std::string>& r) { return r ? *r : "error: " + r.error(); }

std::string repetir(std::string_view s, int veces) {
  std::string r;
  for (int i = 0; i < veces; ++i) r += s;
  return r;
}

class Descargas : public ::testing::Test {
 protected:
  Resultado<std::string> guardar(std::string_view nombre, std::span<const std::uint8_t> contenido = bytes) {
    return guardar_en_descargas(carpetas, gestor, nombre, contenido);
  }
  fs::path descargas() const { return *carpetas.carpeta_de_descargas; }
  void vaciar() {
    for (const auto& e : fs::directory_iterator(descargas())) fs::remove_all(e.path());
  }
  std::set<std::string> presentes() const {
    std::set<std::string> nombres;
    for (const auto& e : fs::directory_iterator(descargas())) nombres.insert(e.path().filename().string());
    return nombres;
  }
  void crear(const std::string& nombre, const std::string& contenido = "viejo") {
    std::ofstream(descargas() / nombre) << contenido;
  }

  static constexpr std::uint8_t bytes[] = {'a', ';', 'b', '\n', 0, 255};
  dobles::CarpetasDoble carpetas;
  dobles::GestorDeArchivosDoble gestor;
};

struct Caso {
  std::string nombre;
  Resultado<std::string> esperado;
};

TEST_F(Descargas, NombresPropuestosYNombresGuardados) {
  const std::vector<Caso> casos = {
      {"Informe de ventas.CSV", "Informe de ventas.csv"},
      {"C:/a/b/x.pdf", "x.pdf"},
      {"C:\\a\\b\\x.pdf", "x.pdf"},
      {"../../x.pdf", "x.pdf"},
      {"..\\..\\x.pdf", "x.pdf"},
      {"datos", fallo(no_permitido)},
      {"datos.", fallo(no_permitido)},
      {"datos.txt", fallo(no_permitido)},
      {"", fallo(no_permitido)},
      {"x.ＣＳＶ", fallo(no_permitido)},  // full-width letters lower-case to full-width letters
      {"a/datos.csv/", fallo(no_permitido)},
      {".csv", "informe.csv"},
      {"   ...csv", "informe.csv"},
      {" .. informe final .. .csv", "informe final.csv"},
      {"a:b*c?.csv", "a-b-c-.csv"},
      {"<x>|\"y\".pdf", "-x---y-.pdf"},
      {"Año 2024 (final).pdf", "Año 2024 (final).pdf"},
      {"Straße.PDF", "Straße.pdf"},
      {"x² Ⅻ ٣ 日本語.csv", "x² Ⅻ ٣ 日本語.csv"},  // No, Nl, Nd and letters of any script
      {"tab\there\u00a0nbsp.csv", "tab-here-nbsp.csv"},
      {"fiesta 🎉.csv", "fiesta -.csv"},
      {"a.b.csv", "a.b.csv"},
      {"con.csv", "informe-con.csv"},
      {"Com1.pdf", "informe-Com1.pdf"},
      {"nul .csv", "informe-nul.csv"},
      {"LPT9.csv", "informe-LPT9.csv"},
      {"COM0.csv", "COM0.csv"},
      {"console.csv", "console.csv"},
      {repetir("a", 130) + ".csv", repetir("a", 120) + ".csv"},
      {repetir("a", 119) + "  b.csv", repetir("a", 119) + ".csv"},
      {repetir("ñ", 130) + ".csv", repetir("ñ", 120) + ".csv"},  // characters, not bytes
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    vaciar();
    gestor.mostrados.clear();
    const auto r = guardar(c.nombre);
    EXPECT_EQ(ver(r), ver(c.esperado));
    if (r) {
      EXPECT_EQ(presentes(), std::set<std::string>{*r});
      EXPECT_EQ(leer(ruta_de(descargas(), *r)), std::string("a;b\n\0\xff", 6));
      EXPECT_EQ(gestor.mostrados, std::vector<fs::path>{ruta_de(descargas(), *r)});
    } else {
      EXPECT_TRUE(presentes().empty());
      EXPECT_TRUE(gestor.mostrados.empty());
    }
  }
}

TEST_F(Descargas, NumeraSinReemplazarYRellenaElHueco) {
  EXPECT_EQ(ver(guardar("r.csv")), "r.csv");
  EXPECT_EQ(ver(guardar("r.csv")), "r (2).csv");
  // Another name on a case-sensitive file system; the same one where case is ignored (Windows).
  const bool mayusculas_aparte = !fs::exists(descargas() / "R.csv");
  EXPECT_EQ(ver(guardar("R.CSV")), mayusculas_aparte ? "R.csv" : "R (3).csv");
  EXPECT_EQ(ver(guardar("r.csv")), mayusculas_aparte ? "r (3).csv" : "r (4).csv");
  fs::remove(descargas() / "r (2).csv");
  EXPECT_EQ(ver(guardar("r.csv")), "r (2).csv");
  EXPECT_EQ(ver(guardar("r.csv")), mayusculas_aparte ? "r (4).csv" : "r (5).csv");
}

TEST_F(Descargas, ConLosNovecientosNoventaYNueveOcupadosNoCreaNada) {
  crear("ventas.csv");
  for (int n = 2; n <= 999; ++n) crear("ventas (" + std::to_string(n) + ").csv");
  EXPECT_EQ(ver(guardar("ventas.csv")), "error: Ya hay demasiados archivos con ese nombre en Descargas.");
  EXPECT_EQ(presentes().size(), 999u);
  EXPECT_EQ(leer(descargas() / "ventas (999).csv"), "viejo");
  EXPECT_TRUE(gestor.mostrados.empty());
}

TEST_F(Descargas, ElTamanoSeMiraAntesQueElNombre) {
  std::vector<std::uint8_t> grande(tamano_maximo_del_archivo + 1, 'x');
  EXPECT_EQ(ver(guardar("sin extension", grande)), "error: " + demasiado_grande);
  EXPECT_EQ(ver(guardar("ok.pdf", grande)), "error: " + demasiado_grande);
  EXPECT_TRUE(presentes().empty());

  grande.pop_back();
  EXPECT_EQ(ver(guardar("ok.pdf", grande)), "ok.pdf");
  EXPECT_EQ(fs::file_size(descargas() / "ok.pdf"), tamano_maximo_del_archivo);

  EXPECT_EQ(ver(guardar("vacio.csv", {})), "vacio.csv");
  EXPECT_EQ(fs::file_size(descargas() / "vacio.csv"), 0u);
}

TEST_F(Descargas, UnEnlacePlantadoNoSeSigueNiSeToca) {
  const fs::path fuera = carpetas.raiz / "fuera.csv";
  std::ofstream(fuera) << "ajeno";
  fs::create_symlink(fuera, descargas() / "ventas.csv");
  fs::create_symlink(carpetas.raiz / "no-existe.csv", descargas() / "ventas (2).csv");

  EXPECT_EQ(ver(guardar("ventas.csv")), "ventas (3).csv");
  EXPECT_EQ(leer(fuera), "ajeno");
  EXPECT_FALSE(fs::exists(carpetas.raiz / "no-existe.csv"));
  EXPECT_TRUE(fs::is_symlink(descargas() / "ventas.csv"));
  EXPECT_TRUE(fs::is_symlink(descargas() / "ventas (2).csv"));
}

TEST_F(Descargas, GuardadosSimultaneosDelMismoNombreTomanNumerosDistintos) {
  constexpr int hilos = 8;
  std::latch salida(hilos);
  std::vector<Resultado<std::string>> nombres(hilos);
  std::vector<std::thread> trabajadores;
  for (int i = 0; i < hilos; ++i) {
    trabajadores.emplace_back([&, i] {
      salida.arrive_and_wait();
      nombres[i] = guardar("mismo.csv");
    });
  }
  for (auto& t : trabajadores) t.join();

  std::set<std::string> esperados = {"mismo.csv"};
  for (int n = 2; n <= hilos; ++n) esperados.insert("mismo (" + std::to_string(n) + ").csv");
  std::set<std::string> obtenidos;
  for (const auto& r : nombres) {
    ASSERT_TRUE(r.has_value()) << r.error();
    obtenidos.insert(*r);
  }
  EXPECT_EQ(obtenidos, esperados);
  EXPECT_EQ(presentes(), esperados);
}

TEST_F(Descargas, CarpetaDeDescargasYSuReserva) {
  const fs::path reserva = *carpetas.carpeta_de_perfil / "Downloads";

  // The known folder is a file, not a directory: the profile's Downloads is used.
  fs::remove_all(descargas());
  std::ofstream(descargas()) << "no soy carpeta";
  fs::create_directories(reserva);
  EXPECT_EQ(ver(guardar("a.csv")), "a.csv");
  EXPECT_TRUE(fs::exists(reserva / "a.csv"));

  carpetas.carpeta_de_descargas.reset();
  EXPECT_EQ(ver(guardar("c.csv")), "c.csv");
  EXPECT_TRUE(fs::exists(reserva / "c.csv"));

  fs::remove_all(reserva);
  EXPECT_EQ(ver(guardar("d.csv")), "error: No se encontró la carpeta Descargas.");
  carpetas.carpeta_de_perfil.reset();
  EXPECT_EQ(ver(guardar("d.csv")), "error: No se encontró la carpeta Descargas.");
}

TEST_F(Descargas, UnEnlaceACarpetaEsCarpeta) {
  const fs::path real = carpetas.raiz / "real";
  fs::create_directories(real);
  const fs::path enlace = carpetas.raiz / "enlace";
  fs::create_directory_symlink(real, enlace);
  carpetas.carpeta_de_descargas = enlace;
  EXPECT_EQ(ver(guardar("b.csv")), "b.csv");
  EXPECT_TRUE(fs::exists(real / "b.csv"));
}

TEST_F(Descargas, ElNombreEnteroCabeEnLosBytesDelSistemaDeArchivos) {
  // 100 three-byte characters are 300 bytes, over the 255 a file name may take: the stem is cut on a
  // character boundary with room left for the longest " (n)" and the extension.
  const std::string tallo = repetir("報", 81);  // 243 bytes
  EXPECT_EQ(ver(guardar(repetir("報", 100) + ".csv")), tallo + ".csv");
  EXPECT_EQ(ver(guardar(repetir("報", 100) + ".csv")), tallo + " (2).csv");
  const std::string cuatro = repetir("\U0001D400", 61);  // 244 bytes
  EXPECT_EQ(ver(guardar(repetir("\U0001D400", 120) + ".pdf")), cuatro + ".pdf");
  // What the cut leaves at the end is trimmed as any stem is.
  EXPECT_EQ(ver(guardar(repetir("報", 81) + " 報報.csv")), tallo + " (3).csv");
}

TEST_F(Descargas, OtroFalloDelSistemaLlevaSuDescripcion) {
  // A folder no one may create files in, root included.
  carpetas.carpeta_de_descargas = "/sys";
  const auto r = guardar("x.csv");
#ifdef _WIN32
  // Under Wine "/sys" is the same Linux folder; the text is Wine's for ERROR_ACCESS_DENIED.
  EXPECT_TRUE(ver(r).starts_with("error: No se pudo guardar: ") && ver(r).ends_with(". (os error 5)")) << ver(r);
#else
  EXPECT_EQ(ver(r), "error: No se pudo guardar: Permission denied (os error 13)");
#endif
}

}  // namespace
}  // namespace brevantix
