#pragma once
// What one sample reads from /proc and the test bus: memory of the program and of each kind of child
// (WebKit's web and network processes), its descriptors and threads, and the Secret Service sessions open
// on the keyring daemon, and that daemon's own memory and processor time (its work grows with what the
// program asks of it, and the program's keyring commands wait for it on the UI thread).

#include <sys/types.h>

#include <map>
#include <string>

namespace brevantix::bench {

struct Memoria {
  long rss_kib = 0, pss_kib = 0;
  int procesos = 0;
};

struct Muestra {
  Memoria programa, web, red, otros;  // otros: any other descendant (sandbox helpers, the machine query)
  long pss_total_kib = 0;             // the whole process tree
  int descriptores = -1, hilos = -1;  // the program's
  int sesiones = -1;                  // -1: the keyring daemon could not be asked
  long rss_llavero_kib = -1;          // the process owning org.freedesktop.secrets; -1: not found
  double cpu_llavero_s = -1;          // its user + system time since it started
  // The shared machine's state: WebKit acts on the system's memory (it signals pressure at 95 % used),
  // and a busy machine slows every process.
  long memoria_disponible_kib = -1;   // MemAvailable
  double carga_1min = -1;             // load average
  // What the program's threads and descriptors are, counted: thread names (comm), and descriptor
  // targets by kind ("socket:tcp ESTABLISHED", "socket:unix /path", "pipe", "anon_inode:[eventfd]",
  // "memfd:name", a file by its path). Growth shows here by name, where the totals only say "more".
  std::map<std::string, int> hilos_por_nombre, descriptores_por_tipo;
};

Muestra muestrear(pid_t programa);
// Sessions under /org/freedesktop/secrets/session on the session bus; -1 when the daemon does not answer.
int sesiones_del_llavero();

}  // namespace brevantix::bench
