#include "plataforma/gtk/puente_webkit.hpp"

#include <atomic>

#include "plataforma/gtk/guiones_del_puente.hpp"
#include "plataforma/shell/puente/guion_de_pagina.hpp"

namespace brevantix::linux_gtk {
namespace {

constexpr const char* marca_de_valor = "\x01" "v";
constexpr const char* marca_de_fallo = "\x01" "e";

// The reply object answers on the UI thread only, and only once.
class RespuestaRetenida {
 public:
  RespuestaRetenida(WebKitScriptMessageReply* r, std::shared_ptr<ColaDeUiGtk> cola)
      : respuesta_(webkit_script_message_reply_ref(r)), cola_(std::move(cola)) {}
  ~RespuestaRetenida() {
    if (!respuesta_) return;
    // Unanswered: releasing it makes WebKit answer undefined, which the page sees as a failure. That has to
    // happen on the UI thread; once the loop has ended the post is dropped and the reference with it.
    if (cola_->en_hilo_ui()) {
      webkit_script_message_reply_unref(respuesta_);
    } else {
      cola_->publicar([r = respuesta_] { webkit_script_message_reply_unref(r); });
    }
  }
  RespuestaRetenida(const RespuestaRetenida&) = delete;
  RespuestaRetenida& operator=(const RespuestaRetenida&) = delete;

  void contestar(const Respuesta& r) {
    if (!respuesta_) return;
    // Every reply travels as a failure's text: U+0001, then "v" and the JSON reply or "e" and the failure
    // text. A reply value would have to live in WebKit's own shared JavaScriptCore context, which the API
    // does not give and which WebKit drops and makes anew when idle: a value of any other context
    // corrupts WebKit's heap under load. Text needs no context at all.
    const std::string texto = (r ? std::string(marca_de_valor) + a_texto_json(*r) : std::string(marca_de_fallo) + r.error());
    webkit_script_message_reply_return_error_message(respuesta_, texto.c_str());
    webkit_script_message_reply_unref(respuesta_);
    respuesta_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* respuesta_;
  std::shared_ptr<ColaDeUiGtk> cola_;
};

}  // namespace

void instalar_puente(WebKitUserContentManager* contenido) {
  WebKitUserScript* principal =
      webkit_user_script_new(guion_del_mundo_principal, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  WebKitUserScript* aislado = webkit_user_script_new_for_world(
      guion_del_mundo_aislado.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      mundo_del_puente, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenido, aislado);
  webkit_user_content_manager_add_script(contenido, principal);
  webkit_user_script_unref(aislado);
  webkit_user_script_unref(principal);
  webkit_user_content_manager_register_script_message_handler_with_reply(contenido, manejador_del_puente,
                                                                          mundo_del_puente);
}

namespace {

std::optional<PeticionDePagina> leer_texto(JSCValue* texto) {
  if (!texto || !jsc_value_is_string(texto)) return std::nullopt;
  char* crudo = jsc_value_to_string(texto);
  auto peticion = partir_peticion(crudo);
  g_free(crudo);
  return peticion;
}

struct Valor {
  JSCValue* v;
  explicit Valor(JSCValue* valor) : v(valor) {}
  ~Valor() {
    if (v) g_object_unref(v);
  }
  Valor(const Valor&) = delete;
  Valor& operator=(const Valor&) = delete;
};

std::optional<Adjunto> leer_adjunto(JSCValue* mensaje, guint i) {
  Valor clave(jsc_value_object_get_property_at_index(mensaje, i));
  Valor bytes(jsc_value_object_get_property_at_index(mensaje, i + 1));
  if (!clave.v || !jsc_value_is_string(clave.v) || !bytes.v || !jsc_value_is_string(bytes.v)) return std::nullopt;
  Adjunto a;
  char* texto = jsc_value_to_string(clave.v);
  a.clave = texto;
  g_free(texto);
  gsize largo = 0;
  GBytes* utf8 = jsc_value_to_string_as_bytes(bytes.v);
  const auto* datos = static_cast<const std::uint8_t*>(g_bytes_get_data(utf8, &largo));
  auto leidos = bytes_de_texto_binario(std::string_view(reinterpret_cast<const char*>(datos), largo));
  g_bytes_unref(utf8);
  if (!leidos) return std::nullopt;
  a.bytes = std::move(*leidos);
  return a;
}

}  // namespace

std::optional<PeticionDePagina> leer_peticion(JSCValue* mensaje) {
  if (!mensaje) return std::nullopt;
  if (jsc_value_is_string(mensaje)) return leer_texto(mensaje);
  // [text, key, Uint8Array, key, Uint8Array, ...]
  if (!jsc_value_is_array(mensaje)) return std::nullopt;
  Valor largo(jsc_value_object_get_property(mensaje, "length"));
  const gint32 n = largo.v && jsc_value_is_number(largo.v) ? jsc_value_to_int32(largo.v) : 0;
  if (n < 1 || n % 2 != 1) return std::nullopt;
  Valor texto(jsc_value_object_get_property_at_index(mensaje, 0));
  auto peticion = leer_texto(texto.v);
  if (!peticion) return std::nullopt;
  for (gint32 i = 1; i < n; i += 2) {
    auto adjunto = leer_adjunto(mensaje, static_cast<guint>(i));
    if (!adjunto) return std::nullopt;
    peticion->adjuntos.push_back(std::move(*adjunto));
  }
  return peticion;
}

Responder responder_por(WebKitScriptMessageReply* respuesta, std::shared_ptr<ColaDeUiGtk> cola) {
  auto retenida = std::make_shared<RespuestaRetenida>(respuesta, cola);
  auto usada = std::make_shared<std::atomic<bool>>(false);
  return [retenida, usada, cola](Respuesta r) {
    if (usada->exchange(true)) return;
    if (cola->en_hilo_ui()) {
      retenida->contestar(r);
      return;
    }
    cola->publicar([retenida, r = std::move(r)] { retenida->contestar(r); });
  };
}

}  // namespace brevantix::linux_gtk
