#include "plataforma/gtk/atajos_de_la_sesion.hpp"

#include "plataforma/gtk/atajos_x11.hpp"

namespace brevantix::linux_gtk {

std::unique_ptr<AtajosGlobales> atajos_de_la_sesion(HiloUi& ui) { return std::make_unique<AtajosX11>(ui); }

}  // namespace brevantix::linux_gtk
