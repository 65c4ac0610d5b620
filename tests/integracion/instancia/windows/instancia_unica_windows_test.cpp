// Single instance across real processes (Wine here): this program is also the later copy, started with
// "--segunda ID" it tries to run and exits with what it became.
#include "plataforma/windows/instancia_unica_windows.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

constexpr int salida_entregada = 10;
constexpr int salida_primera = 11;
constexpr int salida_fallo = 12;

// A UI thread with its own loop, as the program's.
class UiConBucle : public HiloUi {
 public:
  UiConBucle() : hilo_([this] { bucle(); }) {}
  ~UiConBucle() override {
    {
      std::lock_guard l(cerrojo_);
      fin_ = true;
    }
    cv_.notify_all();
    hilo_.join();
  }
  bool en_hilo_ui() const override { return std::this_thread::get_id() == hilo_.get_id(); }
  void publicar(std::function<void()> trabajo) override {
    {
      std::lock_guard l(cerrojo_);
      cola_.push_back(std::move(trabajo));
    }
    cv_.notify_all();
  }

 private:
  void bucle() {
    std::unique_lock l(cerrojo_);
    for (;;) {
      cv_.wait(l, [&] { return fin_ || !cola_.empty(); });
      if (fin_) return;
      auto t = std::move(cola_.front());
      cola_.pop_front();
      l.unlock();
      t();
      l.lock();
    }
  }
  std::mutex cerrojo_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> cola_;
  bool fin_ = false;
  std::thread hilo_;
};

// Starts this program as a later copy for `id` and gives its exit status.
int segunda_copia(const std::string& id) {
  wchar_t propio[MAX_PATH];
  GetModuleFileNameW(nullptr, propio, MAX_PATH);
  std::wstring linea = L"\"" + std::wstring(propio) + L"\" --segunda " + a_utf16(id);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD estado = 0;
  GetExitCodeProcess(pi.hProcess, &estado);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(estado);
}

std::string id_de_prueba(std::string_view nombre) {
  return "com.quorvant.brevantix.prueba-" + std::string(nombre) + "-" + std::to_string(GetCurrentProcessId());
}

TEST(InstanciaUnicaWindows, LaSegundaCopiaEntregaYEsperaALaPrimera) {
  const std::string id = id_de_prueba("entrega");
  UiConBucle ui;
  InstanciaUnicaWindows instancia(ui);
  std::atomic<int> llamadas = 0;
  std::atomic<bool> en_ui = false;
  const auto papel = instancia.iniciar(id, [&] {
    en_ui = ui.en_hilo_ui();
    // The later copy waits for this before it ends.
    std::this_thread::sleep_for(300ms);
    ++llamadas;
  });
  ASSERT_TRUE(papel) << papel.error();
  EXPECT_EQ(*papel, Papel::primera);

  EXPECT_EQ(segunda_copia(id), salida_entregada);
  EXPECT_EQ(llamadas, 1);
  EXPECT_TRUE(en_ui);
  EXPECT_EQ(segunda_copia(id), salida_entregada);
  EXPECT_EQ(llamadas, 2);

  // Another identifier is another program.
  EXPECT_EQ(segunda_copia(id_de_prueba("otra")), salida_primera);
  EXPECT_EQ(llamadas, 2);

  // Given up while ending: the next start is the first copy itself.
  instancia.liberar();
  EXPECT_EQ(segunda_copia(id), salida_primera);
  EXPECT_EQ(llamadas, 2);
}

// What the running copy does with a later start may throw: that is noted on standard error, the later
// copy still gets its answer, and the next one too.
TEST(InstanciaUnicaWindows, UnSegundoArranqueQueLanzaQuedaAnotadoYLaEntregaSigue) {
  const std::string id = id_de_prueba("lanza");
  UiConBucle ui;
  InstanciaUnicaWindows instancia(ui);
  std::atomic<int> llamadas = 0;
  const auto papel = instancia.iniciar(id, [&] {
    ++llamadas;
    throw std::runtime_error("arranque roto");
  });
  ASSERT_TRUE(papel) << papel.error();
  testing::internal::CaptureStderr();
  const int primera = segunda_copia(id);
  const std::string errores = testing::internal::GetCapturedStderr();
  EXPECT_EQ(primera, salida_entregada);
  EXPECT_NE(errores.find("brevantix: exception in a second start: arranque roto\n"), std::string::npos) << errores;
  EXPECT_EQ(segunda_copia(id), salida_entregada);
  EXPECT_EQ(llamadas, 2);
}

}  // namespace
}  // namespace brevantix::windows

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--segunda") {
    using namespace brevantix;
    windows::UiConBucle ui;
    windows::InstanciaUnicaWindows instancia(ui);
    const auto papel = instancia.iniciar(argv[2], [] {});
    if (!papel) return windows::salida_fallo;
    return *papel == Papel::entregada ? windows::salida_entregada : windows::salida_primera;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
