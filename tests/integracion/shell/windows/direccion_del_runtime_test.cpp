// Addresses in the form the WebView2 runtime reports them: our scheme as http would be, others as parsed.
#include <gtest/gtest.h>

#include "plataforma/webview2/direccion_del_runtime.hpp"

namespace brevantix::windows {
namespace {

TEST(direccion_del_runtime, NuestroEsquemaComoHttpYLosDemasComoSeAnalizan) {
  struct Caso {
    const char* direccion;
    const char* del_runtime;
  };
  for (const Caso& c : {
           Caso{"brevantix://localhost", "brevantix://localhost/"},
           Caso{"BREVANTIX://LocalHost/a/../index.html", "brevantix://localhost/index.html"},
           Caso{"brevantix://localhost/salida?x=1#y", "brevantix://localhost/salida?x=1#y"},
           Caso{"https://Panel.Example:443/a/./b", "https://panel.example/a/b"},
           Caso{"about:blank", "about:blank"},
           Caso{"no es una dirección", "no es una dirección"},
       }) {
    EXPECT_EQ(direccion_del_runtime(c.direccion, "brevantix"), c.del_runtime) << c.direccion;
  }
}

}  // namespace
}  // namespace brevantix::windows
