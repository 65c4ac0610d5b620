// The UI queue over a hidden window's messages: order per thread, work from other threads, inline work on
// the UI thread, and work dropped once the queue has closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "plataforma/windows/cola_de_ui_win32.hpp"

namespace brevantix::windows {
namespace {

// Runs the thread's message loop until `hecho` holds or the time runs out.
template <class F>
bool bombear_hasta(F hecho, std::chrono::milliseconds limite = std::chrono::seconds(10)) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  while (!hecho()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

TEST(cola_de_ui, ElTrabajoDeOtrosHilosCorreEnElHiloDeUiEnElOrdenDeCadaHilo) {
  auto cola = ColaDeUiWin32::crear();
  ASSERT_TRUE(cola) << cola.error();
  const auto ui = std::this_thread::get_id();
  constexpr int hilos = 4, por_hilo = 200;
  std::mutex m;
  std::map<int, std::vector<int>> vistos;
  std::atomic<int> fuera_del_hilo{0}, corridos{0};
  std::vector<std::thread> trabajadores;
  for (int h = 0; h < hilos; ++h) {
    trabajadores.emplace_back([&, h] {
      for (int i = 0; i < por_hilo; ++i) {
        (*cola)->publicar([&, h, i] {
          if (std::this_thread::get_id() != ui) ++fuera_del_hilo;
          std::lock_guard b(m);
          vistos[h].push_back(i);
          ++corridos;
        });
      }
    });
  }
  ASSERT_TRUE(bombear_hasta([&] { return corridos == hilos * por_hilo; }));
  for (auto& t : trabajadores) t.join();
  EXPECT_EQ(fuera_del_hilo, 0);
  for (int h = 0; h < hilos; ++h) {
    std::vector<int> esperado(por_hilo);
    for (int i = 0; i < por_hilo; ++i) esperado[i] = i;
    EXPECT_EQ(vistos[h], esperado) << "thread " << h;
  }
}

TEST(cola_de_ui, EnElHiloDeUiLaEsperaCorreEnElActoYDesdeOtroHiloEsperaAlBucle) {
  auto cola = ColaDeUiWin32::crear();
  ASSERT_TRUE(cola) << cola.error();
  EXPECT_TRUE((*cola)->en_hilo_ui());
  // No message loop runs here: only inline work can answer.
  auto r = en_ui(**cola, []() -> Resultado<int> { return 7; });
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, 7);

  std::atomic<bool> listo{false};
  Resultado<int> desde_fuera = fallo("not yet");
  bool fuera_en_hilo_ui = true;
  std::thread t([&] {
    fuera_en_hilo_ui = (*cola)->en_hilo_ui();
    desde_fuera = en_ui(**cola, []() -> Resultado<int> { return 8; });
    listo = true;
  });
  ASSERT_TRUE(bombear_hasta([&] { return listo.load(); }));
  t.join();
  EXPECT_FALSE(fuera_en_hilo_ui);
  ASSERT_TRUE(desde_fuera) << desde_fuera.error();
  EXPECT_EQ(*desde_fuera, 8);
}

TEST(cola_de_ui, AlCerrarseElTrabajoPendienteYElPosteriorSeDesechanSinCorrer) {
  auto cola = ColaDeUiWin32::crear();
  ASSERT_TRUE(cola) << cola.error();
  auto testigo = std::make_shared<int>(0);
  std::atomic<int> corridos{0};
  (*cola)->publicar([testigo, &corridos] { ++corridos; });
  (*cola)->cerrar();
  (*cola)->publicar([testigo, &corridos] { ++corridos; });
  EXPECT_EQ(testigo.use_count(), 1) << "queued work must be destroyed, not kept";
  // The wake-up posted before the close finds nothing: a message posted after it comes out after it.
  constexpr UINT marca = WM_APP + 77;
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), marca, 0, 0));
  bool marca_vista = false;
  ASSERT_TRUE(bombear_hasta([&] {
    MSG m;
    while (!marca_vista && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == nullptr && m.message == marca) marca_vista = true;
      DispatchMessageW(&m);
    }
    return marca_vista;
  }));
  EXPECT_EQ(corridos, 0);

  // A worker waiting for the UI thread is told at once instead of waiting forever.
  Resultado<int> r = 0;
  std::thread t([&] { r = en_ui(**cola, []() -> Resultado<int> { return 1; }); });
  t.join();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "the window system is shutting down");
}

}  // namespace
}  // namespace brevantix::windows
