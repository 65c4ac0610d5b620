# Reads a trusted-origin build setting as the program reads a page's origin: through its own URL parser
# (cmake/origen_canonico, built for this machine the first time it is needed), so that the origin a build
# trusts is the one its pages report ("https://127.1" and "https://127.0.0.1:443/" are both
# "https://127.0.0.1"). Sets <nombre>_ORIGEN (canonical), <nombre>_HOST, <nombre>_PUERTO (decimal) and
# <nombre>_LOCAL (a loopback host); a setting that is not an https origin stops the configure step.
set(BREVANTIX_FUENTES_DE_ORIGEN_CANONICO "${CMAKE_CURRENT_LIST_DIR}/origen_canonico")

# Builds the reader once per configure run (a no-op when it is up to date) and sets the global property
# BREVANTIX_ORIGEN_CANONICO to its path. A reader given in the variable of that name (the configure test)
# is used as it is.
function(brevantix_preparar_origen_canonico)
  get_property(listo GLOBAL PROPERTY BREVANTIX_ORIGEN_CANONICO SET)
  if(listo)
    return()
  endif()
  if(DEFINED BREVANTIX_ORIGEN_CANONICO)
    set_property(GLOBAL PROPERTY BREVANTIX_ORIGEN_CANONICO "${BREVANTIX_ORIGEN_CANONICO}")
    return()
  endif()
  set(carpeta "${CMAKE_BINARY_DIR}/herramientas/origen_canonico")
  # A build of its own for the build machine: none of this build's compiler, toolchain or flags.
  set(limpio "${CMAKE_COMMAND}" -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS --unset=LDFLAGS
             --unset=CMAKE_TOOLCHAIN_FILE --unset=CMAKE_BUILD_TYPE)
  execute_process(COMMAND ${limpio} "${CMAKE_COMMAND}" -S "${BREVANTIX_FUENTES_DE_ORIGEN_CANONICO}" -B "${carpeta}"
                          -G Ninja -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
  if(estado EQUAL 0)
    execute_process(COMMAND ${limpio} "${CMAKE_COMMAND}" --build "${carpeta}" -j 6
                    RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE salida)
  endif()
  if(NOT estado EQUAL 0)
    message(FATAL_ERROR "could not build the origin reader (cmake/origen_canonico) in ${carpeta}:\n${salida}")
  endif()
  set_property(GLOBAL PROPERTY BREVANTIX_ORIGEN_CANONICO "${carpeta}/origen_canonico")
endfunction()

# `ajuste` names the setting, for the message.
function(brevantix_partir_origen nombre ajuste valor)
  brevantix_preparar_origen_canonico()
  get_property(lector GLOBAL PROPERTY BREVANTIX_ORIGEN_CANONICO)
  execute_process(COMMAND "${lector}" "${valor}"
                  RESULT_VARIABLE estado OUTPUT_VARIABLE salida ERROR_VARIABLE error
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT estado EQUAL 0)
    message(FATAL_ERROR "${ajuste} must be an https origin (https://host or https://host:port): ${error}")
  endif()
  string(REPLACE "\n" ";" partes "${salida}")
  list(GET partes 0 origen)
  list(GET partes 1 host)
  list(GET partes 2 puerto)
  list(GET partes 3 local)
  set(${nombre}_ORIGEN "${origen}" PARENT_SCOPE)
  set(${nombre}_HOST "${host}" PARENT_SCOPE)
  set(${nombre}_PUERTO "${puerto}" PARENT_SCOPE)
  if(local)
    set(${nombre}_LOCAL ON PARENT_SCOPE)
  else()
    set(${nombre}_LOCAL OFF PARENT_SCOPE)
  endif()
endfunction()
