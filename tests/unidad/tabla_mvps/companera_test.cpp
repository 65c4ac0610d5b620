// The MVP table and the live view: tokens, the order of the checks, the derived addresses, reusing an
// open window, and the two companion locks.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "dobles/impresion.hpp"
#include "dobles/shell_doble.hpp"
#include "plataforma/comun/tareas.hpp"
#include "tabla_mvps/tabla_mvps.hpp"
#include "tabla_mvps/token.hpp"
#include "ver_live/ver_live.hpp"

namespace brevantix {
namespace {

using dobles::ShellDoble;
using dobles::VentanaDoble;
using Llamadas = std::vector<std::string>;
using namespace std::chrono_literals;

const std::string token20 = "abcdefghij_KLMNO-789";
const std::string otro_token = "Z9-Z9_Z9-Z9_Z9-Z9_Z9-Z9";

std::shared_ptr<VentanaDoble> principal_en(ShellDoble& shell, std::string direccion) {
  auto v = shell.agregar_ventana(dobles::con_etiqueta("main"));
  v->direccion = std::move(direccion);
  return v;
}

TEST(TokenValido, LargoYCaracteres) {
  struct Caso {
    std::string token;
    bool valido;
  };
  const std::vector<Caso> casos = {
      {std::string(19, 'a'), false},
      {std::string(20, 'a'), true},
      {std::string(100, 'Z'), true},
      {std::string(101, '9'), false},
      {"", false},
      {token20, true},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", true},
      {"abcdefghij klmnopqrst", false},
      {"abcdefghij.klmnopqrst", false},
      {"abcdefghij/klmnopqrst", false},
      {"abcdefghij+klmnopqrst", false},
      {"abcdefghij%41lmnopqrst", false},
      {"abcdefghij?klmnopqrst", false},
      {std::string("abcdefghij\0klmnopqrst", 21), false},
      // ñ is two bytes: 20 bytes in all, but not ASCII.
      {"abcdefghijklmnopqr\u00F1", false},
      {"abcdefghijklmnopqrs\u00E9t", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(token_valido(c.token), c.valido);
  }
}

TEST(OrdenDeComprobaciones, TablaDeMvps) {
  struct Caso {
    std::string nombre;
    std::string token;
    std::function<void(ShellDoble&)> preparar;
    std::string error;
  };
  const std::vector<Caso> casos = {
      {"bad token and no main window: the token first", "corto", [](ShellDoble&) {},
       "El link de la tabla de MVPs no es válido."},
      {"bad token and unreadable address", "con espacio ñ y más de veinte",
       [](ShellDoble& s) { principal_en(s, "x")->hacer_fallar("direccion_actual", "gone"); },
       "El link de la tabla de MVPs no es válido."},
      {"no main window", token20, [](ShellDoble&) {}, "No se encontró la ventana de Brevantix."},
      {"unreadable address", token20,
       [](ShellDoble& s) { principal_en(s, "x")->hacer_fallar("direccion_actual", "page gone"); },
       "No se pudo leer la dirección de Brevantix: page gone"},
      {"address not a URL", token20, [](ShellDoble& s) { principal_en(s, "panel sin esquema"); },
       "No se pudo leer la dirección de Brevantix: Invalid URL"},
      {"creation fails", token20,
       [](ShellDoble& s) {
         principal_en(s, "https://panel.example/");
         s.fallo_al_crear = "no display";
       },
       "No se pudo abrir la tabla de MVPs: no display"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ShellDoble shell;
    c.preparar(shell);
    auto r = abrir_tabla_mvps(shell, c.token);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(shell.creadas.size(), shell.fallo_al_crear ? 1u : 0u);
  }
}

TEST(OrdenDeComprobaciones, VerLive) {
  struct Caso {
    std::string nombre;
    std::string token;
    std::string live;
    std::function<void(ShellDoble&)> preparar;
    std::string error;
  };
  const auto con_principal = [](ShellDoble& s) { principal_en(s, "https://panel.example/"); };
  const std::vector<Caso> casos = {
      {"no main window, bad token, bad kind: the main window first", "corto", "solo", [](ShellDoble&) {},
       "No se encontró la ventana de Brevantix."},
      {"unreadable address before a bad token", "corto", "solo",
       [](ShellDoble& s) { principal_en(s, "x")->hacer_fallar("direccion_actual", "gone"); },
       "No se pudo leer la dirección de Brevantix: gone"},
      {"bad token before a bad kind", "corto", "solo", con_principal, "El link de la pantalla del live no es válido."},
      {"19-byte token with a good kind", std::string(19, 'a'), "grupal", con_principal,
       "El link de la pantalla del live no es válido."},
      {"capital initial", token20, "Grupal", con_principal, "Ese live no existe."},
      {"other word", token20, "colectivo", con_principal, "Ese live no existe."},
      {"trailing space", token20, "individual ", con_principal, "Ese live no existe."},
      {"empty kind", token20, "", con_principal, "Ese live no existe."},
      {"creation fails", token20, "individual",
       [](ShellDoble& s) {
         principal_en(s, "https://panel.example/");
         s.fallo_al_crear = "no display";
       },
       "No se pudo abrir la ventana del live: no display"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ShellDoble shell;
    c.preparar(shell);
    auto r = abrir_ver_live(shell, c.token, c.live);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(DireccionCompanera, HeredaElOrigenYCambiaRutaConsultaYFragmento) {
  struct Caso {
    std::string principal;
    std::string tabla;
    std::string live;
  };
  const std::string t = token20;
  const std::vector<Caso> casos = {
      {"https://ana:secreto@panel.example:8443/panel/inicio?tab=2&x=%20#arriba",
       "https://ana:secreto@panel.example:8443/mvps/" + t,
       "https://ana:secreto@panel.example:8443/en-vivo/" + t + "?live=grupal"},
      {"https://panel.example", "https://panel.example/mvps/" + t, "https://panel.example/en-vivo/" + t + "?live=grupal"},
      {"http://127.0.0.1:3000/?#", "http://127.0.0.1:3000/mvps/" + t,
       "http://127.0.0.1:3000/en-vivo/" + t + "?live=grupal"},
      {"https://[::1]:9443/a/b/c.html#f", "https://[::1]:9443/mvps/" + t,
       "https://[::1]:9443/en-vivo/" + t + "?live=grupal"},
      {"brevantix://localhost/index.html", "brevantix://localhost/mvps/" + t,
       "brevantix://localhost/en-vivo/" + t + "?live=grupal"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.principal);
    ShellDoble shell;
    principal_en(shell, c.principal);
    ASSERT_TRUE(abrir_tabla_mvps(shell, t));
    ASSERT_TRUE(abrir_ver_live(shell, t, "grupal"));
    ASSERT_EQ(shell.creadas.size(), 2u);
    EXPECT_EQ(shell.creadas[0].direccion, c.tabla);
    EXPECT_EQ(shell.creadas[1].direccion, c.live);
  }
}

TEST(VentanasCompaneras, Ajustes) {
  ShellDoble shell;
  principal_en(shell, "https://panel.example/");
  ASSERT_TRUE(abrir_tabla_mvps(shell, token20));
  ASSERT_TRUE(abrir_ver_live(shell, token20, "individual"));
  ASSERT_EQ(shell.creadas.size(), 2u);
  struct Esperado {
    std::string etiqueta, titulo, direccion;
    TamanoLogico tamano;
  };
  const Esperado esperados[] = {
      {"tabla-mvps", "Brevantix \u00B7 Tabla de MVPs", "https://panel.example/mvps/" + token20, {560, 820}},
      {"ver-live", "Brevantix \u00B7 Mi live", "https://panel.example/en-vivo/" + token20 + "?live=individual", {540, 960}},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& a = shell.creadas[i];
    SCOPED_TRACE(a.etiqueta);
    EXPECT_EQ(a.etiqueta, esperados[i].etiqueta);
    EXPECT_EQ(a.titulo, esperados[i].titulo);
    EXPECT_EQ(a.direccion, esperados[i].direccion);
    EXPECT_EQ(a.tamano, esperados[i].tamano);
    EXPECT_EQ(a.tamano_minimo, (TamanoLogico{320, 360}));
    EXPECT_TRUE(a.redimensionable);
    EXPECT_TRUE(a.siempre_encima);
    EXPECT_TRUE(a.centrada);
    EXPECT_FALSE(a.al_fondo);
    // The shell's defaults: framed, focused, in the taskbar.
    EXPECT_TRUE(a.decoraciones);
    EXPECT_TRUE(a.enfocar_al_mostrar);
    EXPECT_TRUE(a.en_barra_de_tareas);
  }
}

TEST(VentanasCompaneras, UnaAbiertaSeTraeDeVueltaSinTocarTamanoNiSitio) {
  ShellDoble shell;
  principal_en(shell, "https://panel.example/x?y#z");
  ASSERT_TRUE(abrir_tabla_mvps(shell, token20));
  ASSERT_TRUE(abrir_ver_live(shell, token20, "individual"));
  auto tabla = shell.ventana_doble("tabla-mvps");
  auto live = shell.ventana_doble("ver-live");
  ASSERT_TRUE(tabla && live);

  ASSERT_TRUE(abrir_tabla_mvps(shell, otro_token));
  EXPECT_EQ(tabla->llamadas(), (Llamadas{"navegar:https://panel.example/mvps/" + otro_token, "desminimizar", "mostrar",
                                         "fijar_siempre_encima:si", "enfocar"}));
  // Every step is tried even when each fails, and the answer is still null.
  for (const char* op : {"navegar", "desminimizar", "mostrar", "fijar_siempre_encima", "enfocar"}) {
    live->hacer_fallar(op, "no");
  }
  ASSERT_TRUE(abrir_ver_live(shell, otro_token, "grupal"));
  EXPECT_EQ(live->llamadas(), (Llamadas{"navegar:https://panel.example/en-vivo/" + otro_token + "?live=grupal",
                                        "desminimizar", "mostrar", "fijar_siempre_encima:si", "enfocar"}));
  EXPECT_EQ(shell.creadas.size(), 2u);
}

TEST(VentanasCompaneras, CerrarLaTabla) {
  ShellDoble shell;
  cerrar_tabla_mvps(shell);  // nothing open: nothing to do
  principal_en(shell, "https://panel.example/");
  ASSERT_TRUE(abrir_tabla_mvps(shell, token20));
  auto tabla = shell.ventana_doble("tabla-mvps");
  tabla->hacer_fallar("cerrar", "busy");
  cerrar_tabla_mvps(shell);
  EXPECT_EQ(tabla->llamadas(), (Llamadas{"cerrar"}));
  auto otra = shell.agregar_ventana(dobles::con_etiqueta("tabla-mvps"));
  cerrar_tabla_mvps(shell);
  EXPECT_TRUE(otra->cerrada);
  EXPECT_FALSE(shell.ventana("tabla-mvps"));
}

TEST(CerrojosCompaneros, LlamadasSolapadasHacenUnaSolaTabla) {
  constexpr int n = 4;
  ShellDoble shell;
  principal_en(shell, "https://panel.example/");
  // The first creation waits for every call to look for the table. Under the lock only it can have
  // looked, so the wait runs out and the others then find the window it made.
  std::atomic<bool> primera = true;
  shell.al_crear = [&](const AjustesDeVentana&) {
    if (primera.exchange(false)) shell.esperar_busquedas("tabla-mvps", n, 300ms);
  };
  std::vector<std::promise<Hecho>> resultados(n);
  {
    Tareas tareas(n, 1);
    for (int i = 0; i < n; ++i) {
      tareas.lanzar([&, i] { resultados[i].set_value(abrir_tabla_mvps(shell, token20 + std::to_string(i))); });
    }
    tareas.esperar();
  }
  for (auto& r : resultados) EXPECT_TRUE(r.get_future().get());
  EXPECT_EQ(shell.creadas.size(), 1u);
  auto tabla = shell.ventana_doble("tabla-mvps");
  ASSERT_TRUE(tabla);
  int navegaciones = 0;
  for (const auto& l : tabla->llamadas()) navegaciones += l.starts_with("navegar:");
  EXPECT_EQ(navegaciones, n - 1);
}

TEST(CerrojosCompaneros, ElLiveNoEsperaPorLaTabla) {
  ShellDoble shell;
  principal_en(shell, "https://panel.example/");
  std::promise<void> creandose, soltar;
  auto soltada = soltar.get_future().share();
  shell.al_crear = [&](const AjustesDeVentana& a) {
    if (a.etiqueta != "tabla-mvps") return;
    creandose.set_value();
    soltada.wait();
  };
  auto tabla = std::async(std::launch::async, [&] { return abrir_tabla_mvps(shell, token20); });
  creandose.get_future().wait();

  // The table's lock is held now; neither the live view nor closing the table takes it.
  auto live = std::async(std::launch::async, [&] { return abrir_ver_live(shell, token20, "grupal"); });
  auto cierre = std::async(std::launch::async, [&] { cerrar_tabla_mvps(shell); });
  const bool live_a_tiempo = live.wait_for(10s) == std::future_status::ready;
  const bool cierre_a_tiempo = cierre.wait_for(10s) == std::future_status::ready;
  soltar.set_value();
  EXPECT_TRUE(live_a_tiempo);
  EXPECT_TRUE(cierre_a_tiempo);
  EXPECT_TRUE(live.get());
  EXPECT_TRUE(tabla.get());
  EXPECT_TRUE(shell.ventana("ver-live"));
}

}  // namespace
}  // namespace brevantix
