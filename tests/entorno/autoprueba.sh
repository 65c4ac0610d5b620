#!/usr/bin/env bash
# Checks, from inside scripts/entorno-de-prueba, that the environment the tests rely on is really there:
# private directories, a private bus with a keyring that stores without a prompt, an X display and a
# window manager that honours focus and window states.
set -uo pipefail

if [[ ${BREVANTIX_ENTORNO_DE_PRUEBA:-} != 1 ]]; then
  echo "autoprueba.sh: not inside the test environment; run it as: scripts/entorno-de-prueba $0" >&2
  exit 1
fi

fallos=0
ok() { echo "ok: $*"; }
mal() { echo "FAILED: $*" >&2; fallos=$((fallos + 1)); }
# Polls a command for up to 5 s; window managers and the keyring answer asynchronously.
hasta() {
  local i
  for ((i = 0; i < 250; i++)); do "$@" && return 0; sleep 0.02; done
  return 1
}

# --- private directories ---------------------------------------------------------------------------

base=${BREVANTIX_ENTORNO_DIR:-}
casa_real=$(getent passwd "$(id -u)" | cut -d: -f6)
if [[ -z $base || ! -d $base ]]; then
  mal "BREVANTIX_ENTORNO_DIR ('$base') is not a directory"
elif [[ $base == "$casa_real" || $base == "$casa_real"/* ]]; then
  mal "the environment directory $base is inside the real home $casa_real"
else
  for variable in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
    valor=${!variable:-}
    if [[ $valor == "$base"/* && -d $valor ]]; then
      ok "$variable=$valor"
    else
      mal "$variable='$valor' is not an existing directory under $base"
    fi
  done
fi
if [[ -d ${XDG_RUNTIME_DIR:-} && $(stat -c '%a %u' "$XDG_RUNTIME_DIR") == "700 $(id -u)" ]]; then
  ok "XDG_RUNTIME_DIR is private (0700, ours)"
else
  mal "XDG_RUNTIME_DIR is not 0700 and owned by us"
fi
if grep -qx 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' "${XDG_CONFIG_HOME:-/nonexistent}/user-dirs.dirs" 2>/dev/null &&
  [[ -d $HOME/Downloads ]]; then
  ok "the Downloads user directory is \$HOME/Downloads and exists"
else
  mal "no Downloads user directory in \$XDG_CONFIG_HOME/user-dirs.dirs, or \$HOME/Downloads missing"
fi

# --- session bus and keyring -----------------------------------------------------------------------

if [[ ${DBUS_SESSION_BUS_ADDRESS:-} == *"path=$XDG_RUNTIME_DIR/"* ]]; then
  ok "private session bus at $DBUS_SESSION_BUS_ADDRESS"
else
  mal "DBUS_SESSION_BUS_ADDRESS='${DBUS_SESSION_BUS_ADDRESS:-}' is not the environment's own bus"
fi

# The bus and the keyring must not know a display, or a prompt could wait on it forever.
for nombre in org.freedesktop.DBus org.freedesktop.secrets; do
  pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$nombre" 2>/dev/null | awk '{print $2}')
  if [[ -z $pid || ! -r /proc/$pid/environ ]]; then
    mal "cannot find the process that owns $nombre"
  elif tr '\0' '\n' <"/proc/$pid/environ" | grep -q '^DISPLAY='; then
    mal "the owner of $nombre (pid $pid) was started with DISPLAY set"
  else
    ok "the owner of $nombre (pid $pid) runs without DISPLAY"
  fi
done

esquema=(xdg:schema com.quorvant.brevantix.Credencial service autoprueba.brevantix account "cuenta ñ@ejemplo")
secreto="s3cr3t ✓ $$"
if printf '%s' "$secreto" | timeout 10 secret-tool store --label="Brevantix: cuenta ñ@ejemplo" "${esquema[@]}"; then
  ok "secret-tool store (no prompt)"
else
  mal "secret-tool store failed or waited for a prompt"
fi
leido=$(timeout 10 secret-tool lookup "${esquema[@]}")
if [[ $leido == "$secreto" ]]; then
  ok "secret-tool lookup gives the stored secret back"
else
  mal "secret-tool lookup gave '$leido', expected '$secreto'"
fi
# libsecret stores in the default collection; it must be the one that holds the item.
coleccion=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | tr -d ' ')
encontrados=$(gdbus call --session -d org.freedesktop.secrets -o "$coleccion" \
  -m org.freedesktop.Secret.Collection.SearchItems \
  "{'service': 'autoprueba.brevantix', 'account': 'cuenta ñ@ejemplo'}" 2>&1)
if [[ $coleccion == /org/freedesktop/secrets/collection/* && $encontrados == *"'$coleccion/"* ]]; then
  ok "the item is in the default collection $coleccion"
else
  mal "the item is not in the default collection '$coleccion': $encontrados"
fi
if timeout 10 secret-tool clear "${esquema[@]}" && ! timeout 10 secret-tool lookup "${esquema[@]}" >/dev/null; then
  ok "secret-tool clear removes it"
else
  mal "secret-tool clear did not remove the secret"
fi

# --- display and window manager --------------------------------------------------------------------

if [[ ${DISPLAY:-} =~ ^:[0-9]+$ ]]; then
  ok "DISPLAY=$DISPLAY"
else
  mal "DISPLAY='${DISPLAY:-}' is not a local display"
fi
info=$(xdpyinfo 2>&1)
if [[ $info == *"dimensions:    1920x1080 pixels"* && $info == *"depth of root window:    24 planes"* ]]; then
  ok "an X client connects: 1920x1080, depth 24"
else
  mal "xdpyinfo: $(head -n 3 <<<"$info")"
fi
if [[ $(wmctrl -m 2>&1) == *"Name: Openbox"* ]]; then
  ok "openbox manages the display"
else
  mal "no window manager: $(wmctrl -m 2>&1)"
fi
if [[ ${WEBKIT_DISABLE_DMABUF_RENDERER:-} == 1 && ${GDK_BACKEND:-} == x11 ]]; then
  ok "WEBKIT_DISABLE_DMABUF_RENDERER=1, GDK_BACKEND=x11"
else
  mal "WEBKIT_DISABLE_DMABUF_RENDERER or GDK_BACKEND not set for the tests"
fi

# A real window: the window manager focuses it and applies the states the program asks for.
xlogo -geometry 200x100+50+50 2>/dev/null &
pid_xlogo=$!
trap 'kill $pid_xlogo 2>/dev/null' EXIT
# Other tests' windows come and go on the same display, and xdotool gives up when one vanishes mid-search:
# search again until the window shows or ten seconds pass.
ventana=""
for _ in $(seq 50); do
  ventana=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n 1) || true
  [[ -n $ventana ]] && break
  sleep 0.2
done
estado() { xprop -id "$ventana" _NET_WM_STATE 2>/dev/null; }
activa() { [[ $(xdotool getactivewindow 2>/dev/null) == "$ventana" ]]; }
arriba() { [[ $(estado) == *_NET_WM_STATE_ABOVE* ]]; }
oculta() { [[ $(estado) == *_NET_WM_STATE_HIDDEN* ]]; }
if [[ -z $ventana ]]; then
  mal "xlogo's window never appeared"
else
  if hasta activa; then ok "a new window gets the focus"; else mal "the new window did not get the focus"; fi
  wmctrl -i -r "$ventana" -b add,above
  if hasta arriba; then ok "keep-above is applied"; else mal "keep-above not applied: $(estado)"; fi
  xdotool windowminimize "$ventana"
  if hasta oculta; then ok "minimise is applied"; else mal "minimise not applied: $(estado)"; fi
fi

if ((fallos > 0)); then
  echo "$fallos check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
