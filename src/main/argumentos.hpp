#pragma once
// Taking a command's arguments out of the request's JSON object, in the index's order. The first one that
// fails ends the request with the invalid-arguments text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "atajos/atajos.hpp"
#include "main/comandos.hpp"
#include "plataforma/comun/resultado.hpp"
#include "plataforma/servicios/shell.hpp"
#include "salida/sitio.hpp"

namespace brevantix {

using ValorDeArgumento =
    std::variant<std::string, bool, std::vector<AtajoDeEfecto>, std::vector<std::uint8_t>, Sitio>;
using Argumentos = std::vector<ValorDeArgumento>;

// Large byte arrays are read without building a document of the whole request. A byte array that came as
// an attachment is taken as it is; one in a member that is not a byte array argument of the command is put
// back into the JSON text first, so that it is judged exactly as if it had come as JSON.
Resultado<Argumentos> extraer_argumentos(const Comando& comando, std::string_view objeto_json,
                                         std::vector<Adjunto> adjuntos = {});

// The JSON text with each attachment's bytes written back as an array of numbers in its member: for
// whatever reads the arguments as JSON only (the shell's and the updater's commands).
std::string con_adjuntos_en_linea(std::string_view objeto_json, const std::vector<Adjunto>& adjuntos);

// "invalid args for command `name`: detail", for arguments that fail as a whole (nested too deep).
std::string texto_de_argumentos_invalidos(std::string_view comando, std::string_view detalle);

// "invalid args `key` for command `name`: detail"
std::string texto_de_argumento_invalido(std::string_view clave, std::string_view comando, std::string_view detalle);

}  // namespace brevantix
