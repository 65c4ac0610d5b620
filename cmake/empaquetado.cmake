# The Debian package: where an installed copy puts each file, and CPack's DEB generator (scripts/package
# builds the package from a release build; `cpack` in any Linux build makes one of that build).
#   /usr/bin/brevantix                      the program
#   /usr/lib/brevantix/brevantix-equipo     its hardware helper, found from the program's own path
#   /usr/share/icons/hicolor/*/apps/        the icon, named after the application id
#   /usr/share/applications/, /usr/share/metainfo/   the menu entry and the AppStream metadata
if(NOT BREVANTIX_SISTEMA STREQUAL "linux" OR NOT TARGET brevantix OR NOT TARGET brevantix-equipo)
  return()
endif()

set(brevantix_id "com.quorvant.brevantix")
set(empaquetado "${PROJECT_SOURCE_DIR}/empaquetado")

install(TARGETS brevantix RUNTIME DESTINATION bin)
install(TARGETS brevantix-equipo RUNTIME DESTINATION lib/brevantix)

# config/icons has 32, 128 and 256 pixels (the double-density 128); nothing larger to make a 512 from.
foreach(icono IN ITEMS "32x32:32x32.png" "128x128:128x128.png" "256x256:128x128@2x.png")
  string(REPLACE ":" ";" icono "${icono}")
  list(GET icono 0 tamano)
  list(GET icono 1 archivo)
  install(FILES "${PROJECT_SOURCE_DIR}/config/icons/${archivo}" DESTINATION "share/icons/hicolor/${tamano}/apps"
          RENAME "${brevantix_id}.png")
endforeach()

install(FILES "${empaquetado}/${brevantix_id}.desktop" DESTINATION share/applications)
install(FILES "${empaquetado}/${brevantix_id}.metainfo.xml" DESTINATION share/metainfo)

# Debian wants the changelog and the manual page compressed at the highest level, without a time stamp.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/empaquetado")
foreach(archivo IN ITEMS changelog brevantix.1)
  execute_process(COMMAND gzip -9nc "${empaquetado}/${archivo}" OUTPUT_FILE "${CMAKE_BINARY_DIR}/empaquetado/${archivo}.gz"
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${empaquetado}/${archivo}")
endforeach()
install(FILES "${empaquetado}/copyright" "${CMAKE_BINARY_DIR}/empaquetado/changelog.gz" DESTINATION share/doc/brevantix)
install(FILES "${CMAKE_BINARY_DIR}/empaquetado/brevantix.1.gz" DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevantix)
set(CPACK_PACKAGE_VENDOR Quorvant)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quorvant's panel for TikTok Live")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvant <escritorio@brevantix.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The same homepage as the AppStream metadata.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://panel.brevantix.app/")
# CPack puts the summary above it as the first line, and indents each line.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Brevantix shows the Brevantix panel for TikTok Live streamers in a desktop"
  "window and gives it what a web page cannot do by itself: keyboard shortcuts"
  "that fire on-stream effects while the panel is hidden, a vertical output"
  "window for capture, the MVP table and live view windows, a saved sign-in in"
  "the system's credential store and reports saved into Downloads.")
# The libraries the program and its helper link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The end-to-end test that installs this build's package needs to find its CPack configuration.
if(TARGET pruebas_e2e)
  target_compile_definitions(pruebas_e2e PRIVATE BREVANTIX_CONFIGURACION_CPACK="${CMAKE_BINARY_DIR}/CPackConfig.cmake")
endif()
