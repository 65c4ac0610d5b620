# The system and the engine of this build, chosen here and nowhere else. Every other CMake file reads what
# this one sets:
#   BREVANTIX_SISTEMA               linux | windows; src/main/cableado_<system>.cpp wires its services
#   BREVANTIX_MOTOR                 gtk | webview2, the shell's engine
#   BREVANTIX_CARPETAS_DEL_SISTEMA  the folders of src/plataforma that build both, in build order; they gather
#                                   the real services in the target brevantix_sistema
#   brevantix_ejecutable_del_sistema(ejecutable)   what the system adds to the program's executable
# and it finds (or, cross-building, sets up) the system's libraries under the names the core links.
if(WIN32)
  # Cross-built with cmake/mingw-w64.cmake (the windows preset).
  set(BREVANTIX_SISTEMA windows)
  set(BREVANTIX_MOTOR webview2)
  set(BREVANTIX_CARPETAS_DEL_SISTEMA windows webview2)
  include("${CMAKE_CURRENT_LIST_DIR}/bibliotecas_windows.cmake")
  # The executable's version record, icon and manifest, and the installer's identity.
  include("${CMAKE_CURRENT_LIST_DIR}/recursos_windows.cmake")

  function(brevantix_ejecutable_del_sistema ejecutable)
    set_target_properties(${ejecutable} PROPERTIES WIN32_EXECUTABLE TRUE)
    # The WebView2 loader is looked for beside the program only.
    add_custom_command(TARGET ${ejecutable} POST_BUILD
                       COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${BREVANTIX_WEBVIEW2_LOADER}" "$<TARGET_FILE_DIR:${ejecutable}>"
                       VERBATIM)
    # Its version record, icon and manifest, and `instalador` makes its setup program (scripts/package)
    # beside the build.
    brevantix_recursos_windows(${ejecutable})
    brevantix_instalador_windows(instalador ${ejecutable} "${CMAKE_BINARY_DIR}/brevantix-setup-${PROJECT_VERSION}.exe")
  endfunction()
else()
  set(BREVANTIX_SISTEMA linux)
  set(BREVANTIX_MOTOR gtk)
  # linux/ first: it makes the two libraries posix/ and gtk/ add their parts to.
  set(BREVANTIX_CARPETAS_DEL_SISTEMA linux posix gtk)
  find_package(PkgConfig REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  pkg_check_modules(GCRYPT REQUIRED IMPORTED_TARGET libgcrypt)
  pkg_check_modules(GPG_ERROR REQUIRED IMPORTED_TARGET gpg-error)
  pkg_check_modules(ZLIB_PC REQUIRED IMPORTED_TARGET zlib)

  function(brevantix_ejecutable_del_sistema ejecutable)
    # Helper programs are found beside the executable, so they are built into the same directory.
    get_target_property(carpeta ${ejecutable} RUNTIME_OUTPUT_DIRECTORY)
    set_target_properties(brevantix-equipo PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${carpeta}")
    add_dependencies(${ejecutable} brevantix-equipo)
  endfunction()
endif()
