#include "plataforma/gtk/shell_gtk.hpp"

#include "plataforma/gtk/motor_gtk.hpp"

namespace brevantix::linux_gtk {

ShellGtk::ShellGtk(AjustesDelShell ajustes)
    : ShellDePaginas(std::make_shared<MotorGtk>(ajustes), ajustes.nombre_de_la_app, ajustes.version_de_la_app,
                     ajustes.esquema_propio) {}

}  // namespace brevantix::linux_gtk
