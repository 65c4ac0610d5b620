#!/usr/bin/python3
"""A desktop's GlobalShortcuts backend for the tests, behind the real xdg-desktop-portal frontend.

It implements org.freedesktop.impl.portal.GlobalShortcuts (with its Session and Request objects) from the
interface definitions installed in /usr/share/dbus-1/interfaces/, records every call, and is driven
through a small control interface of its own on the same bus:

  Llamadas() -> s               every call so far, as a JSON array
  Modo(s)                       how BindShortcuts answers from now on:
                                  "atar"          every shortcut bound (trigger = its preferred trigger)
                                  "rechazar"      response 1: the user cancelled
                                  "sin:<id>,..."  bound, except the ids listed
                                  "esperar"       no answer until Soltar()
  Soltar()                      answers the BindShortcuts calls held by "esperar", in the mode now set
  Activar(s id), Desactivar(s id)
                                the signals, on the last session created
  Cambiar(s json)               ShortcutsChanged with [[id, trigger_description], ...]

Usage: doble_de_atajos.py BUS_NAME  (prints "listo" once it owns the name)
"""
import json
import sys
import time

from gi.repository import Gio, GLib

INTERFACES = "/usr/share/dbus-1/interfaces/"
RUTA = "/org/freedesktop/portal/desktop"
CONTROL = """
<node>
  <interface name="com.quorvant.brevantix.DobleDeAtajos">
    <method name="Llamadas"><arg type="s" direction="out"/></method>
    <method name="Modo"><arg type="s" direction="in"/></method>
    <method name="Soltar"/>
    <method name="Activar"><arg type="s" direction="in"/></method>
    <method name="Desactivar"><arg type="s" direction="in"/></method>
    <method name="Cambiar"><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


def interfaz(archivo, nombre):
    with open(INTERFACES + archivo) as f:
        return Gio.DBusNodeInfo.new_for_xml(f.read()).lookup_interface(nombre)


class Doble:
    def __init__(self, conexion):
        self.conexion = conexion
        self.llamadas = []
        self.modo = "atar"
        self.retenidas = []  # (invocation, shortcuts) held by "esperar"
        self.sesiones = []   # session handles, in order of creation
        self.atados = {}     # session -> {id: trigger description}
        self.objetos = []
        self.atajos = interfaz("org.freedesktop.impl.portal.GlobalShortcuts.xml",
                               "org.freedesktop.impl.portal.GlobalShortcuts")
        self.sesion = interfaz("org.freedesktop.impl.portal.Session.xml", "org.freedesktop.impl.portal.Session")
        self.peticion = interfaz("org.freedesktop.impl.portal.Request.xml", "org.freedesktop.impl.portal.Request")
        conexion.register_object(RUTA, self.atajos, self.llamada, self.propiedad, None)
        control = Gio.DBusNodeInfo.new_for_xml(CONTROL).interfaces[0]
        conexion.register_object("/prueba", control, self.control, None, None)

    def propiedad(self, conexion, remitente, ruta, interfaz, nombre):
        return GLib.Variant("u", 1) if nombre == "version" else None

    def anotar(self, metodo, **datos):
        self.llamadas.append(dict(metodo=metodo, **datos))

    def exportar(self, ruta, info, al_cerrar):
        def llamada(conexion, remitente, r, i, metodo, parametros, invocacion):
            self.anotar(i.rsplit(".", 1)[1] + "." + metodo, ruta=r)
            al_cerrar()
            invocacion.return_value(None)
        self.objetos.append(self.conexion.register_object(ruta, info, llamada, None, None))

    def llamada(self, conexion, remitente, ruta, interfaz, metodo, parametros, invocacion):
        if metodo == "CreateSession":
            handle, sesion, app_id, opciones = parametros.unpack()
            self.anotar(metodo, handle=handle, sesion=sesion, app_id=app_id, opciones=sorted(opciones))
            self.exportar(handle, self.peticion, lambda: None)
            self.exportar(sesion, self.sesion, lambda: self.atados.pop(sesion, None))
            self.sesiones.append(sesion)
            self.atados[sesion] = {}
            invocacion.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif metodo == "BindShortcuts":
            handle, sesion, atajos, ventana, opciones = parametros.unpack()
            self.anotar(metodo, sesion=sesion, atajos=[
                dict(id=i, description=o.get("description"), preferred_trigger=o.get("preferred_trigger"))
                for i, o in atajos])
            self.exportar(handle, self.peticion, lambda: None)
            if self.modo == "esperar":
                self.retenidas.append((invocacion, sesion, atajos))
            else:
                self.atar(invocacion, sesion, atajos)
        elif metodo == "ListShortcuts":
            handle, sesion = parametros.unpack()
            self.anotar(metodo, sesion=sesion)
            invocacion.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": self.lista(sesion)})))
        else:
            invocacion.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", metodo)

    def entradas(self, sesion):
        return [(i, {"description": GLib.Variant("s", i), "trigger_description": GLib.Variant("s", t)})
                for i, t in self.atados.get(sesion, {}).items()]

    def lista(self, sesion):
        return GLib.Variant("a(sa{sv})", self.entradas(sesion))

    def atar(self, invocacion, sesion, atajos):
        if self.modo == "rechazar":
            invocacion.return_value(GLib.Variant("(ua{sv})", (1, {})))
            return
        fuera = set(self.modo[4:].split(",")) if self.modo.startswith("sin:") else set()
        atados = {}
        for i, o in atajos:
            if i not in fuera:
                atados[i] = o.get("preferred_trigger") or ""
        self.atados[sesion] = atados
        invocacion.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": self.lista(sesion)})))

    def emitir(self, senal, *args):
        self.conexion.emit_signal(None, RUTA, "org.freedesktop.impl.portal.GlobalShortcuts", senal,
                                  GLib.Variant(*args))

    def control(self, conexion, remitente, ruta, interfaz, metodo, parametros, invocacion):
        valores = parametros.unpack()
        sesion = self.sesiones[-1] if self.sesiones else "/"
        if metodo == "Llamadas":
            invocacion.return_value(GLib.Variant("(s)", (json.dumps(self.llamadas),)))
            return
        if metodo == "Modo":
            self.modo = valores[0]
        elif metodo == "Soltar":
            retenidas, self.retenidas = self.retenidas, []
            for inv, s, atajos in retenidas:
                self.atar(inv, s, atajos)
        elif metodo in ("Activar", "Desactivar"):
            senal = "Activated" if metodo == "Activar" else "Deactivated"
            self.emitir(senal, "(osta{sv})", (sesion, valores[0], int(time.time() * 1e6), {}))
        elif metodo == "Cambiar":
            self.atados[sesion] = {i: t for i, t in json.loads(valores[0])}
            self.emitir("ShortcutsChanged", "(oa(sa{sv}))", (sesion, self.entradas(sesion)))
        invocacion.return_value(None)


def main():
    nombre = sys.argv[1]
    bucle = GLib.MainLoop()
    conexion = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    doble = Doble(conexion)

    def adquirido(*_):
        print("listo", flush=True)

    Gio.bus_own_name_on_connection(conexion, nombre, Gio.BusNameOwnerFlags.NONE, adquirido,
                                   lambda *_: bucle.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, bucle.quit)
    bucle.run()
    del doble


if __name__ == "__main__":
    main()
