#pragma once
// The two scripts of the page bridge, injected at document start in the top frame of every web view: the
// page's `window.brevantix` in the main world, and the sender in the bridge's isolated world.

namespace brevantix::linux_gtk {

extern const char* const guion_del_mundo_principal;
extern const char* const guion_del_mundo_aislado;

}  // namespace brevantix::linux_gtk
