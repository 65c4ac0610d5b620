#pragma once
// The update endpoint: the address template with its placeholders filled, and the https-only rule.

#include <string>
#include <string_view>

namespace brevantix::actualizador {

// Appended to the panel origin.
inline constexpr std::string_view ruta_de_la_plantilla =
    "/api/escritorio/actualizacion/{{target}}/{{arch}}/{{current_version}}";

// Replaces {{target}}, {{arch}} and {{current_version}}, also where the braces are percent-encoded
// (%7B%7Btarget%7D%7D, as URL serialisers write them). Values are percent-encoded as path text.
std::string llenar_plantilla(std::string_view plantilla, std::string_view objetivo, std::string_view arquitectura,
                             std::string_view version);

// Scheme "https" (in any case) followed by "://".
bool es_https(std::string_view direccion);

}  // namespace brevantix::actualizador
