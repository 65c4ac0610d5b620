// What only Windows has: pipes and devices in a file's place, the system's own error texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {
namespace {

std::string utf8(const std::filesystem::path& ruta) {
  const auto u8 = ruta.u8string();
  return std::string(u8.begin(), u8.end());
}

TEST(ArchivosWindows, UnaTuberiaOUnDispositivoNoSeLeenYNadaEspera) {
  const std::wstring nombre = L"\\\\.\\pipe\\brevantix-prueba-" + std::to_wstring(GetCurrentProcessId());
  HANDLE servidor = CreateNamedPipeW(nombre.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(servidor, INVALID_HANDLE_VALUE) << windows::texto_de_error(GetLastError());
  // Nobody ever writes to the pipe: reading it would wait for ever.
  auto leido = std::async(std::launch::async, [&] { return leer_archivo(std::filesystem::path(nombre)); });
  const bool a_tiempo = leido.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  if (!a_tiempo) DisconnectNamedPipe(servidor);
  CloseHandle(servidor);
  ASSERT_TRUE(a_tiempo) << "reading a pipe waited for a writer";
  EXPECT_EQ(leido.get(), fallo(windows::a_utf8(nombre) + " is not a regular file"));

  EXPECT_EQ(leer_archivo("NUL"), fallo("NUL is not a regular file"));
  dobles::CarpetasDoble c;
  EXPECT_EQ(leer_archivo(c.raiz), fallo(utf8(c.raiz) + " is not a regular file"));
}

TEST(ArchivosWindows, LosErroresDanElTextoDelSistemaYSuNumero) {
  dobles::CarpetasDoble c;
  const auto carpeta = c.raiz / std::filesystem::path(u8"no está");
  const auto error = escribir_archivo_atomico(carpeta / "x.json", "x").error();
  EXPECT_TRUE(error.starts_with(utf8(carpeta) + ": ")) << error;
  EXPECT_TRUE(error.ends_with(". (os error 3)")) << error;  // ERROR_PATH_NOT_FOUND, the line break dropped

  EXPECT_EQ(windows::texto_de_error(0x2FFFFFFF), "Unknown error (os error 805306367)");
}

// An antivirus or indexer holds the file a moment, without sharing deletion: the save waits for it; one that
// never lets go fails the save after the wait, and the old content stays.
TEST(ArchivosWindows, ElReemplazoEsperaAQuienRetieneElArchivo) {
  using namespace std::chrono_literals;
  dobles::CarpetasDoble c;
  const auto ruta = c.raiz / "atajos.json";
  ASSERT_TRUE(escribir_archivo_atomico(ruta, "viejo"));
  const auto retener = [&] {
    return CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  };

  HANDLE momento = retener();
  ASSERT_NE(momento, INVALID_HANDLE_VALUE);
  std::thread soltar([momento] {
    std::this_thread::sleep_for(200ms);
    CloseHandle(momento);
  });
  const auto guardado = escribir_archivo_atomico(ruta, "nuevo");
  soltar.join();
  ASSERT_TRUE(guardado) << guardado.error();
  EXPECT_EQ(leer_archivo(ruta), "nuevo");

  HANDLE siempre = retener();
  ASSERT_NE(siempre, INVALID_HANDLE_VALUE);
  const auto antes = std::chrono::steady_clock::now();
  const auto fallido = escribir_archivo_atomico(ruta, "otro");
  const auto esperado = std::chrono::steady_clock::now() - antes;
  CloseHandle(siempre);
  ASSERT_FALSE(fallido);
  EXPECT_TRUE(fallido.error().starts_with("rename ")) << fallido.error();
  EXPECT_GE(esperado, 900ms);
  EXPECT_EQ(leer_archivo(ruta), "nuevo");
  for (const auto& e : std::filesystem::directory_iterator(c.raiz)) {
    EXPECT_FALSE(e.path().filename().native().starts_with(L".atajos.json.")) << "left behind: " << utf8(e.path());
  }
}

// The log's append takes turns on a lock; a lock another handle never lets go of is waited for a while, then
// the line is written without it.
TEST(ArchivosWindows, UnAnexoNoEsperaSinFinAlTurno) {
  using namespace std::chrono_literals;
  dobles::CarpetasDoble c;
  const auto ruta = c.raiz / "atajos.log";
  ASSERT_TRUE(anexar_a_archivo(ruta, "uno\n"));
  HANDLE otro = CreateFileW(ruta.c_str(), FILE_APPEND_DATA | FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(otro, INVALID_HANDLE_VALUE);
  OVERLAPPED turno{};
  turno.Offset = 0xFFFFFFFE;
  turno.OffsetHigh = 0x7FFFFFFF;
  ASSERT_TRUE(LockFileEx(otro, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turno));

  const auto antes = std::chrono::steady_clock::now();
  auto anexado = std::async(std::launch::async, [&] { return anexar_a_archivo(ruta, "dos\n"); });
  const bool a_tiempo = anexado.wait_for(60s) == std::future_status::ready;
  const auto esperado = std::chrono::steady_clock::now() - antes;
  UnlockFileEx(otro, 0, 1, 0, &turno);
  CloseHandle(otro);
  ASSERT_TRUE(a_tiempo) << "the append waited for the lock without end";
  EXPECT_TRUE(anexado.get());
  EXPECT_GE(esperado, 450ms);
  EXPECT_EQ(leer_archivo(ruta), "uno\ndos\n");
}

TEST(ArchivosWindows, ConversionesEnElBorde) {
  EXPECT_EQ(windows::a_utf16("ñandú 日本 🎉"), L"ñandú 日本 🎉");
  EXPECT_EQ(windows::a_utf8(L"ñandú 日本 🎉"), "ñandú 日本 🎉");
  EXPECT_EQ(windows::a_utf16("a\xFF" "b"), L"a\uFFFDb");
  EXPECT_EQ(windows::a_utf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace brevantix
