// What the program finds in its own files at start, and what a page may send: nothing of it stops the
// program or keeps it from starting.
#include <sys/stat.h>

#include <fstream>

#include "escritorio.hpp"
#include "prueba_e2e.hpp"

namespace brevantix::e2e {
namespace {

class ArchivosPropios : public PruebaE2E {
 protected:
  std::filesystem::path datos() {
    const auto ruta = carpeta_ / "XDG_DATA_HOME" / "com.quorvant.brevantix";
    std::filesystem::create_directories(ruta);
    return ruta;
  }
  void escribir(const std::string& nombre, const std::string& texto) {
    std::ofstream(datos() / nombre, std::ios::binary) << texto;
  }
  // Starts the program with a page that calls one command and reports; the page must be reached.
  void arranca_y_responde(const std::string& que) {
    const auto g = guion({{{"invocar", "version_de_la_app"}}, {{"informar", true}}});
    Proceso& p = arrancar(g);
    const json r = resultado(g, 0, 30s);
    ASSERT_TRUE(r.is_object()) << que << ": the page never ran";
    EXPECT_EQ(paso(r, 0).value("ok", json()), "0.6.2") << que;
    EXPECT_TRUE(esperar_que([&] { return p.salida().find("no había configuración guardada") != std::string::npos; }, 5s))
        << que << ": " << p.salida();
  }
};

TEST_F(ArchivosPropios, UnMiembroConElNombreDeLaMarcaDeDuplicadosNoImpideArrancar) {
  // Invalid (no baseUrl); whatever the member after it is called, it is just another member.
  escribir("atajos.json", R"({"lista":[],"token":"","\u001duplicado":5,"\u0001duplicado":5})");
  escribir("salida.json", R"({"sitio":"centro","al_fondo":true,"\u001duplicado":5})");
  arranca_y_responde("marker member");
}

TEST_F(ArchivosPropios, UnaFifoEnLugarDeLosArchivosNoBloqueaElArranque) {
  ASSERT_EQ(::mkfifo((datos() / "atajos.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((datos() / "salida.json").c_str(), 0600), 0);
  arranca_y_responde("FIFO");
}

TEST_F(ArchivosPropios, UnaMarcaDeOrdenDeBytesHaceInvalidoElArchivo) {
  escribir("atajos.json", "\xEF\xBB\xBF{\"lista\":[],\"token\":\"\",\"baseUrl\":\"\"}");
  arranca_y_responde("byte-order mark");
}

TEST_F(ArchivosPropios, LosTemporalesDeUnGuardadoInterrumpidoNoSobrevivenAlArranque) {
  escribir(".atajos.json.Ab12Cd", "{\"lista\":[");
  escribir(".salida.json.zZ9yY8", "");
  escribir(".otro.json.Ab12Cd", "ajeno");
  arranca_y_responde("temporaries");
  EXPECT_FALSE(std::filesystem::exists(datos() / ".atajos.json.Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(datos() / ".salida.json.zZ9yY8"));
  EXPECT_TRUE(std::filesystem::exists(datos() / ".otro.json.Ab12Cd"));
}

TEST_F(ArchivosPropios, LaPaginaQueEnviaLaMarcaRecibeUnFalloYElProgramaSigue) {
  const auto g = guion({
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", {{{"\x01" "duplicado", 5}, {"\x1d" "uplicado", 5}}}}, {"token", ""}, {"baseUrl", ""}}}},
      {{"invocar", "configurar_atajos"},
       {"args", {{"lista", json::array()}, {"token", ""}, {"baseUrl", ""}, {"x", json::parse(std::string(600, '[') + std::string(600, ']'))}}}},
      {{"invocar", "version_de_la_app"}},
      {{"informar", true}},
  });
  Proceso& p = arrancar(g);
  const json r = resultado(g);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(paso(r, 0).value("error", ""), "invalid args `lista` for command `configurar_atajos`: missing field `atajo`");
  EXPECT_EQ(paso(r, 1).value("error", ""), "invalid args for command `configurar_atajos`: JSON nested deeper than 512 levels");
  EXPECT_EQ(paso(r, 2).value("ok", json()), "0.6.2");
  EXPECT_TRUE(p.vivo());
}

}  // namespace
}  // namespace brevantix::e2e
