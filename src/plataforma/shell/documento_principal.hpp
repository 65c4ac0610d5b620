#pragma once
// Where a window that keeps to trusted origins (the main window) lets its top document go, on every engine.
// A frame of another origin inside the panel may set `top.location` without a gesture when it is of the same
// site (another port of the panel's host): the window would then show that frame's page, with the program's
// user agent and title and no address bar. Engines give no initiating frame, but the request does: its
// referrer is set by the browser from the document that started the navigation, and no page can make it name
// another origin. So the top document may leave the trusted origins only for a navigation whose referrer is a
// trusted document; with no referrer (a `no-referrer` policy, or https to http) it is refused.

#include <string>
#include <string_view>
#include <vector>

namespace brevantix {

// Whether the top document may not become the one at `destino`, asked with the referrer `referente` (empty:
// none), in a window whose top document keeps to `confiados` (origins "scheme://host[:port]"; empty: any).
// The program's own pages and about:blank are always allowed.
bool documento_principal_vedado(std::string_view destino, std::string_view referente,
                                const std::vector<std::string>& confiados, std::string_view esquema_propio);

}  // namespace brevantix
