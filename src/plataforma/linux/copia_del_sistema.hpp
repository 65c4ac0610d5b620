#pragma once
// Whether the system's package manager owns the installed program, so that it, not the program, installs
// new versions: any copy under /usr (the distribution's tree, where our Debian package puts it; /usr/local
// is the administrator's), or one in a folder this process may not write.

#include <filesystem>

namespace brevantix::linux_gtk {

// `raiz`: the system's root, "/" but for tests.
bool copia_del_sistema(const std::filesystem::path& ejecutable, const std::filesystem::path& raiz = "/");

}  // namespace brevantix::linux_gtk
