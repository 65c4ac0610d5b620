// Prints, as one JSON object, the scripts the WebView2 bridge gives a page, so that a JavaScript engine can
// run them (puente_webview2_test.mjs): the sender and the page script in the order they are added to each
// document, and two event scripts as the program builds them, one for the page's origin and one for another.
#include <iostream>

#include "plataforma/shell/puente/guion_de_pagina.hpp"
#include "plataforma/webview2/emisor_webview2.hpp"

int main() {
  using brevantix::JsonOrdenado;
  // Text a script literal could trip on: a closing tag, a quote, line and paragraph separators, non-ASCII.
  const JsonOrdenado carga{{"n", 3}, {"texto", "</script>'\"\u2028\u2029 ñ"}};
  const JsonOrdenado guiones{
      {"al_crear_documento", {brevantix::windows::guion_del_emisor_webview2, brevantix::windows::guion_de_pagina_webview2()}},
      {"evento_propio", brevantix::guion_de_evento("regalo", carga, {"https://panel.ejemplo", "https://alterno.ejemplo"})},
      {"evento_ajeno", brevantix::guion_de_evento("regalo", carga, {"https://otro.ejemplo"})},
  };
  std::cout << brevantix::a_texto_json(guiones) << '\n';
  return std::cout.good() ? 0 : 1;
}
