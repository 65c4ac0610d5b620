#pragma once
// One HTTPS exchange on WinHTTP, run on the caller's thread: redirects followed here, not by WinHTTP, so
// that each hop is checked before anything is sent to it (https only, at most ten in a row), every hop its
// own connection, the given headers only, and the time limit held over the whole chain.

#include <windows.h>
#include <winhttp.h>

#include <chrono>

#include "plataforma/http.hpp"
#include "plataforma/windows/certificado_local_windows.hpp"

namespace brevantix::windows {

// A failure means no final answer arrived; its text says why.
Resultado<RespuestaHttp> intercambiar(HINTERNET sesion, const CertificadoLocal& certificado, PeticionHttp peticion,
                                      std::chrono::milliseconds limite);

}  // namespace brevantix::windows
