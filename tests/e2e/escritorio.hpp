#pragma once
// The X11 desktop as a user sees it, read with the same tools a person would use (xdotool, xprop,
// xwininfo, wmctrl), so the tests check what the window manager and the screen show.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brevantix::e2e {

using IdDeVentana = unsigned long;

// Top-level windows that carry the process's _NET_WM_PID; only mapped ones when `solo_visibles`.
std::vector<IdDeVentana> ventanas_del_proceso(pid_t pid, bool solo_visibles);
std::string titulo_de(IdDeVentana ventana);  // _NET_WM_NAME, empty when unset
bool es_visible(IdDeVentana ventana);        // xwininfo: IsViewable
std::string clase_de(IdDeVentana ventana);   // the class part of WM_CLASS, empty when unset
std::vector<int> iconos_de(IdDeVentana ventana);  // the widths of the images in _NET_WM_ICON, smallest first

// A mapped window of `pid` titled exactly `titulo`, waiting up to `espera` for it.
std::optional<IdDeVentana> esperar_ventana(pid_t pid, const std::string& titulo, std::chrono::milliseconds espera);

bool minimizar(IdDeVentana ventana);
// Asks the window manager to close the window, as its close button does.
bool cerrar(IdDeVentana ventana);

// Polls `condicion` every 50 ms until it holds or `espera` runs out.
bool esperar_que(const std::function<bool()>& condicion, std::chrono::milliseconds espera);

}  // namespace brevantix::e2e
