#pragma once
// Whether the system's package manager owns the installed program, so that it, not the program, installs
// new versions: a copy from our Debian package, any copy under /usr (the distribution's tree; /usr/local is
// the administrator's), or one in a folder this process may not write.

#include <filesystem>

namespace brevantix::linux_gtk {

inline const std::filesystem::path listas_de_dpkg = "/var/lib/dpkg/info";

// `listas`: dpkg's folder of per-package file lists. Only our own package's list is read, not every list:
// a copy the package manager put there is named in it.
bool copia_del_sistema(const std::filesystem::path& ejecutable, const std::filesystem::path& listas = listas_de_dpkg);

}  // namespace brevantix::linux_gtk
