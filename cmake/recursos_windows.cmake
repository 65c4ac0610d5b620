# The Windows executable's resources (version record, icon, manifest), made from the program's own identity
# so no text or number is written twice: config/identidad.hpp gives the names, the project its version and
# empaquetado/copyright the legal notice. Also what the installer script reads (brevantix_identidad_nsis).
# Included at the top level of a Windows build: the resource compiler is enabled here.
enable_language(RC)

set(_brevantix_identidad "${PROJECT_SOURCE_DIR}/config/identidad.hpp")
set(_brevantix_derechos "${PROJECT_SOURCE_DIR}/empaquetado/copyright")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_brevantix_identidad}" "${_brevantix_derechos}")

file(READ "${_brevantix_identidad}" _texto)
foreach(par IN ITEMS "PRODUCTO:producto" "PROGRAMA:programa" "ID:identificador" "EMPRESA:autores"
                     "DESCRIPCION:descripcion" "VERSION:version")
  string(REPLACE ":" ";" par "${par}")
  list(GET par 0 variable)
  list(GET par 1 nombre)
  if(NOT _texto MATCHES "std::string_view ${nombre} = \"([^\"]*)\";")
    message(FATAL_ERROR "config/identidad.hpp: no '${nombre}' text for the Windows resources")
  endif()
  set(BREVANTIX_${variable} "${CMAKE_MATCH_1}")
endforeach()
if(NOT BREVANTIX_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "config/identidad.hpp says version ${BREVANTIX_VERSION}, the project ${PROJECT_VERSION}")
endif()
file(STRINGS "${_brevantix_derechos}" _derechos REGEX "^Copyright: " LIMIT_COUNT 1)
if(NOT _derechos MATCHES "^Copyright: (.+)$")
  message(FATAL_ERROR "empaquetado/copyright: no Copyright line for the Windows resources")
endif()
set(BREVANTIX_DERECHOS "© ${CMAKE_MATCH_1}")
# Windows versions have four parts.
set(BREVANTIX_VERSION_PE "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(BREVANTIX_VERSION_COMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
string(REPLACE "&" "&amp;" BREVANTIX_DESCRIPCION_XML "${BREVANTIX_DESCRIPCION}")
set(BREVANTIX_ICONO "${PROJECT_SOURCE_DIR}/config/icons/icon.ico")

set(_brevantix_windows "${CMAKE_BINARY_DIR}/empaquetado/windows")
set(BREVANTIX_MANIFIESTO "${_brevantix_windows}/brevantix.manifest")
configure_file("${PROJECT_SOURCE_DIR}/empaquetado/windows/brevantix.manifest.in" "${BREVANTIX_MANIFIESTO}" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/empaquetado/windows/recursos.rc.in" "${_brevantix_windows}/recursos.rc" @ONLY)
# The installer's names and version, as NSIS defines.
configure_file("${PROJECT_SOURCE_DIR}/empaquetado/windows/identidad.nsh.in" "${_brevantix_windows}/identidad.nsh" @ONLY)
set(BREVANTIX_IDENTIDAD_NSIS "${_brevantix_windows}/identidad.nsh")

# Gives `objetivo` (an executable) the program's version record, icon and manifest, and marks it
# Terminal-Server aware: otherwise, on a Remote Desktop host, GetWindowsDirectoryW gives it a private
# per-user folder and the system applies its compatibility mappings to it.
function(brevantix_recursos_windows objetivo)
  target_link_options(${objetivo} PRIVATE "LINKER:--tsaware")
  target_sources(${objetivo} PRIVATE "${_brevantix_windows}/recursos.rc")
  # The resource compiler does not see the icon and manifest as dependencies of the .rc file.
  set_source_files_properties("${_brevantix_windows}/recursos.rc" TARGET_DIRECTORY ${objetivo} PROPERTIES
                              OBJECT_DEPENDS "${BREVANTIX_ICONO};${BREVANTIX_MANIFIESTO}")
endfunction()

# Makes `salida`, the setup program (empaquetado/windows/brevantix.nsi) that installs `ejecutable` (an
# executable target) with the WebView2 loader beside it, under the target `nombre`.
function(brevantix_instalador_windows nombre ejecutable salida)
  find_program(BREVANTIX_MAKENSIS makensis)
  if(NOT BREVANTIX_MAKENSIS)
    message(FATAL_ERROR "makensis is missing (run scripts/setup)")
  endif()
  set(guion "${PROJECT_SOURCE_DIR}/empaquetado/windows/brevantix.nsi")
  add_custom_command(OUTPUT "${salida}"
    COMMAND "${BREVANTIX_MAKENSIS}" -V2 -WX -NOCD "-DIDENTIDAD=${BREVANTIX_IDENTIDAD_NSIS}"
            "-DEJECUTABLE=$<TARGET_FILE:${ejecutable}>" "-DCARGADOR=${BREVANTIX_WEBVIEW2_LOADER}" "-DSALIDA=${salida}"
            "${guion}"
    DEPENDS ${ejecutable} "${guion}" "${BREVANTIX_IDENTIDAD_NSIS}" "${BREVANTIX_ICONO}" "${BREVANTIX_WEBVIEW2_LOADER}"
    COMMENT "Making the setup program ${salida}"
    VERBATIM)
  add_custom_target(${nombre} ALL DEPENDS "${salida}")
endfunction()
