/*
 * Takes a snapshot of a process and its descendants by reading /proc as text, and of the keyring
 * daemon by running dbus-send. muestrear drives it all: it takes the parent of every process once,
 * walks down from the program adding each child's memory to its group, then counts descriptors and
 * threads and asks about the daemon. Processes may end while they are being read; an unreadable
 * file gives empty text, which the parsers turn into zero or skip. No state is kept between
 * samples.
 */
#include "muestreo.hpp"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace brevantix::bench {
namespace {

// A file that cannot be opened, such as that of a process just gone, gives an empty string.
std::string leer(const std::string& ruta) {
  std::ifstream f(ruta);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A "Name:   value kB" line of a /proc file, in kB; 0 when missing.
long campo(const std::string& texto, const std::string& nombre) {
  std::istringstream lineas(texto);
  for (std::string l; std::getline(lineas, l);) {
    // The colon keeps "Pss" from matching "Pss_Anon:". For "Rss:    2048 kB" atol skips the spaces
    // and stops at the unit, giving 2048.
    if (l.rfind(nombre + ":", 0) == 0) return std::atol(l.c_str() + nombre.size() + 1);
  }
  return 0;
}

// Child to parent, for every process in /proc. Entries whose names are not all digits are not
// processes.
std::map<pid_t, pid_t> padres() {
  std::map<pid_t, pid_t> p;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string n = e.path().filename();
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = leer("/proc/" + n + "/stat");
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are read after the last one: "42 (a) b) S 7" gives parent 7.
    const auto cierre = stat.rfind(')');
    if (cierre == std::string::npos) continue;
    char estado = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + cierre + 1, " %c %d", &estado, &ppid) == 2) p[std::stoi(n)] = ppid;
  }
  return p;
}

// Pss divides each shared page among the processes that map it, so it can be added up over the
// tree; the sum of Rss counts such pages once per process.
void sumar(Memoria& m, pid_t pid, long& total) {
  const std::string rollup = leer("/proc/" + std::to_string(pid) + "/smaps_rollup");
  const long pss = campo(rollup, "Pss");
  m.rss_kib += campo(rollup, "Rss");
  m.pss_kib += pss;
  m.procesos += 1;
  total += pss;
}

// Counts the names that do not start with a dot, which leaves out "." and "..". -1 when the folder
// cannot be opened.
int entradas(const std::string& carpeta) {
  DIR* d = opendir(carpeta.c_str());
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// The output of a command, or nothing when it failed.
std::optional<std::string> salida_de(const char* orden) {
  FILE* f = popen(orden, "r");
  if (!f) return std::nullopt;
  std::string texto;
  char bloque[4096];
  while (const std::size_t n = std::fread(bloque, 1, sizeof bloque, f)) texto.append(bloque, n);
  // Output of a command that ended with an error is dropped, even if it had printed something.
  if (pclose(f) != 0) return std::nullopt;
  return texto;
}

// The process that owns the Secret Service's name on the session bus, or 0.
pid_t dueno_del_llavero() {
  const auto texto = salida_de(
      "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
      "org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null");
  if (!texto) return 0;
  // The reply ends in a line such as "uint32 1234"; the number starts 7 characters after the
  // match.
  const auto i = texto->find("uint32 ");
  return i == std::string::npos ? 0 : static_cast<pid_t>(std::atol(texto->c_str() + i + 7));
}

void medir_llavero(Muestra& m) {
  const pid_t pid = dueno_del_llavero();
  if (pid <= 0) return;
  const std::string stat = leer("/proc/" + std::to_string(pid) + "/stat");
  const auto cierre = stat.rfind(')');
  unsigned long usuario = 0, sistema = 0;
  // After the command name: state, then fields 4 to 13, then utime and stime.
  if (cierre == std::string::npos ||
      std::sscanf(stat.c_str() + cierre + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &usuario, &sistema) != 2) {
    // Both keyring readings keep their -1, so the fit ignores this sample for them.
    return;
  }
  // The kernel counts in clock ticks: 250 + 50 ticks at 100 per second are 3.0 s.
  m.cpu_llavero_s = double(usuario + sistema) / double(sysconf(_SC_CLK_TCK));
  m.rss_llavero_kib = campo(leer("/proc/" + std::to_string(pid) + "/status"), "VmRSS");
}

std::map<std::string, int> hilos_por_nombre(pid_t pid) {
  std::map<std::string, int> n;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::string nombre = leer(e.path().string() + "/comm");
    while (!nombre.empty() && nombre.back() == '\n') nombre.pop_back();
    // Threads that share a name are added up under it.
    if (!nombre.empty()) ++n[nombre];
  }
  return n;
}

// Socket inode -> what it is, from the program's own network namespace tables.
std::map<std::string, std::string> sockets_de(pid_t pid) {
  // Indexed by the state number of the kernel's table, which is written in hexadecimal: "01" is
  // ESTABLISHED and "0A", 10, is LISTEN.
  static const char* const estados[] = {"?",         "ESTABLISHED", "SYN_SENT", "SYN_RECV",  "FIN_WAIT1", "FIN_WAIT2", "TIME_WAIT",
                                        "CLOSE",     "CLOSE_WAIT",  "LAST_ACK", "LISTEN",    "CLOSING",   "NEW_SYN_RECV"};
  std::map<std::string, std::string> s;
  const std::string base = "/proc/" + std::to_string(pid) + "/net/";
  for (const char* tabla : {"tcp", "tcp6", "udp", "udp6"}) {
    std::istringstream lineas(leer(base + tabla));
    std::string l;
    std::getline(lineas, l);  // header
    while (std::getline(lineas, l)) {
      std::istringstream c(l);
      std::string sl, local, remoto, estado, colas, tr, retr, uid, timeout, inodo;
      // The two queues form one word joined by a colon, and so do the timer and its expiry, which
      // is why the inode is the tenth word.
      if (!(c >> sl >> local >> remoto >> estado >> colas >> tr >> retr >> uid >> timeout >> inodo)) continue;
      const unsigned e = std::stoul(estado, nullptr, 16);
      const bool tcp = tabla[0] == 't';
      s[inodo] = std::string("socket:") + (tcp ? "tcp" : "udp") + (tcp && e < std::size(estados) ? std::string(" ") + estados[e] : "");
    }
  }
  std::istringstream lineas(leer(base + "unix"));
  std::string l;
  std::getline(lineas, l);
  while (std::getline(lineas, l)) {
    std::istringstream c(l);
    std::string num, ref, proto, banderas, tipo, estado, inodo, ruta;
    if (!(c >> num >> ref >> proto >> banderas >> tipo >> estado >> inodo)) continue;
    // Read apart from the rest because an unnamed socket has no path, and its line must still
    // count.
    c >> ruta;
    s[inodo] = "socket:unix" + (ruta.empty() ? "" : " " + ruta);
  }
  return s;
}

std::map<std::string, int> descriptores_por_tipo(pid_t pid) {
  std::map<std::string, int> n;
  const auto sockets = sockets_de(pid);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const auto destino = std::filesystem::read_symlink(e.path(), ec);
    // The descriptor was closed between the listing and this read.
    if (ec) continue;
    std::string d = destino.string();
    if (d.starts_with("socket:[")) {
      // Cuts the inode out of the brackets: "socket:[12345]" has 14 characters, so 5 are taken
      // from position 8.
      const auto it = sockets.find(d.substr(8, d.size() - 9));
      d = it == sockets.end() ? "socket:other" : it->second;
    } else if (d.starts_with("pipe:[")) {
      d = "pipe";
    } else if (d.starts_with("/memfd:")) {
      d = "memfd:" + d.substr(7);
    }
    ++n[d];
  }
  return n;
}

}  // namespace

Muestra muestrear(pid_t programa) {
  Muestra m;
  sumar(m.programa, programa, m.pss_total_kib);
  const auto p = padres();
  // Processes still to be expanded. Each has a single parent in the snapshot, so none is added
  // twice.
  std::vector<pid_t> cola = {programa};
  while (!cola.empty()) {
    const pid_t padre = cola.back();
    cola.pop_back();
    for (const auto& [hijo, suyo] : p) {
      if (suyo != padre) continue;
      cola.push_back(hijo);
      // comm is cut at 15 characters: WebKitWebProces, WebKitNetworkPr.
      const std::string nombre = leer("/proc/" + std::to_string(hijo) + "/comm");
      // The group is chosen by the process's own name, not its parent's: a web process below a
      // sandbox helper still counts as web.
      Memoria& destino = nombre.starts_with("WebKitWebProc") ? m.web : nombre.starts_with("WebKitNetwork") ? m.red : m.otros;
      sumar(destino, hijo, m.pss_total_kib);
    }
  }
  m.descriptores = entradas("/proc/" + std::to_string(programa) + "/fd");
  m.hilos = static_cast<int>(campo(leer("/proc/" + std::to_string(programa) + "/status"), "Threads"));
  m.hilos_por_nombre = hilos_por_nombre(programa);
  m.descriptores_por_tipo = descriptores_por_tipo(programa);
  m.sesiones = sesiones_del_llavero();
  medir_llavero(m);
  m.memoria_disponible_kib = campo(leer("/proc/meminfo"), "MemAvailable");
  std::istringstream(leer("/proc/loadavg")) >> m.carga_1min;
  return m;
}

int sesiones_del_llavero() {
  const auto texto = salida_de("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                               "/org/freedesktop/secrets/session org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null");
  if (!texto) return -1;
  int n = 0;
  // Each child node in the introspection XML is one session; the increment steps past the match
  // just found.
  for (std::size_t i = 0; (i = texto->find("<node name=", i)) != std::string::npos; ++i) ++n;
  return n;
}

}  // namespace brevantix::bench
