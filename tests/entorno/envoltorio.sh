#!/usr/bin/env bash
# Usage: envoltorio.sh PATH/TO/entorno-de-prueba
# Runs the wrapper itself: the command's status comes back; a time limit, a SIGTERM or a SIGKILL stops
# everything and leaves nothing behind; a service that fails to start is named; two wrappers run side
# by side.
set -uo pipefail

envoltorio=${1:?usage: envoltorio.sh PATH/TO/entorno-de-prueba}
trabajo=$(mktemp -d)
trap 'rm -rf -- "$trabajo"' EXIT

fallos=0
ok() { echo "ok: $*"; }
mal() { echo "FAILED: $*" >&2; fallos=$((fallos + 1)); }

# Each run gets its own TMPDIR, so its temporary directory and its processes (which all carry
# BREVANTIX_ENTORNO_DIR=<that directory>) can be found afterwards.
lugar() { mkdir -p "$trabajo/$1" && echo "$trabajo/$1"; }

# Processes still alive from the runs under DIR (zombies have an empty environment).
restos() {
  local f pid
  while read -r f; do
    pid=${f#/proc/}
    pid=${pid%/environ}
    echo "$pid: $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
  done < <(grep -lszF -- "BREVANTIX_ENTORNO_DIR=$1/" /proc/[0-9]*/environ)
}

# Nothing left of the runs under DIR, no process and no temporary directory, at once or within the
# optional SECONDS.
limpio() {
  local que=$1 dir=$2 plazo=$((SECONDS + ${3:-0})) vivos archivos
  while :; do
    vivos=$(restos "$dir")
    archivos=$(ls -A "$dir")
    [[ -z $vivos$archivos ]] && break
    ((SECONDS >= plazo)) && break
    sleep 0.1
  done
  if [[ -n $vivos ]]; then
    mal "$que: processes left behind: $vivos"
  elif [[ -n $archivos ]]; then
    mal "$que: temporary files left behind: $archivos"
  else
    ok "$que: nothing left behind"
  fi
}

# Waits up to 20 s for FILE to exist and not be empty.
esperar_archivo() {
  local i
  for ((i = 0; i < 1000; i++)); do [[ -s $1 ]] && return 0; sleep 0.02; done
  return 1
}

# --- the command's status and stdin ----------------------------------------------------------------

# With a time limit that never runs out: its timer must not outlive the run either.
dir=$(lugar estado)
ENTORNO_TIEMPO_LIMITE=600 TMPDIR=$dir "$envoltorio" bash -c 'exit 7'
estado=$?
if ((estado == 7)); then ok "a failing command's status comes back (7)"; else mal "status $estado, expected 7"; fi
leido=$(printf 'entrada\n' | TMPDIR=$dir "$envoltorio" cat)
if [[ $leido == entrada ]]; then ok "the command reads the caller's stdin"; else mal "stdin: got '$leido'"; fi
limpio "normal exit" "$dir"

# --- time limit ------------------------------------------------------------------------------------

# The command also leaves a daemon of its own in another session: the teardown must find it too.
dir=$(lugar limite)
inicio=$SECONDS
ENTORNO_TIEMPO_LIMITE=2 TMPDIR=$dir "$envoltorio" bash -c 'setsid sleep 1000 </dev/null >/dev/null 2>&1 & exec sleep 1000' \
  2>"$trabajo/limite.err"
estado=$?
if ((estado == 124)) && grep -q 'time limit of 2 s' "$trabajo/limite.err"; then
  ok "the time limit stops the command with status 124 after $((SECONDS - inicio)) s"
else
  mal "time limit: status $estado, stderr: $(cat "$trabajo/limite.err")"
fi
limpio "time limit" "$dir"

# --- SIGTERM ---------------------------------------------------------------------------------------

dir=$(lugar senal)
TMPDIR=$dir "$envoltorio" bash -c 'echo "$DISPLAY" >"$0"; exec sleep 1000' "$trabajo/senal.listo" 2>/dev/null &
pid=$!
if esperar_archivo "$trabajo/senal.listo"; then
  kill -TERM "$pid"
  wait "$pid"
  estado=$?
  if ((estado == 143)); then ok "SIGTERM stops the wrapper with status 143"; else mal "SIGTERM: status $estado"; fi
  limpio "SIGTERM" "$dir"
else
  kill -KILL "$pid" 2>/dev/null
  mal "SIGTERM: the command never started"
fi

# --- SIGKILL ---------------------------------------------------------------------------------------

# No trap runs; the watcher the wrapper leaves in its own session has to notice and clear up.
dir=$(lugar muerte)
TMPDIR=$dir "$envoltorio" bash -c 'echo "$DISPLAY" >"$0"; exec sleep 1000' "$trabajo/muerte.listo" 2>/dev/null &
pid=$!
if esperar_archivo "$trabajo/muerte.listo"; then
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  limpio "SIGKILL" "$dir" 10
else
  kill -KILL "$pid" 2>/dev/null
  mal "SIGKILL: the command never started"
fi

# --- a service that does not start -----------------------------------------------------------------

dir=$(lugar falla)
mkdir -p "$trabajo/falso"
printf '#!/bin/sh\necho "cannot open /dev/dri" >&2\nexit 1\n' >"$trabajo/falso/Xvfb"
chmod +x "$trabajo/falso/Xvfb"
PATH="$trabajo/falso:$PATH" TMPDIR=$dir "$envoltorio" touch "$trabajo/falla.ejecutado" 2>"$trabajo/falla.err"
estado=$?
if ((estado == 125)) && grep -q 'Xvfb did not report a display' "$trabajo/falla.err" &&
  grep -q 'cannot open /dev/dri' "$trabajo/falla.err" && [[ ! -e $trabajo/falla.ejecutado ]]; then
  ok "a failed start names the step, shows its log, exits 125 and does not run the command"
else
  mal "failed start: status $estado, ran: $([[ -e $trabajo/falla.ejecutado ]] && echo yes || echo no), stderr: $(cat "$trabajo/falla.err")"
fi
limpio "failed start" "$dir"

# --- two at once -----------------------------------------------------------------------------------

# Each stores a secret under the same attributes, waits for the other to have done so, and reads its own.
dir=$(lugar paralelo)
for n in 1 2; do
  TMPDIR=$dir "$envoltorio" bash -c '
    printf "secreto $0" | secret-tool store --label=x service paralelo account a || exit 1
    touch "$1.$0"
    for ((i = 0; i < 500; i++)); do [[ -e $1.1 && -e $1.2 ]] && break; sleep 0.02; done
    echo "$DISPLAY $DBUS_SESSION_BUS_ADDRESS $(secret-tool lookup service paralelo account a)"
  ' "$n" "$trabajo/paralelo" >"$trabajo/paralelo.$n.out" &
done
wait
uno=$(cat "$trabajo/paralelo.1.out")
dos=$(cat "$trabajo/paralelo.2.out")
read -r pantalla1 bus1 _ <<<"$uno"
read -r pantalla2 bus2 _ <<<"$dos"
if [[ $uno == *"secreto 1" && $dos == *"secreto 2" && -n $pantalla1 && $pantalla1 != "$pantalla2" && $bus1 != "$bus2" ]]; then
  ok "two wrappers at once: displays $pantalla1 and $pantalla2, separate buses and keyrings"
else
  mal "two wrappers at once collided: '$uno' / '$dos'"
fi
limpio "two at once" "$dir"

# --- Wine --------------------------------------------------------------------------------------------

# A private prefix in the run's own directory, Wine's messages off; none of it outlives the run.
dir=$(lugar wine)
salida=$(TMPDIR=$dir "$envoltorio" --wine bash -c '
  [[ $WINEPREFIX == "$BREVANTIX_ENTORNO_DIR/wine" && $WINEDEBUG == -all ]] || exit 3
  wine cmd /c echo hola' 2>&1)
estado=$?
if ((estado == 0)) && [[ ${salida//$'\r'/} == hola ]]; then
  ok "--wine: a private prefix, a Windows program runs and Wine prints nothing of its own"
else
  mal "--wine: status $estado, output: $salida"
fi
limpio "--wine" "$dir"

if ((fallos > 0)); then
  echo "$fallos check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
