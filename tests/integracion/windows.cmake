# The Windows integration tests, tests/integracion/<subsystem>/windows/: the Windows services against the real
# system (Wine here). The programs of their own below take their files by name; every other file is a test of
# the one program that links every Windows service.
set(windows_aparte
  actualizador/windows/descargador_windows_test.cpp actualizador/windows/instalador_windows_test.cpp
  actualizador/windows/registrador.cpp actualizador/windows/actualizando.cpp
  actualizador/windows/reinicio_windows_test.cpp actualizador/windows/reinicio_de_prueba.cpp
  atajos/windows/atajos_windows_test.cpp atajos/windows/http_windows_test.cpp
  instancia/windows/instancia_unica_windows_test.cpp maquina/windows/powershell_de_prueba.cpp
  shell/windows/cola_de_ui_win32_test.cpp shell/windows/shell_webview2_test.cpp)
file(GLOB fuentes_integracion_windows CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*/windows/*.cpp")
foreach(f IN LISTS windows_aparte)
  list(REMOVE_ITEM fuentes_integracion_windows "${CMAKE_CURRENT_LIST_DIR}/${f}")
endforeach()
add_executable(pruebas_integracion_windows ${fuentes_integracion_windows})
target_link_libraries(pruebas_integracion_windows PRIVATE brevantix_nucleo dobles_de_prueba GTest::gmock GTest::gtest_main)
# Every Windows test program shares one wineserver and one display: a test that opens real windows, reads
# the foreground or the monitors' work area (the window manager's), or holds global hotkeys takes the
# display ("escritorio") one at a time; the others run beside it.
set(en_el_escritorio "ventana_win32.VentanasRealesConSusEstilosTamanoMinimoYFoco:ventana_win32.LaVentanaCapturadaLlevaClaseDeNavegadorYNoSeQuedaMinimizada:monitores_windows.*")
gtest_discover_tests(pruebas_integracion_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "${en_el_escritorio}" PROPERTIES RESOURCE_LOCK escritorio)
gtest_discover_tests(pruebas_integracion_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "-${en_el_escritorio}")

# The folders, credential store, process and machine services, and the "powershell" the process
# tests put on the search path (its own folder, next to the test program).
target_link_libraries(pruebas_integracion_windows PRIVATE brevantix_servicios_windows)
add_executable(powershell_de_prueba ${CMAKE_CURRENT_LIST_DIR}/maquina/windows/powershell_de_prueba.cpp)
set_target_properties(powershell_de_prueba PROPERTIES OUTPUT_NAME powershell
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/powershell_de_prueba")
target_link_options(powershell_de_prueba PRIVATE -municode)
target_link_libraries(powershell_de_prueba PRIVATE shell32)
add_dependencies(pruebas_integracion_windows powershell_de_prueba)

# HTTP: the WinHTTP client and downloader against a loopback HTTPS server, a Linux program started beside the Wine one.
add_executable(pruebas_http_windows ${CMAKE_CURRENT_LIST_DIR}/atajos/windows/http_windows_test.cpp ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/descargador_windows_test.cpp)
target_link_libraries(pruebas_http_windows PRIVATE brevantix_http_windows dobles_de_prueba GTest::gtest_main)
add_test(NAME integracion.http_windows
         COMMAND "${PROJECT_SOURCE_DIR}/tests/apoyo/con_servidor_https" ${BREVANTIX_WINE} $<TARGET_FILE:pruebas_http_windows>)

# Global shortcuts: the key table and RegisterHotKey under the real system.
add_executable(pruebas_atajos_windows ${CMAKE_CURRENT_LIST_DIR}/atajos/windows/atajos_windows_test.cpp)
target_link_libraries(pruebas_atajos_windows PRIVATE brevantix_atajos_windows GTest::gtest_main)
target_include_directories(pruebas_atajos_windows PRIVATE "${PROJECT_SOURCE_DIR}/tests")
# Hotkeys are global and the presses are the display's input: those tests take the display; the key table
# does not.
gtest_discover_tests(pruebas_atajos_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "AtajosWindowsTest.*" PROPERTIES RESOURCE_LOCK escritorio)
gtest_discover_tests(pruebas_atajos_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "-AtajosWindowsTest.*")

# Single instance: the test program also plays the later copy.
add_executable(pruebas_instancia_windows ${CMAKE_CURRENT_LIST_DIR}/instancia/windows/instancia_unica_windows_test.cpp)
target_link_libraries(pruebas_instancia_windows PRIVATE brevantix_instancia_windows GTest::gtest)
target_include_directories(pruebas_instancia_windows PRIVATE "${PROJECT_SOURCE_DIR}/tests")
gtest_discover_tests(pruebas_instancia_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60)

# The page bridge against the WebView2 fakes of tests/dobles, and the shell's monitors.
target_link_libraries(pruebas_integracion_windows PRIVATE brevantix_puente_webview2 brevantix_shell_windows brevantix_ui_windows)

# The UI queue and the restart; the restart test starts a small program that restarts itself.
add_executable(pruebas_ui_windows ${CMAKE_CURRENT_LIST_DIR}/shell/windows/cola_de_ui_win32_test.cpp ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/reinicio_windows_test.cpp)
target_link_libraries(pruebas_ui_windows PRIVATE brevantix_ui_windows brevantix_servicios_windows GTest::gtest_main)
add_executable(reinicio_de_prueba ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/reinicio_de_prueba.cpp)
target_link_options(reinicio_de_prueba PRIVATE -municode)
target_link_libraries(reinicio_de_prueba PRIVATE brevantix_ui_windows)
set_target_properties(reinicio_de_prueba PROPERTIES RUNTIME_OUTPUT_DIRECTORY "$<TARGET_FILE_DIR:pruebas_ui_windows>")
add_dependencies(pruebas_ui_windows reinicio_de_prueba)
gtest_discover_tests(pruebas_ui_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60)

# The WebView2 shell over the fakes of tests/dobles, with real Win32 windows.
add_executable(pruebas_shell_webview2 ${CMAKE_CURRENT_LIST_DIR}/shell/windows/shell_webview2_test.cpp)
target_include_directories(pruebas_shell_webview2 PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(pruebas_shell_webview2 PRIVATE brevantix_shell_webview2 dobles_de_prueba GTest::gtest_main)
# Its windows take the foreground and it reads it back.
gtest_discover_tests(pruebas_shell_webview2 TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     PROPERTIES RESOURCE_LOCK escritorio)

# The program itself under Wine, which has no WebView2 runtime: a clear failure at start.
if(TARGET brevantix)
  add_test(NAME integracion.webview_brevantix_sin_runtime
           COMMAND "${CMAKE_CURRENT_LIST_DIR}/shell/windows/arranque_sin_runtime" ${BREVANTIX_WINE} $<TARGET_FILE:brevantix>)
endif()


# The setup program and the passive update under the real system (Wine here). The packaged program is a
# stand-in that records how it was started, so the installed copy can be started and checked here.
add_executable(registrador_de_prueba ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/registrador.cpp)
target_link_options(registrador_de_prueba PRIVATE -municode)
target_link_libraries(registrador_de_prueba PRIVATE nlohmann_json::nlohmann_json shell32)
brevantix_recursos_windows(registrador_de_prueba)

set(instalador_de_prueba "${CMAKE_CURRENT_BINARY_DIR}/brevantix-setup-prueba.exe")
brevantix_instalador_windows(instalador_de_prueba registrador_de_prueba "${instalador_de_prueba}")

add_executable(actualizando_de_prueba ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/actualizando.cpp)
target_link_options(actualizando_de_prueba PRIVATE -municode)
target_link_libraries(actualizando_de_prueba PRIVATE brevantix_instalador_windows brevantix_base_windows shell32)

# The version record is read back from the program itself once the build has one, else from the stand-in.
if(TARGET brevantix)
  set(con_recursos brevantix)
else()
  set(con_recursos registrador_de_prueba)
endif()

add_executable(pruebas_instalador_windows ${CMAKE_CURRENT_LIST_DIR}/actualizador/windows/instalador_windows_test.cpp)
target_link_libraries(pruebas_instalador_windows PRIVATE brevantix_instalador_windows brevantix_servicios_windows brevantix_nucleo version ole32 shell32 GTest::gtest_main)
target_compile_definitions(pruebas_instalador_windows PRIVATE
  BREVANTIX_INSTALADOR_DE_PRUEBA="${instalador_de_prueba}"
  BREVANTIX_REGISTRADOR="$<TARGET_FILE:registrador_de_prueba>"
  BREVANTIX_ACTUALIZANDO="$<TARGET_FILE:actualizando_de_prueba>"
  BREVANTIX_CON_RECURSOS="$<TARGET_FILE:${con_recursos}>")
add_dependencies(pruebas_instalador_windows instalador_de_prueba actualizando_de_prueba ${con_recursos})
# The setup's progress window and wizard take the foreground: the tests that run it hold the display, which
# also keeps to one installed copy per user at a time (one lock: gtest_discover_tests would split a list
# into more property names). The resource check opens no window.
gtest_discover_tests(pruebas_instalador_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "Instalador.*" PROPERTIES RESOURCE_LOCK escritorio TIMEOUT 180)
gtest_discover_tests(pruebas_instalador_windows TEST_PREFIX "integracion." DISCOVERY_TIMEOUT 60
                     TEST_FILTER "-Instalador.*" PROPERTIES TIMEOUT 180)

