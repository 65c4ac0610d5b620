#include "demo/servidor.hpp"

#include <httplib.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "demo/hora.hpp"
#include "demo/paginas.hpp"

namespace brevantix::demo {

struct ServidorDemo::Estado {
  AjustesDelServidor ajustes;
  Guiones guiones;
  Bitacora bitacora;

  std::mutex mutex;
  std::condition_variable fin;
  bool detenido = false;
  bool efectos_estancados = false;
  ManejadorDeActualizacion actualizacion;
  std::shared_ptr<const OfertaDeActualizacion> oferta;
  bool oferta_descargada = false;

  std::unique_ptr<httplib::SSLServer> panel;
  std::unique_ptr<httplib::SSLServer> otro_puerto;
  std::unique_ptr<httplib::Server> http;
  std::vector<std::thread> hilos;

  void registrar(const std::string& linea) const {
    if (ajustes.registro) ajustes.registro(linea);
  }
};

namespace {

using Estado = ServidorDemo::Estado;

void responder_html(httplib::Response& res, const std::string& html) {
  res.set_header("Cache-Control", "no-store");
  res.set_content(html, "text/html; charset=utf-8");
}

void responder_json(httplib::Response& res, int estado, const nlohmann::ordered_json& valor) {
  res.status = estado;
  res.set_header("Cache-Control", "no-store");
  res.set_content(valor.dump(), "application/json");
}

std::optional<GuionDePagina> guion_con_id(const Estado& e, std::string_view id) {
  if (!id_de_guion_valido(id)) return std::nullopt;
  auto pasos = e.guiones.pasos(id);
  if (!pasos) return std::nullopt;
  return GuionDePagina{std::string(id), std::move(*pasos)};
}

void servir_raiz(Estado& e, const httplib::Request& req, httplib::Response& res) {
  std::optional<GuionDePagina> guion;
  if (req.has_param("guion")) {
    guion = guion_con_id(e, req.get_param_value("guion"));
  } else if (const auto raiz = e.guiones.raiz()) {
    guion = guion_con_id(e, *raiz);
  }
  responder_html(res, guion ? pagina_guion(*guion) : pagina_panel());
}

// A stalled effect request is noted at once, with no status, and held until the stall ends or the server
// stops; true when it was.
bool retenido(Estado& e, const Efecto& efecto) {
  std::unique_lock l(e.mutex);
  if (!e.efectos_estancados) return false;
  l.unlock();
  e.registrar("efecto " + efecto.tipo + " " + efecto.efecto_id + " retenido (estancado)");
  e.bitacora.anotar_efecto(efecto);
  l.lock();
  e.fin.wait(l, [&] { return !e.efectos_estancados || e.detenido; });
  return true;
}

void atender_efecto(Estado& e, std::string_view tipo, const httplib::Request& req, httplib::Response& res) {
  Efecto efecto;
  efecto.llegada = std::chrono::steady_clock::now();
  efecto.hora = hora_actual("%H:%M:%S", false);
  efecto.tipo = tipo;
  efecto.cuerpo = req.body;
  efecto.autorizado = req.get_header_value("Authorization") == "Bearer " + std::string(token_demo);
  const auto cuerpo = nlohmann::json::parse(req.body, nullptr, false);
  if (cuerpo.is_object() && cuerpo.contains("efectoId") && cuerpo["efectoId"].is_string()) {
    efecto.efecto_id = cuerpo["efectoId"].get<std::string>();
  }
  if (retenido(e, efecto)) {
    // Whatever the client still hears comes after the stall, long after its own limit.
    responder_json(res, 503, {{"error", "estancado"}});
    return;
  }
  if (!efecto.autorizado) {
    responder_json(res, 401, {{"error", "token no válido"}});
  } else if (tipo == "detener") {
    responder_json(res, 200, {{"ok", true}, {"detenidos", "todos"}});
  } else if (efecto.efecto_id.empty()) {
    responder_json(res, 400, {{"error", "falta efectoId"}});
  } else {
    // "estado-NNN" lets the panel try the program's handling of a failing server.
    int estado = 200;
    if (efecto.efecto_id.starts_with("estado-") && efecto.efecto_id.size() == 10) {
      estado = std::atoi(efecto.efecto_id.c_str() + 7);
      if (estado < 100 || estado > 599) estado = 200;
    }
    if (estado == 200) {
      responder_json(res, 200, {{"ok", true}, {"efectoId", efecto.efecto_id}});
    } else {
      responder_json(res, estado, {{"error", "estado pedido por el efecto"}});
    }
  }
  efecto.estado = res.status;
  e.registrar("efecto " + efecto.tipo + " " + efecto.efecto_id + " → " + std::to_string(efecto.estado));
  e.bitacora.anotar_efecto(std::move(efecto));
}

void instalar_rutas(httplib::Server& s, Estado& e, const std::string& oyente) {
  s.Get("/", [&e](const httplib::Request& req, httplib::Response& res) { servir_raiz(e, req, res); });
  s.Get("/index.html", [&e](const httplib::Request& req, httplib::Response& res) { servir_raiz(e, req, res); });

  s.Get(R"(/guion/([^/]+))", [&e](const httplib::Request& req, httplib::Response& res) {
    const auto guion = guion_con_id(e, req.matches[1].str());
    if (!guion) {
      res.status = 404;
      responder_html(res, "<!doctype html><meta charset=utf-8><title>Guion desconocido</title><p>Guion desconocido.");
      return;
    }
    responder_html(res, pagina_guion(*guion));
  });

  s.Get(R"(/mvps/([^/]*))", [&e](const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.matches[1].str();
    responder_html(res, pagina_compania("mvps", token, "", guion_con_id(e, token)));
  });
  s.Get(R"(/en-vivo/([^/]*))", [&e](const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.matches[1].str();
    responder_html(res, pagina_compania("en-vivo", token, req.get_param_value("live"), guion_con_id(e, token)));
  });
  s.Get("/salida", [&e](const httplib::Request& req, httplib::Response& res) {
    responder_html(res, pagina_salida(req.has_param("guion") ? guion_con_id(e, req.get_param_value("guion")) : std::nullopt));
  });

  s.Post("/api/guion/resultado", [&e, oyente](const httplib::Request& req, httplib::Response& res) {
    auto resultado = nlohmann::json::parse(req.body, nullptr, false);
    if (!resultado.is_object() || !resultado.contains("id") || !resultado["id"].is_string()) {
      responder_json(res, 400, {{"error", "se esperaba un objeto con id"}});
      return;
    }
    resultado["oyente"] = oyente;
    resultado["agenteVisto"] = req.get_header_value("User-Agent");
    e.registrar("guion " + resultado["id"].get<std::string>() + ": resultado recibido por " + oyente);
    e.guiones.anotar_resultado(std::move(resultado));
    res.status = 204;
  });

  // The panel page says it is up (scripts/run waits for this line before its screenshot).
  s.Post("/api/demo/listo", [&e, oyente](const httplib::Request& req, httplib::Response& res) {
    const auto datos = nlohmann::json::parse(req.body, nullptr, false);
    std::string linea = "panel cargado (" + oyente + ")";
    if (datos.is_object()) linea += ": " + datos.dump();
    e.registrar(linea);
    res.status = 204;
  });
  s.Get("/api/demo/efectos", [&e](const httplib::Request&, httplib::Response& res) {
    responder_json(res, 200, e.bitacora.efectos_json());
  });

  s.Post("/api/efectos/disparar", [&e](const httplib::Request& req, httplib::Response& res) {
    atender_efecto(e, "disparar", req, res);
  });
  s.Post("/api/efectos/detener", [&e](const httplib::Request& req, httplib::Response& res) {
    atender_efecto(e, "detener", req, res);
  });

  s.Get(R"(/api/escritorio/actualizacion/([^/]+)/([^/]+)/([^/]+))",
        [&e](const httplib::Request& req, httplib::Response& res) {
          ManejadorDeActualizacion manejador;
          {
            std::lock_guard l(e.mutex);
            manejador = e.actualizacion;
          }
          RespuestaDeActualizacion r;
          if (manejador) r = manejador({req.matches[1].str(), req.matches[2].str(), req.matches[3].str()});
          res.status = r.estado;
          res.set_header("Cache-Control", "no-store");
          if (!r.cuerpo.empty()) res.set_content(r.cuerpo, r.tipo);
        });

  s.Get(ruta_del_archivo_de_actualizacion, [&e](const httplib::Request&, httplib::Response& res) {
    std::shared_ptr<const OfertaDeActualizacion> oferta;
    {
      std::lock_guard l(e.mutex);
      oferta = e.oferta;
      if (oferta) e.oferta_descargada = true;
    }
    if (!oferta) {
      res.status = 404;
      return;
    }
    e.registrar("actualización " + oferta->version + " descargada (" + std::to_string(oferta->archivo.size()) + " bytes)");
    res.set_header("Cache-Control", "no-store");
    res.set_content(oferta->archivo, "application/octet-stream");
  });

  s.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });

  s.set_logger([&e, oyente](const httplib::Request& req, const httplib::Response& res) {
    Visita v;
    v.oyente = oyente;
    v.metodo = req.method;
    v.ruta = req.target;
    v.host = req.get_header_value("Host");
    v.agente = req.get_header_value("User-Agent");
    v.estado = res.status;
    // The pages poll the effect list; those lines would drown the rest.
    if (v.ruta != "/api/demo/efectos") e.registrar(oyente + " " + v.metodo + " " + v.ruta + " → " + std::to_string(v.estado) + " [" + v.agente + "]");
    e.bitacora.anotar_visita(std::move(v));
  });
}

Hecho escuchar(httplib::Server& s, std::uint16_t puerto, std::vector<std::thread>& hilos) {
  if (!s.is_valid()) return fallo("the server on port " + std::to_string(puerto) + " could not be set up (certificate?)");
  // The library's default also sets SO_REUSEPORT, which lets a second server (another test run on this
  // machine) bind the same port and take half the connections; with SO_REUSEADDR alone it is refused.
  // Small TLS writes go out at once, as on a production server; with Nagle they wait for delayed
  // acknowledgements and every effect call takes some 40 ms longer.
  s.set_tcp_nodelay(true);
  s.set_socket_options([](socket_t sock) {
    int si = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  });
  if (!s.bind_to_port("127.0.0.1", puerto)) {
    return fallo("cannot listen on 127.0.0.1:" + std::to_string(puerto) + " (port in use?)");
  }
  hilos.emplace_back([&s] { s.listen_after_bind(); });
  // stop() is a no-op until the loop runs; waiting here keeps a quick stop from being lost.
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return {};
}

}  // namespace

Resultado<std::unique_ptr<ServidorDemo>> ServidorDemo::iniciar(AjustesDelServidor ajustes) {
  if (auto hecho = asegurar_certificado(ajustes.certificado); !hecho) return fallo(hecho.error());
  auto e = std::make_unique<Estado>();
  e->ajustes = std::move(ajustes);
  const std::string pem = e->ajustes.certificado.pem.string();
  const std::string clave = e->ajustes.certificado.clave.string();
  e->panel = std::make_unique<httplib::SSLServer>(pem.c_str(), clave.c_str());
  e->otro_puerto = std::make_unique<httplib::SSLServer>(pem.c_str(), clave.c_str());
  e->http = std::make_unique<httplib::Server>();
  // A stalled effect endpoint holds one thread per press (five a second for a minute): the pages' own
  // requests must still find a free one.
  e->panel->new_task_queue = [] { return new httplib::ThreadPool(512); };
  instalar_rutas(*e->panel, *e, "panel");
  instalar_rutas(*e->otro_puerto, *e, "otro-puerto");
  instalar_rutas(*e->http, *e, "http");

  std::unique_ptr<ServidorDemo> servidor(new ServidorDemo(std::move(e)));
  auto& est = *servidor->estado_;
  const std::uint16_t p = est.ajustes.puerto;
  for (auto [s, puerto] : {std::pair<httplib::Server*, std::uint16_t>{est.panel.get(), p},
                           {est.otro_puerto.get(), static_cast<std::uint16_t>(p + 1)},
                           {est.http.get(), static_cast<std::uint16_t>(p + 2)}}) {
    if (auto hecho = escuchar(*s, puerto, est.hilos); !hecho) return fallo(hecho.error());
  }
  // Bound and listening: connections queue until the threads accept them.
  return servidor;
}

ServidorDemo::ServidorDemo(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}

ServidorDemo::~ServidorDemo() {
  detener();
  for (auto& h : estado_->hilos) {
    if (h.joinable()) h.join();
  }
}

void ServidorDemo::detener() {
  {
    std::lock_guard l(estado_->mutex);
    estado_->detenido = true;
  }
  estado_->fin.notify_all();
  estado_->panel->stop();
  estado_->otro_puerto->stop();
  estado_->http->stop();
}

void ServidorDemo::estancar_efectos(bool estancado) {
  {
    std::lock_guard l(estado_->mutex);
    estado_->efectos_estancados = estancado;
  }
  estado_->fin.notify_all();
  estado_->registrar(estancado ? "efectos estancados: no contestan" : "efectos contestan de nuevo");
}

void ServidorDemo::esperar_fin() {
  std::unique_lock l(estado_->mutex);
  estado_->fin.wait(l, [this] { return estado_->detenido; });
}

Guiones& ServidorDemo::guiones() { return estado_->guiones; }
Bitacora& ServidorDemo::bitacora() { return estado_->bitacora; }

void ServidorDemo::fijar_actualizacion(ManejadorDeActualizacion manejador) {
  std::lock_guard l(estado_->mutex);
  estado_->actualizacion = std::move(manejador);
}

void ServidorDemo::ofrecer_actualizacion(OfertaDeActualizacion oferta) {
  auto compartida = std::make_shared<const OfertaDeActualizacion>(std::move(oferta));
  const std::string url = origen_panel() + ruta_del_archivo_de_actualizacion;
  Estado* e = estado_.get();
  std::lock_guard l(estado_->mutex);
  estado_->oferta = compartida;
  estado_->oferta_descargada = false;
  estado_->actualizacion = [e, compartida, url](const ConsultaDeActualizacion& c) {
    bool descargada = false;
    {
      std::lock_guard l(e->mutex);
      descargada = e->oferta_descargada;
    }
    if (descargada) return RespuestaDeActualizacion{};
    e->registrar("actualización " + compartida->version + " ofrecida a " + c.target + "-" + c.arch + " " + c.version);
    return RespuestaDeActualizacion{200, json_de_la_oferta(*compartida, c.target + "-" + c.arch, url)};
  };
}

std::uint16_t ServidorDemo::puerto() const { return estado_->ajustes.puerto; }
std::string ServidorDemo::origen_panel() const { return "https://127.0.0.1:" + std::to_string(puerto()); }
std::string ServidorDemo::origen_alterno() const { return "https://localhost:" + std::to_string(puerto()); }
std::string ServidorDemo::origen_otro_puerto() const { return "https://127.0.0.1:" + std::to_string(puerto() + 1); }
std::string ServidorDemo::origen_http() const { return "http://127.0.0.1:" + std::to_string(puerto() + 2); }

}  // namespace brevantix::demo
