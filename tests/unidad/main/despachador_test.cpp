// Every command name through the dispatcher: matching, argument extraction and its texts, how each runs.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "main/despachador.hpp"

namespace brevantix {
namespace {

// Echoes the extracted arguments, so a test sees exactly what a command body would get.
Json eco(const Argumentos& args) {
  Json salida = Json::array();
  for (const auto& a : args) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::vector<AtajoDeEfecto>>) {
            Json lista = Json::array();
            for (const auto& e : v) lista.push_back({e.atajo, e.efectoId, e.nombre});
            salida.push_back(lista);
          } else if constexpr (std::is_same_v<T, Sitio>) {
            salida.push_back(std::string(nombre_de_sitio(v)));
          } else {
            salida.push_back(v);
          }
        },
        a);
  }
  return salida;
}

class Despacho : public ::testing::Test {
 protected:
  Despacho() {
    CuerposDeComandos cuerpos;
    for (const auto& c : comandos_del_programa()) {
      cuerpos[c.nombre] = [this, nombre = c.nombre](const Argumentos& a) -> Respuesta {
        hilos[std::string(nombre)] = std::this_thread::get_id();
        return eco(a);
      };
    }
    despachador = std::make_unique<Despachador>(tareas, std::move(cuerpos));
  }

  Respuesta llamar(std::string nombre, std::string argumentos) {
    auto promesa = std::make_shared<std::promise<Respuesta>>();
    auto futuro = promesa->get_future();
    despachador->despachar({std::move(nombre), std::move(argumentos), {"main", "x"}},
                           [promesa](Respuesta r) { promesa->set_value(std::move(r)); });
    return futuro.get();
  }

  Tareas tareas{2, 1};
  std::map<std::string, std::thread::id> hilos;
  std::unique_ptr<Despachador> despachador;
};

struct Caso {
  std::string comando;
  std::string argumentos;
  Respuesta esperada;
};

TEST_F(Despacho, LosDieciochoConArgumentosValidos) {
  const std::vector<Caso> casos = {
      {"configurar_atajos", R"({"lista":[{"atajo":"Control+KeyA","efectoId":"e1","nombre":"Confeti"},["F5","e2","Dos"]],"token":"t","baseUrl":"https://x"})",
       Json::parse(R"([[["Control+KeyA","e1","Confeti"],["F5","e2","Dos"]],"t","https://x"])")},
      {"estado_de_atajos", "{}", Json::array()},
      {"guardar_clave", R"({"clave":"p","email":"a@b.c","extra":1})", Json::parse(R"(["a@b.c","p"])")},
      {"leer_clave", "{}", Json::array()},
      {"olvidar_clave", "{}", Json::array()},
      {"guardar_en_descargas", R"({"contenido":[0,1,255],"nombre":"ventas.csv"})", Json::parse(R"(["ventas.csv",[0,1,255]])")},
      {"id_del_equipo", "{}", Json::array()},
      {"datos_de_la_maquina", "{}", Json::array()},
      {"abrir_salida", R"({"url":"https://x/s","siempreEncima":true})", Json::parse(R"(["https://x/s",true])")},
      {"cerrar_salida", "{}", Json::array()},
      {"estado_de_salida", "{}", Json::array()},
      {"salida_siempre_encima", R"({"encima":false})", Json::parse("[false]")},
      {"colocar_salida", R"({"sitio":"monitor-secundario"})", Json::parse(R"(["monitor-secundario"])")},
      {"salida_al_fondo", R"({"fondo":true})", Json::parse("[true]")},
      {"abrir_tabla_mvps", R"({"token":"abc"})", Json::parse(R"(["abc"])")},
      {"cerrar_tabla_mvps", "{}", Json::array()},
      {"abrir_ver_live", R"({"token":"abc","live":"grupal"})", Json::parse(R"(["abc","grupal"])")},
      {"version_de_la_app", R"({"extra":"ignored"})", Json::array()},
  };
  ASSERT_EQ(casos.size(), 18u);
  for (const auto& c : casos) EXPECT_EQ(llamar(c.comando, c.argumentos), c.esperada) << c.comando;

  // Immediate commands run where they were dispatched; background ones on a worker.
  const auto aqui = std::this_thread::get_id();
  for (const auto& c : comandos_del_programa()) {
    EXPECT_EQ(hilos.at(std::string(c.nombre)) == aqui, c.ejecucion == Ejecucion::inmediata) << c.nombre;
  }
}

// The machine report waits on another process: it runs on the blocking pool, so it answers while every
// worker is busy, and while it waits the workers stay free.
TEST_F(Despacho, ElInformeDeLaMaquinaNoOcupaNiEsperaALosTrabajadores) {
  std::promise<void> soltar;
  auto soltado = soltar.get_future().share();
  for (int i = 0; i < 2; ++i) tareas.lanzar([soltado] { soltado.wait(); });
  auto respuesta = std::make_shared<std::promise<Respuesta>>();
  auto llegada = respuesta->get_future();
  despachador->despachar({"datos_de_la_maquina", "{}", {"main", "x"}}, [respuesta](Respuesta r) { respuesta->set_value(std::move(r)); });
  EXPECT_EQ(llegada.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "queued behind the workers";
  soltar.set_value();
  EXPECT_EQ(llegada.get(), Respuesta(Json::array()));
}

std::string invalido(std::string clave, std::string comando, std::string detalle) {
  return "invalid args `" + clave + "` for command `" + comando + "`: " + detalle;
}

TEST_F(Despacho, ArgumentosAusentesODeOtroTipo) {
  const std::vector<Caso> casos = {
      {"configurar_atajos", R"({"lista":[],"token":""})",
       fallo(invalido("baseUrl", "configurar_atajos", "command configurar_atajos missing required key baseUrl"))},
      {"configurar_atajos", R"({"token":"","baseUrl":""})",
       fallo(invalido("lista", "configurar_atajos", "command configurar_atajos missing required key lista"))},
      {"guardar_clave", R"({"email":null,"clave":"x"})",
       fallo(invalido("email", "guardar_clave", "invalid type: null, expected a string"))},
      {"guardar_clave", R"({"email":5,"clave":"x"})",
       fallo(invalido("email", "guardar_clave", "invalid type: integer `5`, expected a string"))},
      // The first failing key in index order decides, whatever the member order.
      {"guardar_clave", R"({"clave":1})",
       fallo(invalido("email", "guardar_clave", "command guardar_clave missing required key email"))},
      {"guardar_clave", R"({"email":"a","clave":true})",
       fallo(invalido("clave", "guardar_clave", "invalid type: boolean `true`, expected a string"))},
      {"abrir_salida", R"({"url":"u","siempreEncima":"true"})",
       fallo(invalido("siempreEncima", "abrir_salida", "invalid type: string \"true\", expected a boolean"))},
      {"salida_al_fondo", R"({"fondo":1})", fallo(invalido("fondo", "salida_al_fondo", "invalid type: integer `1`, expected a boolean"))},
      {"colocar_salida", R"({"sitio":"Centro"})",
       fallo(invalido("sitio", "colocar_salida",
                      "unknown variant `Centro`, expected one of `abajo-izquierda`, `abajo-derecha`, `arriba-izquierda`, "
                      "`arriba-derecha`, `centro`, `monitor-secundario`"))},
      {"colocar_salida", R"({"sitio":null})", fallo(invalido("sitio", "colocar_salida", "invalid type: null, expected a string"))},
      {"abrir_ver_live", R"({"token":"t"})", fallo(invalido("live", "abrir_ver_live", "command abrir_ver_live missing required key live"))},
      {"abrir_tabla_mvps", "[]", fallo(invalido("token", "abrir_tabla_mvps", "command abrir_tabla_mvps missing required key token"))},
  };
  for (const auto& c : casos) EXPECT_EQ(llamar(c.comando, c.argumentos), c.esperada) << c.comando << " " << c.argumentos;
}

TEST_F(Despacho, RegistrosDeLaListaSonEstrictos) {
  auto con_lista = [&](std::string lista) {
    return llamar("configurar_atajos", R"({"token":"","baseUrl":"","lista":)" + lista + "}");
  };
  auto error = [](std::string detalle) { return fallo(invalido("lista", "configurar_atajos", detalle)); };
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","otro":[1]}])"), Json::parse(R"([[["F1","e","n"]],"",""])"));
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e"}])"), error("missing field `nombre`"));
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","atajo":"F2"}])"), error("duplicate field `atajo`"));
  // A repeated member that nobody reads is not an error.
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","x":1,"x":2}])"), Json::parse(R"([[["F1","e","n"]],"",""])"));
  // Members a sender names like anything the reader keeps for itself are just other members.
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","\u001duplicado":1}])"), Json::parse(R"([[["F1","e","n"]],"",""])"));
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","\u001duplicado":"atajo"}])"), Json::parse(R"([[["F1","e","n"]],"",""])"));
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","\u0001duplicado":["nombre"]}])"), Json::parse(R"([[["F1","e","n"]],"",""])"));
  // An object whose repeated member was replaced leaves nothing behind for the next one.
  EXPECT_EQ(con_lista(R"([{"atajo":"F1","efectoId":"e","nombre":"n","x":{"atajo":1,"atajo":2},"x":{}},{"atajo":"F2","efectoId":"e","nombre":"n"}])"),
            Json::parse(R"([[["F1","e","n"],["F2","e","n"]],"",""])"));
  EXPECT_EQ(con_lista(R"([["F1","e"]])"), error("invalid length 2, expected 3 elements"));
  EXPECT_EQ(con_lista(R"([["F1","e","n",""]])"), error("invalid length 4, expected 3 elements"));
  EXPECT_EQ(con_lista(R"([["F1","e",3]])"), error("invalid type: integer `3`, expected a string"));
  EXPECT_EQ(con_lista(R"(["F1"])"), error("invalid type: string \"F1\", expected a record"));
  EXPECT_EQ(con_lista(R"({"atajo":"F1"})"), error("invalid type: map, expected a sequence"));
}

TEST_F(Despacho, ArreglosDeBytes) {
  auto guardar = [&](std::string contenido) {
    return llamar("guardar_en_descargas", R"({"nombre":"a.csv","contenido":)" + contenido + "}");
  };
  auto error = [](std::string detalle) { return fallo(invalido("contenido", "guardar_en_descargas", detalle)); };
  EXPECT_EQ(guardar("[]"), Json::parse(R"(["a.csv",[]])"));
  EXPECT_EQ(guardar("[ 0 , 255 ]"), Json::parse(R"(["a.csv",[0,255]])"));
  EXPECT_EQ(guardar("[256]"), error("invalid value: integer `256`, expected u8"));
  EXPECT_EQ(guardar("[1,-1]"), error("invalid value: integer `-1`, expected u8"));
  EXPECT_EQ(guardar("[1.5]"), error("invalid type: floating point `1.5`, expected u8"));
  EXPECT_EQ(guardar("[1e2]"), error("invalid type: floating point `1e2`, expected u8"));
  EXPECT_EQ(guardar(R"(["1"])"), error("invalid type: string \"1\", expected u8"));
  EXPECT_EQ(guardar("[null]"), error("invalid type: null, expected u8"));
  EXPECT_EQ(guardar(R"("abc")"), error("invalid type: string \"abc\", expected a sequence"));
  EXPECT_EQ(guardar("null"), error("invalid type: null, expected a sequence"));
  EXPECT_EQ(guardar("[[1]]"), error("invalid type: sequence, expected u8"));
  EXPECT_EQ(guardar(R"([{"a":1}])"), error("invalid type: map, expected u8"));
  EXPECT_EQ(guardar("[true]"), error("invalid type: boolean `true`, expected u8"));
  EXPECT_EQ(guardar("[18446744073709551616]"), error("invalid value: integer `18446744073709551616`, expected u8"));
  EXPECT_EQ(guardar("{}"), error("invalid type: map, expected a sequence"));
  // The first member of that name counts, and a member only named inside another value is not it.
  EXPECT_EQ(llamar("guardar_en_descargas", R"({"x":{"contenido":[9]},"nombre":"a.csv","contenido":[1],"contenido":[2]})"),
            Json::parse(R"(["a.csv",[1]])"));
  // `nombre` is read first.
  EXPECT_EQ(llamar("guardar_en_descargas", R"({"contenido":[256],"nombre":7})"),
            fallo(invalido("nombre", "guardar_en_descargas", "invalid type: integer `7`, expected a string")));
  EXPECT_EQ(llamar("guardar_en_descargas", R"({"contenido":[1]})"),
            fallo(invalido("nombre", "guardar_en_descargas", "command guardar_en_descargas missing required key nombre")));
}

// A list longer than any panel's is refused as the argument it is, before any entry is read.
TEST_F(Despacho, UnaListaDeMasAtajosDeLosQueCabenEsUnArgumentoInvalido) {
  auto lista = [](std::size_t n, std::string entrada) {
    std::string t = "[";
    for (std::size_t i = 0; i < n; ++i) t += (i ? "," : "") + entrada;
    return R"({"token":"","baseUrl":"","lista":)" + t + "]}";
  };
  const Respuesta llena = llamar("configurar_atajos", lista(maximo_de_atajos, R"(["F1","e","n"])"));
  ASSERT_TRUE(llena.has_value()) << llena.error();
  EXPECT_EQ(llena->at(0).size(), maximo_de_atajos);
  for (std::size_t n : {maximo_de_atajos + 1, std::size_t{10000}}) {
    EXPECT_EQ(llamar("configurar_atajos", lista(n, R"(["F1","e",1])")),
              fallo(invalido("lista", "configurar_atajos",
                             "invalid length " + std::to_string(n) + ", expected at most 500 shortcuts")));
  }
}

// JSON.stringify writes a string cut inside an emoji with an unpaired surrogate escape: the member that holds
// it fails, the others are read as ever.
TEST_F(Despacho, UnSustitutoSueltoFallaEnSuMiembro) {
  auto suelto = [](std::string clave, std::string comando, std::string escape) {
    return fallo(invalido(clave, comando, "unpaired surrogate `" + escape + "` in a string"));
  };
  const std::vector<Caso> casos = {
      {"guardar_clave", R"({"email":"a@b.c","clave":"x\ud83d"})", suelto("clave", "guardar_clave", "\\ud83d")},
      {"guardar_clave", R"({"clave":"\uDE00y","email":"a@b.c"})", suelto("clave", "guardar_clave", "\\uDE00")},
      {"guardar_clave", R"({"email":"\ud83d\ud83d\ude00","clave":"x"})", suelto("email", "guardar_clave", "\\ud83d")},
      // Index order still decides: a missing email comes before a bad clave.
      {"guardar_clave", R"({"clave":"\ud83d"})", fallo(invalido("email", "guardar_clave", "command guardar_clave missing required key email"))},
      {"guardar_clave", R"({"email":"😀\ud83d\ude00","clave":"\\ud83d","x\ud800":"\udfff","y":["\ud800"]})",
       Json::parse(R"(["😀😀","\\ud83d"])")},
      {"configurar_atajos", R"({"lista":[["F1","e","Conf\ud83c"]],"token":"","baseUrl":""})",
       suelto("lista", "configurar_atajos", "\\ud83c")},
      {"configurar_atajos", R"({"lista":[],"token":"","baseUrl":"https://a\udc00"})", suelto("baseUrl", "configurar_atajos", "\\udc00")},
      {"colocar_salida", R"({"sitio":"centro\ud800"})", suelto("sitio", "colocar_salida", "\\ud800")},
      {"guardar_en_descargas", R"({"nombre":"a\ud83d.csv","contenido":[1]})", suelto("nombre", "guardar_en_descargas", "\\ud83d")},
      {"guardar_en_descargas", R"({"x":"\ud83d","nombre":"a.csv","contenido":[1]})", Json::parse(R"(["a.csv",[1]])")},
      // A repeated member's dropped string leaves no mark for the one read after it.
      {"guardar_clave", R"({"email":"\ud800","email":"a","clave":"b"})", Json::parse(R"(["a","b"])")},
  };
  for (const auto& c : casos) EXPECT_EQ(llamar(c.comando, c.argumentos), c.esperada) << c.comando << " " << c.argumentos;
}

TEST_F(Despacho, ArgumentosAnidadosDemasiadoHondoSonUnFalloClaro) {
  const std::string hondo = std::string(100000, '[') + std::string(100000, ']');
  const Respuesta esperada = fallo("invalid args for command `configurar_atajos`: JSON nested deeper than 512 levels");
  EXPECT_EQ(llamar("configurar_atajos", R"({"token":"","baseUrl":"","lista":[],"x":)" + hondo + "}"), esperada);
  EXPECT_EQ(llamar("guardar_en_descargas", R"({"nombre":"a.csv","contenido":[],"x":)" + hondo + "}"),
            fallo("invalid args for command `guardar_en_descargas`: JSON nested deeper than 512 levels"));
  // 512 levels are still read; brackets inside strings do not count.
  const std::string limite = std::string(511, '[') + std::string(511, ']');
  EXPECT_EQ(llamar("configurar_atajos", R"({"token":"[[[[","baseUrl":"","lista":[],"x":)" + limite + "}"),
            Json::parse(R"([[],"[[[[",""])"));
}

TEST_F(Despacho, NombresQueNoSonDeLosDieciocho) {
  for (std::string nombre : {"", "version", "VERSION_DE_LA_APP", "version_de_la_app_", "app.version", "abrir_salidas"}) {
    EXPECT_EQ(llamar(nombre, "{}"), fallo("Command " + nombre + " not found")) << nombre;
  }
  EXPECT_TRUE(hilos.empty());
}

// A dispatcher knows the commands it has bodies for: another of the eighteen is not found, before its
// arguments are read.
TEST(DespachoSinCuerpo, UnNombreSinCuerpoNoSeEncuentra) {
  Tareas tareas{1, 1};
  CuerposDeComandos cuerpos;
  cuerpos["guardar_clave"] = [](const Argumentos&) -> Respuesta { return JsonOrdenado(nullptr); };
  Despachador d(tareas, std::move(cuerpos));
  std::vector<Respuesta> respuestas;
  d.despachar({"leer_clave", "no es JSON", {}}, [&](Respuesta r) { respuestas.push_back(r); });
  d.despachar({"guardar_clave", "{}", {}}, [&](Respuesta r) { respuestas.push_back(r); });
  ASSERT_EQ(respuestas.size(), 2u);
  EXPECT_EQ(respuestas[0], fallo("Command leer_clave not found"));
  EXPECT_EQ(respuestas[1], fallo(invalido("email", "guardar_clave", "command guardar_clave missing required key email")));
}

// A command body that throws, immediate or in the background, answers with a failure; the pool and the
// program go on, and a task nobody waits for is only noted.
TEST(DespachoConExcepciones, UnCuerpoQueLanzaContestaConUnFallo) {
  Tareas tareas{1, 1};
  CuerposDeComandos cuerpos;
  cuerpos["leer_clave"] = [](const Argumentos&) -> Respuesta { throw std::runtime_error("sin memoria de prueba"); };
  cuerpos["datos_de_la_maquina"] = [](const Argumentos&) -> Respuesta { throw 42; };
  Despachador d(tareas, std::move(cuerpos));
  std::promise<Respuesta> inmediata, de_fondo;
  d.despachar({"leer_clave", "{}", {}}, [&](Respuesta r) { inmediata.set_value(r); });
  d.despachar({"datos_de_la_maquina", "{}", {}}, [&](Respuesta r) { de_fondo.set_value(r); });
  EXPECT_EQ(inmediata.get_future().get(), fallo("error interno: sin memoria de prueba"));
  EXPECT_EQ(de_fondo.get_future().get(), fallo("error interno: unknown exception"));

  tareas.lanzar([] { throw std::logic_error("nadie espera"); });
  std::promise<void> despues;
  tareas.lanzar([&] { despues.set_value(); });
  EXPECT_EQ(despues.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
}  // namespace brevantix
