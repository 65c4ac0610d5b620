// Single instance across real processes (Wine here): this program is also the later copy, started with
// "--segunda ID" it tries to run and exits with what it became.
#include "plataforma/windows/instancia_unica_windows.hpp"

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "apoyo/hilos_de_ui.hpp"
#include "plataforma/windows/anuncio_de_tubo_windows.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix::windows {
namespace {

using namespace std::chrono_literals;

constexpr int salida_entregada = 10;
constexpr int salida_primera = 11;
constexpr int salida_fallo = 12;

using apoyo::UiConBucle;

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


// Our user's SID found by account name, not through the token the service reads.
std::wstring sid_de_la_cuenta() {
  wchar_t usuario[256];
  DWORD largo = 256;
  if (!GetUserNameW(usuario, &largo)) return {};
  DWORD tamano_sid = 0, tamano_dominio = 0;
  SID_NAME_USE uso{};
  LookupAccountNameW(nullptr, usuario, nullptr, &tamano_sid, nullptr, &tamano_dominio, &uso);
  std::vector<unsigned char> sid(tamano_sid);
  std::wstring dominio(tamano_dominio, L'\0');
  if (!LookupAccountNameW(nullptr, usuario, sid.data(), &tamano_sid, dominio.data(), &tamano_dominio, &uso)) return {};
  wchar_t* texto = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &texto)) return {};
  std::wstring resultado(texto);
  LocalFree(texto);
  return resultado;
}

std::wstring tubo_de(const std::string& id) {
  return AnuncioDeTubo::leer(nombres_de_instancia(a_utf16(id), sid_de_la_cuenta()).anuncio).value_or(L"");
}

HANDLE abrir_como_cliente(const std::wstring& tubo) {
  return CreateFileW(tubo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Local clients that never hand a whole start over: none runs the callback, none holds up a later start,
// and the ones still connected do not hold up the release.
TEST(InstanciaUnicaWindows, ClientesQueNoEntreganNadaNiCuentanNiDetienen) {
  const std::string id = id_de_prueba("clientes");
  UiConBucle ui;
  InstanciaUnicaWindows instancia(ui);
  std::atomic<int> llamadas = 0;
  ASSERT_TRUE(instancia.iniciar(id, [&] { ++llamadas; }));
  const std::wstring tubo = tubo_de(id);
  ASSERT_FALSE(tubo.empty());

  struct Caso {
    const char* que;
    std::string envia;
    bool siguen_abiertos;
    int clientes = 1;
  };
  const Caso casos[] = {
      {"connects and closes", "", false},
      {"half the message, then closes", "brevantix: segundo", false},
      {"another message, then waits", "hola\n", true},
      // Two at once, so that no later start in between lets the running copy give the first one up.
      {"two stay silent", "", true, 2},
  };
  std::vector<HANDLE> abiertos;
  int esperadas = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.que);
    for (int i = 0; i < caso.clientes; ++i) {
      HANDLE cliente = abrir_como_cliente(tubo);
      ASSERT_NE(cliente, INVALID_HANDLE_VALUE) << texto_de_error(GetLastError());
      DWORD escritos = 0;
      if (!caso.envia.empty()) {
        ASSERT_TRUE(WriteFile(cliente, caso.envia.data(), static_cast<DWORD>(caso.envia.size()), &escritos, nullptr));
      }
      if (caso.siguen_abiertos) {
        abiertos.push_back(cliente);
      } else {
        CloseHandle(cliente);
      }
    }
    // A real later start is the barrier: it is handed over, and it alone counts.
    EXPECT_EQ(segunda_copia(id), salida_entregada);
    EXPECT_EQ(llamadas, ++esperadas);
  }

  instancia.liberar();
  EXPECT_EQ(segunda_copia(id), salida_primera);
  EXPECT_EQ(llamadas, esperadas);
  for (HANDLE h : abiertos) CloseHandle(h);
}

// The lock, the published name and the pipe carry our SID and admit our user alone; the pipe's name is drawn
// anew each start, so nobody can create it before us.
TEST(InstanciaUnicaWindows, CadaObjetoEsDeNuestroUsuarioYSoloDeEl) {
  const std::string id = id_de_prueba("usuario");
  const std::wstring sid = sid_de_la_cuenta();
  ASSERT_FALSE(sid.empty());
  const auto nombres = nombres_de_instancia(a_utf16(id), sid);
  UiConBucle ui;
  std::wstring tubo;
  {
    InstanciaUnicaWindows instancia(ui);
    ASSERT_TRUE(instancia.iniciar(id, [] {}));
    tubo = tubo_de(id);
    ASSERT_TRUE(tubo.starts_with(L"\\\\.\\pipe\\")) << a_utf8(tubo);

    struct Objeto {
      const wchar_t* que;
      std::wstring nombre;
      HANDLE handle;
    };
    const Objeto objetos[] = {
        {L"lock", nombres.cerrojo, OpenMutexW(READ_CONTROL | SYNCHRONIZE, FALSE, nombres.cerrojo.c_str())},
        {L"published name", nombres.anuncio, OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, nombres.anuncio.c_str())},
        {L"pipe", tubo, CreateFileW(tubo.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr)},
    };
    for (const auto& objeto : objetos) {
      SCOPED_TRACE(a_utf8(objeto.que));
      EXPECT_NE(objeto.nombre.find(sid), std::wstring::npos) << a_utf8(objeto.nombre);
      ASSERT_TRUE(objeto.handle && objeto.handle != INVALID_HANDLE_VALUE) << texto_de_error(GetLastError());
      PSID dueno = nullptr;
      PACL dacl = nullptr;
      PSECURITY_DESCRIPTOR descriptor = nullptr;
      ASSERT_EQ(GetSecurityInfo(objeto.handle, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &dueno, nullptr, &dacl, nullptr, &descriptor),
                static_cast<DWORD>(ERROR_SUCCESS));
      wchar_t* texto = nullptr;
      ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &texto, nullptr));
      const std::string sddl = a_utf8(texto);
      LocalFree(texto);
      wchar_t* texto_dueno = nullptr;
      ASSERT_TRUE(dueno && ConvertSidToStringSidW(dueno, &texto_dueno)) << sddl;
      EXPECT_EQ(std::wstring(texto_dueno), sid) << sddl;
      LocalFree(texto_dueno);
      // One entry, allowing our user: no Everyone, no anonymous logon, no administrators.
      ASSERT_NE(dacl, nullptr) << sddl;
      ASSERT_EQ(dacl->AceCount, 1) << sddl;
      ACE_HEADER* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
      ASSERT_EQ(ace->AceType, ACCESS_ALLOWED_ACE_TYPE) << sddl;
      wchar_t* texto_ace = nullptr;
      ASSERT_TRUE(ConvertSidToStringSidW(&reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &texto_ace));
      EXPECT_EQ(std::wstring(texto_ace), sid) << sddl;
      LocalFree(texto_ace);
      LocalFree(descriptor);
      CloseHandle(objeto.handle);
    }
  }
  InstanciaUnicaWindows otra(ui);
  ASSERT_TRUE(otra.iniciar(id, [] {}));
  EXPECT_NE(tubo_de(id), tubo);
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
