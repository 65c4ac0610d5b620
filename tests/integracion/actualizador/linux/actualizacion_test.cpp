// The updater against a loopback HTTPS server, with keys and signatures made by the minisign CLI: checks,
// https-only addresses, progress to the calling page, verification, and the executable replaced on disk.
#include <gtest/gtest.h>

#include <httplib.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <elf.h>

#include <future>
#include <thread>

#include "actualizador/actualizador.hpp"
#include "apoyo/servidor_https.hpp"
#include "dobles/carpetas_doble.hpp"
#include "dobles/firmas_minisign.hpp"
#include "dobles/shell_doble.hpp"
#include "main/comandos_de_actualizacion.hpp"
#include "plataforma/linux/descargador_curl.hpp"
#include "plataforma/linux/instalador_linux.hpp"

namespace brevantix {
namespace {

namespace fs = std::filesystem;
using actualizador::Actualizador;
using actualizador::AjustesDelActualizador;

// Exit status of running a program.
int correr(const fs::path& programa) {
  // The single quotes keep a path with spaces in one piece for the shell, so the path itself must
  // not hold a single quote. The result of system() is a wait status, not an exit code: it is
  // unpacked only after a normal exit, and anything else gives -1, which matches neither the 0 nor
  // the 1 the tests look for.
  const int s = std::system(("'" + programa.string() + "' >/dev/null 2>&1").c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// Stands in for the real restart: reiniciar() gives back a fixed text and starts nothing, so a
// test can send process.restart and then look at pedido().
struct ReinicioContado : Reinicio {
  std::string al_reiniciar = "not restarted in this test";
  std::string reiniciar() const override { return al_reiniciar; }
};

// Keys, signatures and the served bytes are made once for the suite and kept in static members,
// which the tests only read. The servers, the installed copy, the downloader and the installer
// belong to one test, so a replaced program or a cancelled downloader does not reach the next one.
class Actualizacion : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built. The order matters, because the member
  // initialisers of the fixture already read carpeta_ and certificado_.
  static void SetUpTestSuite() {
    carpeta_ = new dobles::CarpetasDoble();
    const fs::path& r = carpeta_->raiz;
    certificado_ = prueba::certificado_de_prueba().pem;
    // The updater is configured with the public half of propia_ unless a test says otherwise.
    // ajena_ is an equally well-formed pair, so what it signs fails because of whose key it is and
    // not because of its format.
    propia_ = dobles::ClavesMinisign::generar(r, "propia");
    ajena_ = dobles::ClavesMinisign::generar(r, "ajena");
    // The update is a real executable that exits 0; the installed program exits 1 until it is replaced.
    actualizacion_ = dobles::leer_todo("/bin/true");
    // Signing works on a file, while the server answers from the string in memory. Both must hold
    // the same bytes, or the good signature would not match what is downloaded.
    dobles::escribir_todo(r / "actualizacion", actualizacion_);
    firma_ = propia_.firmar(r / "actualizacion");
    firma_ajena_ = ajena_.firmar(r / "actualizacion");
    // The same program marked as built for another processor, signed with the right key.
    otra_maquina_ = actualizacion_;
    // e_machine takes two bytes, low byte first in an x86-64 ELF file. EM_AARCH64 is 183, so 0xb7
    // goes here and 0x00 in the next byte. Signing comes after the change, so the signature is
    // right and the refusal has to come from the check of the machine.
    otra_maquina_[offsetof(Elf64_Ehdr, e_machine)] = static_cast<char>(EM_AARCH64 & 0xff);
    otra_maquina_[offsetof(Elf64_Ehdr, e_machine) + 1] = static_cast<char>(EM_AARCH64 >> 8);
    dobles::escribir_todo(r / "otra-maquina", otra_maquina_);
    firma_otra_maquina_ = propia_.firmar(r / "otra-maquina");
  }
  // The folder has to last until here, because the path of the installed copy in each test starts
  // from carpeta_->raiz.
  static void TearDownTestSuite() { delete carpeta_; }

  void SetUp() override {
    fs::create_directories(instalado_.parent_path());
    fs::copy_file("/bin/false", instalado_);
    // Set explicitly, because the install test compares the mode of the replaced program with
    // exactly 0755.
    fs::permissions(instalado_, fs::perms(0755));

    https_ = std::make_unique<prueba::ServidorHttps>();
    preparar_rutas();
    // The plain HTTP server answers any GET with the real update and counts it. A client that did
    // follow an http address would therefore get a usable file, and the count would show it.
    http_.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++pedidos_http_;
      res.set_content(actualizacion_, "application/octet-stream");
    });
    https_->iniciar();
    // The routes were registered before either port was known. That works because their handlers
    // build addresses when a request comes, through https() and http(), and no request is made
    // until SetUp has finished.
    puerto_https_ = https_->puerto();
    puerto_http_ = http_.bind_to_any_port("127.0.0.1");
    hilos_.emplace_back([this] { http_.listen_after_bind(); });
    // A stop that comes before the server's loop has started is lost, and the loop then never ends.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // Set before the servers go, so that the providers of /enorme, /sinfin and /goteo return false
    // at their next call instead of going on sending while the server is being taken down.
    parar_ = true;
    https_.reset();
    http_.stop();
    // stop() makes listen_after_bind() return, and only then can the join end. Destroying a
    // std::thread that is still joinable would terminate the whole test program.
    for (auto& h : hilos_) h.join();
  }

  std::string https(const std::string& ruta) const { return "https://127.0.0.1:" + std::to_string(puerto_https_) + ruta; }
  std::string http(const std::string& ruta) const { return "http://127.0.0.1:" + std::to_string(puerto_http_) + ruta; }

  // The flat form of a release, with the address and signature at the top level. The signature is
  // passed apart from the file, so a case can pair a good file with a wrong signature or a changed
  // file with a good one.
  std::string lanzamiento(const std::string& archivo, const std::string& firma) const {
    return JsonOrdenado{{"version", "0.7.0"}, {"notes", "Arreglos"}, {"pub_date", "2025-03-01T12:00:00Z"},
                        {"url", https(archivo)}, {"signature", firma}}
        .dump();
  }

  // /<case>/api/escritorio/actualizacion/linux/x86_64/0.6.2 answers as the case says; the files are beside.
  void preparar_rutas() {
    // The first group captures the name of the case, so names are limited to letters, digits and
    // underscores. The rest matches only if the updater has filled in target, architecture and
    // version; a placeholder left as it stands would find no route.
    https_->rutas().Get(R"(/(\w+)/api/escritorio/actualizacion/linux/x86_64/0\.6\.2)",
                [this](const httplib::Request& req, httplib::Response& res) {
                  const std::string caso = req.matches[1];
                  res.status = 200;
                  const auto json = [&](const std::string& cuerpo) { res.set_content(cuerpo, "application/json"); };
                  if (caso == "sin") {
                    res.status = 204;
                  } else if (caso == "igual") {
                    // The same version that ajustes() gives as the running one, so this must count
                    // as no update even though address and signature are absent.
                    json(R"({"version":"0.6.2"})");
                  } else if (caso == "otra") {
                    // Offers a newer version with an entry for Windows alone, so the check has to
                    // fail by naming the missing linux-x86_64 key.
                    json(R"({"version":"0.7.0","platforms":{"windows-x86_64":{"url":")" + https("/archivo") +
                         R"(","signature":")" + firma_ + R"("}}})");
                  } else if (caso == "arriba") {
                    json(lanzamiento("/archivo", firma_));
                  } else if (caso == "plataforma") {
                    // The form with one entry per platform. The Windows entry comes first and has
                    // another address, so taking the wrong entry would show in the comparison of
                    // addresses. The version is a prerelease, yet still higher than 0.6.2.
                    json(JsonOrdenado{{"version", "1.0.0-rc.1"},
                                      {"platforms",
                                       {{"windows-x86_64", {{"url", https("/no")}, {"signature", "x"}}},
                                        {"linux-x86_64", {{"url", https("/trozos")}, {"signature", firma_}}}}}}
                             .dump());
                  } else if (caso == "ajena") {
                    // A good file with a well-formed signature made by the other key.
                    json(lanzamiento("/archivo", firma_ajena_));
                  } else if (caso == "sinfirma") {
                    json(lanzamiento("/archivo", ""));
                  } else if (caso == "corrupta") {
                    // The signature belongs to /archivo while the address leads to the altered
                    // bytes, so the mismatch can only come out once the body has been read.
                    json(lanzamiento("/corrupto", firma_));
                  } else if (caso == "truncada") {
                    json(lanzamiento("/truncado", firma_));
                  } else if (caso == "perdida") {
                    json(lanzamiento("/no-existe", firma_));
                  } else if (caso == "enorme") {
                    json(lanzamiento("/enorme", firma_));
                  } else if (caso == "sinfin") {
                    json(lanzamiento("/sinfin", firma_));
                  } else if (caso == "goteo") {
                    json(lanzamiento("/goteo", firma_));
                  } else if (caso == "otramaquina") {
                    json(lanzamiento("/otra-maquina", firma_otra_maquina_));
                  } else if (caso == "ahttp") {
                    json(lanzamiento("/a-http", firma_));
                  } else if (caso == "salta") {
                    res.status = 302;
                    // A relative address, so the redirect stays on the https server and ends in
                    // the answer for "arriba".
                    res.set_header("Location", "/arriba/api/escritorio/actualizacion/linux/x86_64/0.6.2");
                  } else if (caso == "redirige") {
                    res.status = 302;
                    // The same path as in "salta", but on the plain HTTP server: the change of
                    // scheme is what must stop it.
                    res.set_header("Location", http("/arriba/api/escritorio/actualizacion/linux/x86_64/0.6.2"));
                  } else {
                    // Any other name ends here; the tests use "desconocido" for a server that
                    // fails.
                    res.status = 500;
                  }
                });
    https_->rutas().Get("/archivo", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(actualizacion_, "application/octet-stream");
    });
    https_->rutas().Get("/corrupto", [](const httplib::Request&, httplib::Response& res) {
      std::string b = actualizacion_;
      // Flips one bit in the middle. The length stays the same, so neither the size nor the
      // transfer reveals the change and the signature has to.
      b[b.size() / 2] ^= 0x20;
      res.set_content(b, "application/octet-stream");
    });
    // Announces the whole length, sends half and closes.
    https_->rutas().Get("/truncado", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(actualizacion_.size(), "application/octet-stream",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 // Returning false after half of the body makes the server drop
                                 // the connection. With 1001 bytes, 500 would be sent and 501
                                 // would be missing, which is why the expected error computes size
                                 // - size / 2 and not size / 2.
                                 sink.write(actualizacion_.data(), actualizacion_.size() / 2);
                                 return false;
                               });
    });
    // No length known in advance: chunked, in three pieces.
    https_->rutas().Get("/trozos", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
        // The division rounds down and the last piece takes what is left: 100 bytes go as 33, 33
        // and 34. done() writes the end of the chunked body, without which the client could not
        // tell that it is complete.
        const std::size_t tercio = actualizacion_.size() / 3;
        sink.write(actualizacion_.data(), tercio);
        sink.write(actualizacion_.data() + tercio, tercio);
        sink.write(actualizacion_.data() + 2 * tercio, actualizacion_.size() - 2 * tercio);
        sink.done();
        return true;
      });
    });
    // Announces far more than any update; sends what it can until the client goes.
    https_->rutas().Get("/enorme", [this](const httplib::Request&, httplib::Response& res) {
      // 600 MiB is 629145600 bytes, the figure the size test expects in the error. The body is
      // never built: the same block is sent again until a write fails or the test ends.
      res.set_content_provider(std::uint64_t{600} << 20, "application/octet-stream",
                               [this](size_t, size_t, httplib::DataSink& sink) { return !parar_ && sink.write(trozo_.data(), trozo_.size()); });
    });
    // No length, and no end.
    https_->rutas().Get("/sinfin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        // With no announced length, the client can find out that the body is too long only by
        // counting what arrives.
        return !parar_ && sink.write(trozo_.data(), trozo_.size());
      });
    });
    // One byte every 100 ms, for ever.
    https_->rutas().Get("/goteo", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // About ten bytes a second: reaching a limit of 1 MiB would take more than a day, so in
        // the deadline case it is the time that runs out and not the size.
        return !parar_ && sink.write("x", 1);
      });
    });
    https_->rutas().Get("/otra-maquina", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(otra_maquina_, "application/octet-stream");
    });
    https_->rutas().Get("/a-http", [this](const httplib::Request&, httplib::Response& res) {
      // The address in the release is https and passes the check; the step down to http appears
      // only when the file is requested.
      res.status = 302;
      res.set_header("Location", http("/archivo"));
    });
  }

  // An empty key means the right one here, so this helper cannot describe a build without a key;
  // the test that needs one writes its settings out by hand.
  AjustesDelActualizador ajustes(const std::string& plantilla, std::string clave = {}) const {
    return {plantilla, clave.empty() ? propia_.publica_base64 : clave, "linux", "x86_64", "0.6.2"};
  }
  std::string plantilla(const std::string& caso) const {
    return https("/" + caso + "/api/escritorio/actualizacion/{{target}}/{{arch}}/{{current_version}}");
  }

  inline static dobles::CarpetasDoble* carpeta_ = nullptr;
  inline static std::string certificado_, actualizacion_, firma_, firma_ajena_, otra_maquina_, firma_otra_maquina_;
  inline static const std::string trozo_ = std::string(64 * 1024, 'z');
  // Atomic because the test's thread writes it while the server's threads read it inside the body
  // providers.
  std::atomic<bool> parar_ = false;
  inline static dobles::ClavesMinisign propia_, ajena_;
  // Goes up once for each fixture object, which gives app-1, app-2 and so on, so that no test
  // finds the program another one has replaced.
  inline static int numero_ = 0;

  // A copy of an installed program, one folder per test.
  fs::path instalado_ = carpeta_->raiz / ("app-" + std::to_string(++numero_)) / "brevantix";
  // Built before SetUp runs, from a certificate that SetUpTestSuite has already stored. The
  // installer below takes instalado_, which therefore has to stay declared ahead of it.
  linux_gtk::DescargadorCurl descargador_{certificado_, {"127.0.0.1"}};
  linux_gtk::InstaladorLinux instalador_{instalado_};
  std::unique_ptr<prueba::ServidorHttps> https_;
  httplib::Server http_;
  std::atomic<int> pedidos_http_ = 0;
  int puerto_https_ = 0, puerto_http_ = 0;
  std::vector<std::thread> hilos_;
};

// The result of a check has two levels: the outer one says whether the check itself worked, the
// inner one whether there is an update. "sin" and "igual" succeed with nothing inside, while
// "otra" and "desconocido" fail.
TEST_F(Actualizacion, Comprobaciones) {
  struct Caso {
    std::string caso;
    std::optional<std::string> direccion;  // of the update found; none: no update
    std::string error;
  };
  const std::vector<Caso> casos = {
      {"sin", std::nullopt, ""},
      {"igual", std::nullopt, ""},
      {"arriba", https("/archivo"), ""},
      {"plataforma", https("/trozos"), ""},
      {"salta", https("/archivo"), ""},  // redirects over https are followed
      {"otra", std::nullopt, "the platform `linux-x86_64` was not found on the response `platforms` object"},
      {"desconocido", std::nullopt, "Could not fetch a valid release JSON from the remote"},
  };
  for (const auto& c : casos) {
    linux_gtk::InstaladorLinux instalador(instalado_);
    Actualizador a(ajustes(plantilla(c.caso)), descargador_, instalador);
    const auto r = a.comprobar();
    if (!c.error.empty()) {
      EXPECT_EQ(r, std::unexpected(c.error)) << c.caso;
      continue;
    }
    ASSERT_TRUE(r) << c.caso << ": " << r.error();
    ASSERT_EQ(r->has_value(), c.direccion.has_value()) << c.caso;
    if (*r) {
      EXPECT_EQ((*r)->direccion, *c.direccion) << c.caso;
    }
  }
}

TEST_F(Actualizacion, SoloHttpsEnLaComprobacionYLaDescarga) {
  Actualizador por_http(ajustes(http("/arriba/api/escritorio/actualizacion/{{target}}/{{arch}}/{{current_version}}")),
                        descargador_, instalador_);
  // The refused address is quoted with its placeholders already filled in, so the template is
  // expanded before the scheme is looked at.
  EXPECT_EQ(por_http.comprobar(),
            std::unexpected("the update endpoint is not https: " + http("/arriba/api/escritorio/actualizacion/linux/x86_64/0.6.2")));

  Actualizador redirigido(ajustes(plantilla("redirige")), descargador_, instalador_);
  const auto r = redirigido.comprobar();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().starts_with("only https addresses are allowed for updates: ")) << r.error();

  Actualizador a_http(ajustes(plantilla("ahttp")), descargador_, instalador_);
  // value() throws if the check failed, which fails the test. The check must succeed here, because
  // the http address is met only later, when the file redirects to it.
  ASSERT_TRUE(a_http.comprobar().value());
  const auto d = a_http.descargar_e_instalar({});
  ASSERT_FALSE(d);
  EXPECT_TRUE(d.error().starts_with("only https addresses are allowed for updates: ")) << d.error();

  EXPECT_EQ(pedidos_http_, 0) << "nothing reaches a plain http address";
  EXPECT_EQ(correr(instalado_), 1);
}

// Runs one command as a page of the main window would, and gives its answer.
Respuesta llamar(ComandosDeActualizacion& comandos, const std::string& nombre, const Remitente& pagina) {
  // The answer may come from a task thread, so the caller waits on a promise. A command that never
  // answers would block here for ever, which is why process.restart is sent through atender()
  // directly.
  std::promise<Respuesta> promesa;
  comandos.atender({nombre, "{}", pagina}, [&](Respuesta r) { promesa.set_value(std::move(r)); });
  return promesa.get_future().get();
}

TEST_F(Actualizacion, DescargaConProgresoALaPaginaEInstala) {
  const Remitente pagina{"main", "https://127.0.0.1:" + std::to_string(puerto_https_)};
  struct Caso {
    std::string caso;
    JsonOrdenado longitud;  // Started's contentLength
  };
  // The same update with and without a known length: "arriba" announces its size, so Started
  // carries that number, while "plataforma" is sent in chunks and Started must carry null.
  for (const Caso& c : {Caso{"arriba", actualizacion_.size()}, Caso{"plataforma", nullptr}}) {
    dobles::ShellDoble shell;
    ReinicioContado reinicio;
    linux_gtk::InstaladorLinux instalador(instalado_);
    Actualizador a(ajustes(plantilla(c.caso)), descargador_, instalador);
    Tareas tareas(2, 1);
    // Declared after the things it uses, and so destroyed before them: comandos goes first, then
    // tareas, and the updater, the restart and the shell last.
    ComandosDeActualizacion comandos(a, reinicio, shell, tareas);

    // Install without a download before it must be refused, not taken as an order to fetch the
    // update.
    EXPECT_EQ(llamar(comandos, "updater.install", pagina), std::unexpected(std::string("the update has not been downloaded")));
    const auto comprobada = llamar(comandos, "updater.check", pagina);
    ASSERT_TRUE(comprobada) << comprobada.error();
    EXPECT_EQ((*comprobada)["currentVersion"], "0.6.2");
    EXPECT_EQ((*comprobada)["rawJson"]["version"], (*comprobada)["version"]);
    ASSERT_EQ(llamar(comandos, "updater.download", pagina), Respuesta(JsonOrdenado(nullptr))) << c.caso;

    // Copied once the command has answered, so the checks below also require that Finished was
    // sent before the answer.
    const auto eventos = shell.emitidos_a_copia();
    ASSERT_GE(eventos.size(), 3u) << c.caso;
    EXPECT_EQ(eventos.front().carga, (JsonOrdenado{{"event", "Started"}, {"contentLength", c.longitud}})) << c.caso;
    EXPECT_EQ(eventos.back().carga, (JsonOrdenado{{"event", "Finished"}})) << c.caso;
    std::size_t total = 0;
    // Takes the events between the first and the last. How the transfer splits the body is not
    // fixed, so the pieces are added up and only their sum is compared with the size.
    for (std::size_t i = 1; i + 1 < eventos.size(); ++i) {
      EXPECT_EQ(eventos[i].carga["event"], "Progress") << c.caso;
      EXPECT_GT(eventos[i].carga["chunkLength"].get<std::size_t>(), 0u) << c.caso;
      total += eventos[i].carga["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(total, actualizacion_.size()) << c.caso;
    for (const auto& e : eventos) {
      EXPECT_EQ(e.evento, "updater:progress");
      EXPECT_EQ(e.pagina.ventana, "main");
      EXPECT_EQ(e.pagina.origen, pagina.origen);
    }
    EXPECT_TRUE(shell.emitidos.empty()) << "progress goes to the calling page only";

    // Downloading does not touch the program; installing replaces it, mode included.
    EXPECT_EQ(correr(instalado_), 1) << c.caso;
    ASSERT_EQ(llamar(comandos, "updater.install", pagina), Respuesta(JsonOrdenado(nullptr))) << c.caso;
    EXPECT_EQ(dobles::leer_todo(instalado_), actualizacion_) << c.caso;
    EXPECT_EQ(correr(instalado_), 0) << c.caso;
    EXPECT_EQ(fs::status(instalado_).permissions() & fs::perms::all, fs::perms(0755)) << c.caso;
    // One entry means the folder holds the program and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(instalado_.parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left beside it";

    // Put the old program back for the next case.
    fs::remove(instalado_);
    fs::copy_file("/bin/false", instalado_);
    fs::permissions(instalado_, fs::perms(0755));

    // process.restart: no answer; the restart is marked and the program asked to end.
    comandos.atender({"process.restart", "{}", pagina}, [](Respuesta) { ADD_FAILURE() << "restart answered"; });
    EXPECT_TRUE(reinicio.pedido());
    EXPECT_EQ(shell.salidas, 1);
  }
}

// Each case runs with both commands that download, since both must give the same error. A fresh
// updater is used every time, so nothing a former case fetched can be installed by a later one.
TEST_F(Actualizacion, DescargasRechazadasNoTocanElPrograma) {
  struct Caso {
    std::string caso;
    std::string clave;  // empty: the right one
    std::string error;
    bool termina;  // whether the whole body arrived (Finished sent)
  };
  // The wrong key is tried from both sides: a foreign signature against the right key, and the
  // right signature against a foreign key. Only "corrupta" expects Finished, because its whole
  // body arrives before the signature is found not to match.
  const std::vector<Caso> casos = {
      {"ajena", "", "the update was signed with another key than the program's update key", false},
      {"arriba", ajena_.publica_base64, "the update was signed with another key than the program's update key", false},
      {"sinfirma", "", "the update has no signature", false},
      {"corrupta", "", "the update's signature does not match the downloaded file", true},
      {"truncada", "", "transfer closed with " + std::to_string(actualizacion_.size() - actualizacion_.size() / 2) +
                           " bytes remaining to read", false},
      {"perdida", "", "Download request failed with status: 404", false},
  };
  const Remitente pagina{"main", "https://127.0.0.1"};
  for (const auto& c : casos) {
    for (const std::string orden : {"updater.downloadAndInstall", "updater.download"}) {
      dobles::ShellDoble shell;
      ReinicioContado reinicio;
      Actualizador a(ajustes(plantilla(c.caso), c.clave), descargador_, instalador_);
      Tareas tareas(1, 1);
      ComandosDeActualizacion comandos(a, reinicio, shell, tareas);
      ASSERT_TRUE(llamar(comandos, "updater.check", pagina)) << c.caso;
      EXPECT_EQ(llamar(comandos, orden, pagina), std::unexpected(c.error)) << c.caso << " " << orden;
      const auto eventos = shell.emitidos_a_copia();
      // The test for an empty list comes first, because a download may be refused before any event
      // is sent and back() on an empty vector is undefined.
      const bool terminada = !eventos.empty() && eventos.back().carga == JsonOrdenado{{"event", "Finished"}};
      EXPECT_EQ(terminada, c.termina) << c.caso;
      // After a refusal the updater must behave as if nothing had been fetched: the rejected bytes
      // are not kept for a later install.
      EXPECT_EQ(llamar(comandos, "updater.install", pagina), std::unexpected(std::string("the update has not been downloaded")))
          << c.caso;
      EXPECT_EQ(correr(instalado_), 1) << c.caso << " " << orden;
    }
  }
  // A build without a key refuses before downloading anything.
  Actualizador sin_clave({plantilla("arriba"), "", "linux", "x86_64", "0.6.2"}, descargador_, instalador_);
  // The check itself needs no key, so it still reports the update; the refusal belongs to the
  // download.
  ASSERT_TRUE(sin_clave.comprobar().value());
  EXPECT_EQ(sin_clave.descargar_e_instalar({}),
            std::unexpected(std::string("no update key is configured in this build: updates cannot be verified")));
  EXPECT_EQ(correr(instalado_), 1);
}

// A body past the size limit is refused as soon as that is known (its announced length, or the bytes
// that arrived): it is never all in memory. The whole download has a deadline.
TEST_F(Actualizacion, LimitesDeTamanoYDeTiempo) {
  constexpr std::uint64_t tope = 1024 * 1024;
  struct Caso {
    std::string caso;
    std::uint64_t tamano_maximo;
    std::chrono::milliseconds plazo;
    std::string error;
  };
  // "enorme" uses the program's own limit: 629145600 announced bytes against 536870912. "arriba"
  // lowers the limit to 1000 so that an ordinary file exceeds it. "sinfin" announces nothing and
  // is stopped by the count, "goteo" by the deadline.
  const std::vector<Caso> casos = {
      {"enorme", actualizador::tamano_maximo_de_actualizacion, actualizador::plazo_maximo_de_descarga,
       "the download was refused: the server announces 629145600 bytes, over the limit of 536870912 bytes"},
      {"arriba", 1000, actualizador::plazo_maximo_de_descarga,
       "the download was refused: the server announces " + std::to_string(actualizacion_.size()) +
           " bytes, over the limit of 1000 bytes"},
      {"sinfin", tope, actualizador::plazo_maximo_de_descarga,
       "the download was refused: the body goes past the limit of 1048576 bytes"},
      {"goteo", tope, std::chrono::seconds(1), "Operation timed out after "},
  };
  const Remitente pagina{"main", "https://127.0.0.1"};
  for (const auto& c : casos) {
    auto a = ajustes(plantilla(c.caso));
    a.tamano_maximo = c.tamano_maximo;
    a.plazo_de_descarga = c.plazo;
    dobles::ShellDoble shell;
    ReinicioContado reinicio;
    Actualizador actualizador(a, descargador_, instalador_);
    Tareas tareas(1, 1);
    ComandosDeActualizacion comandos(actualizador, reinicio, shell, tareas);
    ASSERT_TRUE(llamar(comandos, "updater.check", pagina)) << c.caso;
    const auto r = llamar(comandos, "updater.download", pagina);
    ASSERT_FALSE(r) << c.caso;
    // Only the start is compared, because the text of a libcurl timeout goes on with measured
    // times and byte counts that change from run to run.
    EXPECT_TRUE(r.error().starts_with(c.error)) << c.caso << ": " << r.error();
    std::uint64_t recibidos = 0;
    for (const auto& e : shell.emitidos_a_copia()) {
      if (e.carga["event"] == "Progress") recibidos += e.carga["chunkLength"].get<std::uint64_t>();
    }
    // For "enorme" the bound is the smaller 1048576 and not its own limit of 536870912, so reading
    // far into the body before refusing it would fail here. For "arriba" it is 1000.
    EXPECT_LE(recibidos, std::min(c.tamano_maximo, tope)) << c.caso;
  }
  EXPECT_EQ(correr(instalado_), 1);
}

// libcurl takes the address and headers as C strings: a NUL would cut them where it stands, so any control
// character refuses the download before anything is handed over.
TEST_F(Actualizacion, UnaDireccionOCabeceraConControlesNoSeDescarga) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {https("/archivo") + std::string("\0/otro", 6), "*/*"}, {https("/archivo"), std::string("*/*\0", 4)},
      {https("/archivo\n"), "*/*"}};
  for (const auto& [direccion, aceptar] : casos) {
    const auto d = descargador_.obtener({direccion, {{"Accept", aceptar}}, std::chrono::seconds(5), 0}, {});
    EXPECT_FALSE(d) << direccion << ": status " << d->estado;
  }
}

// The program's end cancels a download in flight at once, and any later one before it starts.
TEST_F(Actualizacion, CancelarTerminaLaDescargaEnCursoYLasSiguientes) {
  linux_gtk::DescargadorCurl descargador(certificado_, {"127.0.0.1"});
  Actualizador a(ajustes(plantilla("goteo")), descargador, instalador_);
  ASSERT_TRUE(a.comprobar().value());
  std::promise<void> empezada;
  // Progress is reported again and again, but a promise can be fulfilled only once: a second
  // set_value would throw inside the download.
  std::once_flag una_vez;
  auto resultado = std::async(std::launch::async, [&] {
    return a.descargar({{}, [&](std::size_t) { std::call_once(una_vez, [&] { empezada.set_value(); }); }, {}});
  });
  // Waiting for the first bytes makes sure that the cancellation meets a transfer in flight and
  // not one that has yet to begin.
  ASSERT_EQ(empezada.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  descargador.cancelar();
  const bool a_tiempo = resultado.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!a_tiempo) parar_ = true;  // the server ends it, so that the test fails instead of waiting for ever
  ASSERT_TRUE(a_tiempo) << "still downloading";
  EXPECT_EQ(resultado.get(), std::unexpected(std::string("the download was cancelled: the program is closing")));
  // The cancellation is not used up by the download it ended: a new request through the same
  // downloader gets the same error.
  EXPECT_EQ(a.comprobar(), std::unexpected(std::string("the download was cancelled: the program is closing")));
}

TEST_F(Actualizacion, UnProgramaParaOtroProcesadorNoSeInstala) {
  Actualizador a(ajustes(plantilla("otramaquina")), descargador_, instalador_);
  ASSERT_TRUE(a.comprobar().value());
  // The signature is right, so the file gets through verification and is refused by its ELF
  // header: 183 for the file against 62 for this machine.
  EXPECT_EQ(a.descargar_e_instalar({}),
            std::unexpected("could not install the update: it is built for another machine (ELF machine " +
                            std::to_string(EM_AARCH64) + ", this one is " + std::to_string(EM_X86_64) + ")"));
  EXPECT_EQ(correr(instalado_), 1);
}

// Takes away this thread's power to write where file permissions forbid it, so the test means the same as
// root (capabilities are per thread on Linux).
void sin_anular_permisos_en_este_hilo() {
  // The pid 0 means the calling thread. Version 3 of the interface spreads the capabilities over
  // two blocks of 32 bits, hence the array of two.
  __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct datos[2] = {};
  ASSERT_EQ(syscall(SYS_capget, &cabecera, datos), 0);
  // The two capabilities are bits 1 and 3, both in the first block, so the mask removes 0xa. Only
  // the effective set changes. For an ordinary user the bits are already clear and nothing
  // happens.
  datos[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
  ASSERT_EQ(syscall(SYS_capset, &cabecera, datos), 0);
}

TEST_F(Actualizacion, UnaCarpetaDeSoloLecturaFallaYElProgramaSigue) {
  // Without write permission on the folder no file can be created or renamed in it, even though
  // the program file itself stays writable by its owner.
  fs::permissions(instalado_.parent_path(), fs::perms(0555));
  Hecho resultado;
  // The power is given up in a thread of its own, so the loss ends with it and the rest of the
  // tests keep theirs. A failed ASSERT leaves only the lambda; the join and the restored
  // permissions below are still reached.
  std::thread([&] {
    sin_anular_permisos_en_este_hilo();
    Actualizador a(ajustes(plantilla("arriba")), descargador_, instalador_);
    ASSERT_TRUE(a.comprobar().value());
    resultado = a.descargar_e_instalar({});
  }).join();
  fs::permissions(instalado_.parent_path(), fs::perms(0755));
  EXPECT_EQ(resultado, std::unexpected(std::string(linux_gtk::copia_del_sistema_texto)));
  EXPECT_EQ(correr(instalado_), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(instalado_.parent_path()), fs::directory_iterator()), 1);
}

// A copy where the Debian package puts it: the check still reports, installing is refused and writes nothing.
TEST_F(Actualizacion, UnaCopiaDelGestorDePaquetesLaActualizaElSistema) {
  // A folder of the test plays the part of the root of the file system, so the program lies in its
  // usr/bin without touching the real one. The installer is given both paths.
  const fs::path raiz = instalado_.parent_path() / "raiz", empaquetado = raiz / "usr" / "bin" / "brevantix";
  fs::create_directories(empaquetado.parent_path());
  fs::copy_file("/bin/false", empaquetado);
  fs::permissions(empaquetado, fs::perms(0755));
  linux_gtk::InstaladorLinux instalador(empaquetado, raiz);
  const Remitente pagina{"main", "https://127.0.0.1"};
  dobles::ShellDoble shell;
  ReinicioContado reinicio;
  Actualizador a(ajustes(plantilla("arriba")), descargador_, instalador);
  Tareas tareas(1, 1);
  ComandosDeActualizacion comandos(a, reinicio, shell, tareas);
  const auto comprobada = llamar(comandos, "updater.check", pagina);
  ASSERT_TRUE(comprobada) << comprobada.error();
  EXPECT_EQ((*comprobada)["version"], "0.7.0");
  ASSERT_EQ(llamar(comandos, "updater.download", pagina), Respuesta(JsonOrdenado(nullptr)));
  // Both ways of installing must give this same refusal, even though the download just before it
  // succeeded with a valid signature.
  const Respuesta rechazo = std::unexpected(std::string(linux_gtk::copia_del_sistema_texto));
  EXPECT_EQ(llamar(comandos, "updater.install", pagina), rechazo);
  EXPECT_EQ(llamar(comandos, "updater.downloadAndInstall", pagina), rechazo);
  EXPECT_EQ(correr(empaquetado), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(empaquetado.parent_path()), fs::directory_iterator()), 1);
}

TEST(CopiaDelSistema, DondeLaPoneElGestorDePaquetes) {
  dobles::CarpetasDoble carpeta;
  const fs::path& raiz = carpeta.raiz;
  struct Caso {
    fs::path ejecutable;
    bool del_sistema;
  };
  // usr/local lies under usr but is not the package manager's, so it must come out false. usrx
  // shows that whole path components have to be compared: a plain text prefix would accept it.
  const std::vector<Caso> casos = {
      {raiz / "usr" / "bin" / "brevantix", true},
      {raiz / "usr" / "lib" / "brevantix" / "brevantix", true},
      {raiz / "usr" / "local" / "bin" / "brevantix", false},
      {raiz / "usrx" / "bin" / "brevantix", false},  // a folder whose name only begins with usr
      {raiz / "opt" / "brevantix", false},
  };
  for (const auto& c : casos) {
    // Only the folders are created, never the executables, so the answer has to come from where
    // the path lies and not from the file.
    fs::create_directories(c.ejecutable.parent_path());
    EXPECT_EQ(linux_gtk::copia_del_sistema(c.ejecutable, raiz), c.del_sistema) << c.ejecutable;
  }
  // Without a second argument the path is judged against the real root.
  EXPECT_TRUE(linux_gtk::copia_del_sistema("/usr/bin/brevantix"));
}

}  // namespace
}  // namespace brevantix
