#!/usr/bin/env bash
# Usage: pantalla.sh WxH [--escala N] -- CMD [ARG...]
#
# Runs CMD on a private Xvfb screen of that size, managed by openbox, and exits with CMD's status.
# --escala sets GDK_SCALE for CMD. Meant to run inside scripts/entorno-de-prueba, whose teardown also
# finds these processes.
#
# Only one monitor: GDK 3 ignores RandR monitors without an output (what `xrandr --setmonitor ... none`
# makes), and Xvfb has a single output, so two monitors cannot be shown to the toolkit this way.
set -euo pipefail

tamano=$1
shift
escala=""
while (($# > 0)) && [[ $1 != -- ]]; do
  case $1 in
    --escala) escala=$2; shift 2 ;;
    *) echo "pantalla.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
shift

dir=$(mktemp -d)
pid_xvfb=""
pid_openbox=""
limpiar() {
  set +e
  [[ -n $pid_openbox ]] && kill "$pid_openbox" 2>/dev/null
  [[ -n $pid_xvfb ]] && kill "$pid_xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
  return 0
}
trap limpiar EXIT

Xvfb -displayfd 3 -screen 0 "${tamano}x24" -nolisten tcp -noreset 3>"$dir/pantalla" 2>"$dir/xvfb.log" </dev/null &
pid_xvfb=$!
for _ in $(seq 200); do
  [[ -s $dir/pantalla ]] && break
  kill -0 "$pid_xvfb" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 125; }
  sleep 0.05
done
[[ -s $dir/pantalla ]] || { echo "pantalla.sh: Xvfb did not report a display" >&2; exit 125; }
export DISPLAY=":$(head -n1 "$dir/pantalla")"

openbox --sm-disable >"$dir/openbox.log" 2>&1 </dev/null &
pid_openbox=$!
for _ in $(seq 200); do
  [[ $(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id #"* ]] && break
  sleep 0.05
done

if [[ -n $escala ]]; then export GDK_SCALE=$escala; fi
set +e
"$@"
estado=$?
set -e
exit "$estado"
