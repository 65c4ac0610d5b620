#!/usr/bin/env python3
"""Loopback HTTPS server for the WinHTTP client's tests, run beside the Windows test program.

Usage: servidor_https.py CERT KEY PORTS_FILE
Writes "<https port> <plain port>" to PORTS_FILE once both listeners are up. Paths:
  /eco                 200, the request line, each header as "name: value" and, after a blank line, the body
  /redirige/N/CODE     CODE to /redirige/N-1/CODE, and /eco at 0 (relative Location)
  /a-http              302 to the plain listener, which only counts connections
  /a-localhost         307 to /eco on https://localhost (another origin)
  /conexiones-http     200, how many connections the plain listener accepted
  /calla               accepts the request and never answers
  /sin-longitud        200 with 5000 bytes and no Content-Length, then closes
  /corta               200 announcing 100 bytes, sends 5, then stalls
  /gotea               the answer's head one byte every 100 ms, for a minute
  /grande              200 with 1 MiB of body: "0123456789" over and over
  /retenida            held until /suelta (or a minute), then 200; counted by /recibidas when it arrives
                       and by /anotadas once it was answered, whether or not the client was still there
  /conexion            200, the client's port of the connection it came on
  /opciones            200, "target@port" of every OPTIONS request so far, space-separated
  /abierta/PORT        200, "1" while the connection from that client port is open, else "0"
  /corta-las-demas     200 after cutting every other open connection (no TLS goodbye)
"""
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

conexiones_http = 0
anotadas = 0  # requests to /anota answered in full, and to /retenida answered at all
recibidas = 0  # requests to /retenida that arrived
suelta = threading.Event()
puertos = {}
opciones = []  # "target@port" of each OPTIONS request
abiertas = {}  # client port -> handler of each open HTTPS connection


class Manejador(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        abiertas[self.client_address[1]] = self

    def finish(self):
        abiertas.pop(self.client_address[1], None)
        super().finish()

    def do_OPTIONS(self):
        opciones.append(f"{self.path}@{self.client_address[1]}")
        self.responder(204)

    def responder(self, estado, cuerpo=b"", cabeceras=()):
        self.send_response(estado)
        for nombre, valor in cabeceras:
            self.send_header(nombre, valor)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        self.wfile.write(cuerpo)

    def atender(self):
        global anotadas, recibidas
        largo = int(self.headers.get("Content-Length") or 0)
        cuerpo = self.rfile.read(largo) if largo else b""
        partes = self.path.split("/")
        if self.path == "/eco":
            lineas = [f"{self.command} {self.path}"] + [f"{k.lower()}: {v}" for k, v in self.headers.items()]
            self.responder(200, ("\n".join(lineas) + "\n\n").encode() + cuerpo)
        elif len(partes) == 4 and partes[1] == "redirige":
            n, codigo = int(partes[2]), int(partes[3])
            destino = "/eco" if n == 0 else f"/redirige/{n - 1}/{codigo}"
            self.responder(codigo, cabeceras=[("Location", destino)])
        elif self.path == "/a-http":
            self.responder(302, cabeceras=[("Location", f"http://127.0.0.1:{puertos['http']}/eco")])
        elif self.path == "/a-localhost":
            self.responder(307, cabeceras=[("Location", f"https://localhost:{puertos['https']}/eco")])
        elif self.path == "/anota":
            self.responder(200, b"anotada")
            anotadas += 1
        elif self.path == "/retenida":
            recibidas += 1
            suelta.wait(60)
            try:
                self.responder(200, b"retenida")
            finally:
                anotadas += 1
        elif self.path == "/recibidas":
            self.responder(200, str(recibidas).encode())
        elif self.path == "/suelta":
            suelta.set()
            self.responder(200, b"suelta")
        elif self.path == "/anotadas":
            self.responder(200, str(anotadas).encode())
        elif self.path == "/conexiones-http":
            self.responder(200, str(conexiones_http).encode())
        elif self.path == "/conexion":
            self.responder(200, str(self.client_address[1]).encode())
        elif self.path == "/opciones":
            self.responder(200, " ".join(opciones).encode())
        elif len(partes) == 3 and partes[1] == "abierta":
            self.responder(200, b"1" if int(partes[2]) in abiertas else b"0")
        elif self.path == "/corta-las-demas":
            for puerto, otro in list(abiertas.items()):
                if otro is not self:
                    try:
                        otro.connection.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass
            self.responder(200)
        elif self.path == "/grande":
            self.responder(200, b"0123456789" * (1024 * 1024 // 10 + 1))
        elif self.path == "/gotea":
            cabeza = b"HTTP/1.1 200 OK\r\nX-Gota: " + b"a" * 600
            for byte in cabeza:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(0.1)
            self.close_connection = True
        elif self.path == "/calla":
            time.sleep(60)
        elif self.path == "/sin-longitud":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"x" * 5000)
            self.close_connection = True
        elif self.path == "/corta":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"hola ")
            self.wfile.flush()
            time.sleep(60)
        else:
            self.responder(404)

    do_GET = do_POST = do_PUT = atender


def contar_http(oyente):
    global conexiones_http
    while True:
        conexion, _ = oyente.accept()
        conexiones_http += 1
        conexion.close()


def main():
    cert, clave, archivo = sys.argv[1:4]
    servidor = ThreadingHTTPServer(("127.0.0.1", 0), Manejador)
    servidor.daemon_threads = True
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(cert, clave)
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
    oyente = socket.socket()
    oyente.bind(("127.0.0.1", 0))
    oyente.listen(8)
    puertos["https"] = servidor.server_address[1]
    puertos["http"] = oyente.getsockname()[1]
    threading.Thread(target=contar_http, args=(oyente,), daemon=True).start()
    with open(archivo + ".tmp", "w") as f:
        f.write(f"{servidor.server_address[1]} {puertos['http']}\n")
    import os
    os.replace(archivo + ".tmp", archivo)
    servidor.serve_forever()


if __name__ == "__main__":
    main()
