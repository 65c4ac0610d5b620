# The trusted-origin build settings as the configure step reads them: each valid one with the port it
# compiles in, each invalid one refused. Run with cmake -P; every case runs in a child cmake so that a
# refusal (a fatal error) can be observed.
if(DEFINED caso)
  include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/partir_origen.cmake")
  brevantix_partir_origen(P "${caso}")
  message("${P_HOST} ${P_PUERTO} ${P_LOCAL}")
  return()
endif()

set(fallos 0)
function(comprobar origen esperado)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-Dcaso=${origen}" -P "${CMAKE_CURRENT_LIST_FILE}"
                  RESULT_VARIABLE estado ERROR_VARIABLE salida OUTPUT_QUIET)
  string(STRIP "${salida}" salida)
  if(esperado STREQUAL "rechazado")
    if(estado EQUAL 0)
      message(SEND_ERROR "${origen}: accepted as '${salida}', expected a refusal")
    endif()
  elseif(NOT estado EQUAL 0 OR NOT salida STREQUAL esperado)
    message(SEND_ERROR "${origen}: got '${salida}' (status ${estado}), expected '${esperado}'")
  endif()
endfunction()

comprobar("https://panel.example" "panel.example 443 OFF")
comprobar("https://Panel.Example:8443" "panel.example 8443 OFF")
comprobar("https://panel.example:0443" "panel.example 443 OFF")
comprobar("https://127.0.0.1:08080" "127.0.0.1 8080 ON")
comprobar("https://localhost:000000000000000000001" "localhost 1 ON")
comprobar("https://[::1]:65535" "[::1] 65535 ON")
comprobar("https://panel.example:0" "rechazado")
comprobar("https://panel.example:0000" "rechazado")
comprobar("https://panel.example:65536" "rechazado")
comprobar("https://panel.example:99999999999999999999" "rechazado")
comprobar("https://panel.example:" "rechazado")
comprobar("http://panel.example" "rechazado")
comprobar("https://panel.example/ruta" "rechazado")

# Settings become C++ string literals: a Windows path with backslashes and a quote survive as written.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/literal_cpp.cmake")
brevantix_literal_cpp(literal [[C:\Users\Ana "dev"\cert.pem]])
if(NOT literal STREQUAL [[C:\\Users\\Ana \"dev\"\\cert.pem]])
  message(SEND_ERROR "C++ literal of a Windows path: got '${literal}'")
endif()
