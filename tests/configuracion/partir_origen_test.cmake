# The trusted-origin build settings as the configure step reads them: each valid one in the canonical form
# its pages will report, with the port it compiles in; each invalid one refused with its reason. Run with
# cmake -DBREVANTIX_ORIGEN_CANONICO=<the configure step's reader> -P; every case runs in a child cmake so
# that a refusal (a fatal error) can be observed.
if(DEFINED caso)
  include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/partir_origen.cmake")
  brevantix_partir_origen(P BREVANTIX_ORIGEN_PANEL "${caso}")
  message("${P_ORIGEN} ${P_HOST} ${P_PUERTO} ${P_LOCAL}")
  return()
endif()

if(NOT EXISTS "${BREVANTIX_ORIGEN_CANONICO}")
  message(FATAL_ERROR "no origin reader at '${BREVANTIX_ORIGEN_CANONICO}'")
endif()

function(leer origen)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DBREVANTIX_ORIGEN_CANONICO=${BREVANTIX_ORIGEN_CANONICO}"
                          "-Dcaso=${origen}" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
                  RESULT_VARIABLE estado ERROR_VARIABLE salida OUTPUT_QUIET)
  # CMake wraps a long message: compare words.
  string(REGEX REPLACE "[ \t\n]+" " " salida "${salida}")
  string(STRIP "${salida}" salida)
  set(estado "${estado}" PARENT_SCOPE)
  set(salida "${salida}" PARENT_SCOPE)
endfunction()

# Origin, then what it becomes: canonical origin, host, port, loopback.
function(aceptado origen esperado)
  leer("${origen}")
  if(NOT estado EQUAL 0 OR NOT salida STREQUAL esperado)
    message(SEND_ERROR "${origen}: got '${salida}' (status ${estado}), expected '${esperado}'")
  endif()
endfunction()

# Origin, then the reason the message gives after the setting's rule.
function(rechazado origen razon)
  leer("${origen}")
  set(esperado "BREVANTIX_ORIGEN_PANEL must be an https origin (https://host or https://host:port): '${origen}' ${razon}")
  string(FIND "${salida}" "${esperado}" en)
  if(estado EQUAL 0 OR en EQUAL -1)
    message(SEND_ERROR "${origen}: got '${salida}' (status ${estado}), expected a refusal saying\n${esperado}")
  endif()
endfunction()

aceptado("https://panel.example" "https://panel.example panel.example 443 OFF")
aceptado("https://Panel.Example:8443" "https://panel.example:8443 panel.example 8443 OFF")
aceptado("https://ejemplo.com:443/" "https://ejemplo.com ejemplo.com 443 OFF")
aceptado("https://panel.example:0443" "https://panel.example panel.example 443 OFF")
aceptado("https://panel.example:" "https://panel.example panel.example 443 OFF")
aceptado("https://bücher.example" "https://xn--bcher-kva.example xn--bcher-kva.example 443 OFF")
aceptado("https://127.example" "https://127.example 127.example 443 OFF")
aceptado("https://127.1" "https://127.0.0.1 127.0.0.1 443 ON")
aceptado("https://0x7f.0.0.1:08080" "https://127.0.0.1:8080 127.0.0.1 8080 ON")
aceptado("HTTPS://LOCALHOST:443" "https://localhost localhost 443 ON")
aceptado("https://localhost:000000000000000000001" "https://localhost:1 localhost 1 ON")
aceptado("https://[0:0::1]:65535" "https://[::1]:65535 [::1] 65535 ON")

rechazado("http://panel.example" "is not https")
rechazado("wss://panel.example" "is not https")
rechazado("https://panel.example/ruta" "has more than an origin (a user, path, query or fragment)")
rechazado("https://panel.example?" "has more than an origin (a user, path, query or fragment)")
rechazado("https://panel.example/#" "has more than an origin (a user, path, query or fragment)")
rechazado("https://ana@panel.example" "has more than an origin (a user, path, query or fragment)")
rechazado("https://panel.example:0" "has port 0")
rechazado("https://panel.example:65536" "is not a URL")
rechazado("https://panel.example:99999999999999999999" "is not a URL")
rechazado("panel.example" "is not a URL")
rechazado("" "is not a URL")

# Settings become C++ string literals: a Windows path with backslashes and a quote survive as written.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/literal_cpp.cmake")
brevantix_literal_cpp(literal [[C:\Users\Ana "dev"\cert.pem]])
if(NOT literal STREQUAL [[C:\\Users\\Ana \"dev\"\\cert.pem]])
  message(SEND_ERROR "C++ literal of a Windows path: got '${literal}'")
endif()
