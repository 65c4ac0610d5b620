#pragma once
// Readable failure messages for the window and output records.

#include <ostream>

#include "plataforma/servicios/ventanas.hpp"
#include "salida/estado.hpp"

namespace brevantix {

inline void PrintTo(const TamanoFisico& t, std::ostream* o) { *o << t.ancho << "x" << t.alto; }
inline void PrintTo(const PosicionFisica& p, std::ostream* o) { *o << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const TamanoLogico& t, std::ostream* o) { *o << t.ancho << "x" << t.alto << " logical"; }
inline void PrintTo(const EstadoDeSalida& e, std::ostream* o) { *o << a_json(e).dump(); }

}  // namespace brevantix
