#pragma once
// The page policy on one WebKitGTK web view: navigations (its frames' included) and top documents judged by
// PoliticaDePagina, new windows a page asks for refused, permission requests denied. A page's downloads are
// cancelled for the whole web context (contexto_web).

#include <webkit2/webkit2.h>

#include "plataforma/shell/politica_de_pagina.hpp"

namespace brevantix::linux_gtk {

void aplicar_politica(WebKitWebView* vista, PoliticaDePagina politica);

}  // namespace brevantix::linux_gtk
