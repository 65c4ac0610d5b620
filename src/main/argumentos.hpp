#pragma once
// Taking a command's arguments out of the request's JSON object, in the index's order. The first one that
// fails ends the request with the invalid-arguments text.

#include <string>
#include <string_view>
#include <vector>

#include "main/entrada_de_comando.hpp"
#include "plataforma/shell/textos_de_comandos.hpp"
#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"

namespace brevantix {

// Large byte arrays are read without building a document of the whole request. A byte array that came as
// an attachment is taken as it is; one in a member that is not a byte array argument of the command is put
// back into the JSON text first, so that it is judged exactly as if it had come as JSON.
Resultado<Argumentos> extraer_argumentos(const Comando& comando, std::string_view objeto_json,
                                         std::vector<Adjunto> adjuntos = {});
// The same for text whose nesting depth the caller has already checked.
Resultado<Argumentos> extraer_argumentos_de_profundidad_comprobada(const Comando& comando, std::string_view objeto_json,
                                                                  std::vector<Adjunto> adjuntos = {});

// The JSON text with each attachment's bytes written back as an array of numbers in its member: for
// whatever reads the arguments as JSON only (the shell's and the updater's commands).
std::string con_adjuntos_en_linea(std::string_view objeto_json, const std::vector<Adjunto>& adjuntos);

}  // namespace brevantix
