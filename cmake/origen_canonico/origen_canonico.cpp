// Reads one trusted-origin setting as the program reads origins. Prints its canonical origin, host, port
// and whether the host is loopback ("1" or "0"), one to a line; or why it is not an https origin, on
// standard error, with status 1.
#include <cstdio>

#include "config/origen_https.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: origen_canonico ORIGIN\n");
    return 2;
  }
  const auto o = brevantix::config::leer_origen_https(argv[1]);
  if (!o) {
    std::fprintf(stderr, "%s\n", o.error().c_str());
    return 1;
  }
  std::printf("%s\n%s\n%u\n%d\n", o->texto.c_str(), o->host.c_str(), static_cast<unsigned>(o->puerto),
              brevantix::config::es_host_de_bucle_local(o->host) ? 1 : 0);
  return 0;
}
