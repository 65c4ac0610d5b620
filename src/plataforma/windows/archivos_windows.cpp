// The file functions over Win32: every path goes to the W functions as UTF-16 (the path's native string),
// every text comes back as UTF-8.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "plataforma/comun/archivos.hpp"
#include "plataforma/comun/archivos_comunes.hpp"
#include "plataforma/windows/texto_windows.hpp"

namespace brevantix {
namespace {

using windows::error_del_sistema;
using windows::texto_de_error;
using windows::texto_de_ruta;

HANDLE manejador(std::intptr_t descriptor) { return reinterpret_cast<HANDLE>(descriptor); }

// "No space left on device"-style text of GetLastError() alone.
std::string error_del_sistema_solo() { return texto_de_error(GetLastError()); }

// ".name.XXXXXX" names, unique enough that CREATE_NEW seldom meets one taken.
std::wstring sufijo_al_azar() {
  static constexpr wchar_t letras[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device azar;
  std::uniform_int_distribution<std::size_t> indice(0, std::size(letras) - 2);
  std::wstring sufijo(6, L'\0');
  for (auto& c : sufijo) c = letras[indice(azar)];
  return sufijo;
}

// Creates a new file named `prefijo` + six random characters; INVALID_HANDLE_VALUE with the system's error
// kept when it cannot.
HANDLE crear_temporal(const std::wstring& prefijo, DWORD acceso, std::wstring& nombre) {
  for (int intento = 0; intento < 100; ++intento) {
    nombre = prefijo + sufijo_al_azar();
    HANDLE h = CreateFileW(nombre.c_str(), acceso, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

bool escribir_todo(HANDLE h, const void* datos, std::size_t longitud) {
  const auto* p = static_cast<const char*>(datos);
  while (longitud > 0) {
    const DWORD parte = static_cast<DWORD>(std::min<std::size_t>(longitud, 1u << 30));
    DWORD escrito = 0;
    if (!WriteFile(h, p, parte, &escrito, nullptr)) return false;
    p += escrito;
    longitud -= escrito;
  }
  return true;
}

using Reloj = std::chrono::steady_clock;
using namespace std::chrono_literals;

// An antivirus or an indexer opens a file it has just seen change, without sharing deletion, for a moment:
// the replacing rename meets that as a sharing violation (or access denied) and is tried again this long.
constexpr auto espera_del_reemplazo = 1000ms;
// How long an append waits for the writers' lock before it writes without it (the log runs on the UI thread).
constexpr auto espera_del_turno = 500ms;

bool es_de_ocupado(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Runs `intento` until it succeeds, fails for another reason than a busy file, or `espera` has passed, with
// growing pauses between tries; the last error stays for GetLastError().
template <class Intento>
bool con_reintentos(std::chrono::milliseconds espera, Intento intento) {
  const auto fin = Reloj::now() + espera;
  auto pausa = 10ms;
  for (;;) {
    if (intento()) return true;
    const DWORD error = GetLastError();
    if (!es_de_ocupado(error) || Reloj::now() >= fin) {
      SetLastError(error);
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
        pausa, std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()) + 1ms));
    pausa = std::min(pausa * 2, 100ms);
  }
}

// Marks the open file for deletion when its last handle closes (also when the process is killed), or clears
// the mark.
bool borrar_al_cerrar(HANDLE h, bool borrar) {
  FILE_DISPOSITION_INFO disposicion{};
  disposicion.DeleteFile = borrar ? TRUE : FALSE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &disposicion, sizeof disposicion);
}

}  // namespace

Resultado<std::string> leer_archivo(const std::filesystem::path& ruta, std::size_t limite) {
  // Backup semantics so that a directory opens too and is refused below with the same text as elsewhere.
  HANDLE h = CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("open " + texto_de_ruta(ruta)));
  BY_HANDLE_FILE_INFORMATION datos{};
  // A pipe or a device is refused before anything is read, so that reading never waits on a writer.
  const bool de_disco = GetFileType(h) == FILE_TYPE_DISK;
  if (de_disco && !GetFileInformationByHandle(h, &datos)) {
    auto texto = error_del_sistema("stat " + texto_de_ruta(ruta));
    CloseHandle(h);
    return fallo(texto);
  }
  if (!de_disco || (datos.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(h);
    return fallo(texto_de_ruta(ruta) + " is not a regular file");
  }
  const std::uint64_t tamano = (std::uint64_t{datos.nFileSizeHigh} << 32) | datos.nFileSizeLow;
  auto contenido = leer_hasta_el_limite(texto_de_ruta(ruta), tamano, limite,
                                        [&](char* destino, std::size_t cuantos) -> Resultado<std::size_t> {
                                          const DWORD parte = static_cast<DWORD>(std::min<std::size_t>(cuantos, 1u << 30));
                                          DWORD n = 0;
                                          if (!ReadFile(h, destino, parte, &n, nullptr)) {
                                            return fallo(error_del_sistema("read " + texto_de_ruta(ruta)));
                                          }
                                          return n;
                                        });
  CloseHandle(h);
  return contenido;
}

// Windows has no mode bits: the folder's access list decides who may read the file, so `permisos` is unused.
Hecho escribir_archivo_atomico(const std::filesystem::path& ruta, std::string_view contenido, std::filesystem::perms) {
  std::wstring temporal;
  HANDLE h = crear_temporal((ruta.parent_path() / (L"." + ruta.filename().native() + L".")).native(), GENERIC_WRITE, temporal);
  if (h == INVALID_HANDLE_VALUE) return fallo(error_del_sistema(texto_de_ruta(ruta.parent_path())));
  const std::string nombre = windows::a_utf8(temporal);
  // The system's text is taken before the clean-up calls can change the last error.
  auto abandonar = [&](const std::string& que, bool cerrar) {
    auto texto = error_del_sistema(que);
    if (cerrar) CloseHandle(h);
    DeleteFileW(temporal.c_str());
    return fallo(texto);
  };
  if (!escribir_todo(h, contenido.data(), contenido.size())) return abandonar("write " + nombre, true);
  if (!FlushFileBuffers(h)) return abandonar("flush " + nombre, true);
  if (!CloseHandle(h)) return abandonar("close " + nombre, false);
  // Write-through: the call returns once the new name is on disk.
  if (!con_reintentos(espera_del_reemplazo, [&] {
        return MoveFileExW(temporal.c_str(), ruta.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    return abandonar("rename " + nombre + " to " + texto_de_ruta(ruta), false);
  }
  return {};
}

ArchivoNuevo::~ArchivoNuevo() {
  if (descriptor_ == -1) return;
  const bool marcado = nombrado_ || borrar_al_cerrar(manejador(descriptor_), true);
  CloseHandle(manejador(descriptor_));
  if (!marcado) DeleteFileW(temporal_.c_str());
}

Resultado<ArchivoNuevo> ArchivoNuevo::escribir(const std::filesystem::path& carpeta, std::span<const std::uint8_t> contenido) {
  // A file cannot be without a name here: a dot-named temporary marked for deletion stands in until it is
  // named, so that a killed process leaves nothing behind either.
  std::wstring temporal;
  HANDLE h = crear_temporal((carpeta / L".brevantix-nuevo.").native(), GENERIC_WRITE | DELETE, temporal);
  if (h == INVALID_HANDLE_VALUE) return fallo(error_del_sistema_solo());
  ArchivoNuevo archivo(reinterpret_cast<std::intptr_t>(h), temporal);
  if (!borrar_al_cerrar(h, true)) return fallo(error_del_sistema_solo());
  if (!escribir_todo(h, contenido.data(), contenido.size())) return fallo(error_del_sistema_solo());
  return archivo;
}

Resultado<bool> ArchivoNuevo::nombrar(const std::filesystem::path& ruta) {
  if (nombrado_) return fallo("the file already has a name");
  HANDLE h = manejador(descriptor_);
  if (!borrar_al_cerrar(h, false)) return fallo(error_del_sistema_solo());
  // Renamed through our own handle, never replacing: a name taken by anything, links included, fails.
  const std::wstring& destino = ruta.native();
  std::vector<std::byte> bloque(sizeof(FILE_RENAME_INFO) + destino.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(bloque.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(destino.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, destino.data(), destino.size() * sizeof(wchar_t));
  const bool hecho = SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(bloque.size()));
  const DWORD error = GetLastError();
  if (!hecho) {
    borrar_al_cerrar(h, true);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    return fallo(texto_de_error(error));
  }
  nombrado_ = true;
  return true;
}

Hecho anexar_a_archivo(const std::filesystem::path& ruta, std::string_view bytes) {
  // Append-only access: Windows puts every write of the handle at the end of the file. Wine does not do it
  // atomically (it finds the end, then writes), so writers also take turns on a lock of one byte far past
  // any real end; the lock needs read access, which changes nothing for the writes. A lock held too long (by
  // a writer stuck elsewhere) is not waited for: the write goes on without it, as Windows needs none.
  HANDLE h = CreateFileW(ruta.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return fallo(error_del_sistema("open"));
  OVERLAPPED turno{};
  turno.Offset = 0xFFFFFFFE;
  turno.OffsetHigh = 0x7FFFFFFF;
  const bool cerrado = con_reintentos(espera_del_turno, [&] {
    // Asked without waiting: a lock taken by another handle fails at once with ERROR_LOCK_VIOLATION.
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turno) != 0;
  });
  DWORD escrito = 0;
  const bool hecho = bytes.size() <= MAXDWORD && WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &escrito, nullptr);
  const DWORD error = hecho ? ERROR_SUCCESS : GetLastError();
  if (cerrado) UnlockFileEx(h, 0, 1, 0, &turno);
  CloseHandle(h);
  if (!hecho || escrito != bytes.size()) return fallo("write: " + texto_de_error(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error));
  return {};
}

}  // namespace brevantix
