# The WebView2 SDK that scripts/setup restores into build/webview2/ (version in cmake/webview2_version.txt):
# its headers as brevantix::webview2 and the x64 loader as BREVANTIX_WEBVIEW2_LOADER.
file(READ "${PROJECT_SOURCE_DIR}/cmake/webview2_version.txt" version_webview2)
string(STRIP "${version_webview2}" version_webview2)
set(nativo_webview2 "${PROJECT_SOURCE_DIR}/build/webview2/paquetes/microsoft.web.webview2/${version_webview2}/build/native")
# Outside the MinGW sysroot, so not rerooted; found again at every configure, since the version may change.
unset(BREVANTIX_WEBVIEW2_INCLUDE CACHE)
unset(BREVANTIX_WEBVIEW2_LOADER CACHE)
find_path(BREVANTIX_WEBVIEW2_INCLUDE NAMES WebView2.h WebView2EnvironmentOptions.h PATHS "${nativo_webview2}/include"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_file(BREVANTIX_WEBVIEW2_LOADER WebView2Loader.dll PATHS "${nativo_webview2}/x64" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT BREVANTIX_WEBVIEW2_INCLUDE OR NOT BREVANTIX_WEBVIEW2_LOADER OR NOT EXISTS "${BREVANTIX_WEBVIEW2_INCLUDE}/WebView2EnvironmentOptions.h")
  message(FATAL_ERROR "The WebView2 SDK ${version_webview2} is missing from ${nativo_webview2} (run scripts/setup)")
endif()

# The header includes "EventToken.h", which MinGW-w64 ships in lower case; a one-line forwarder stands in.
set(compat_webview2 "${CMAKE_BINARY_DIR}/webview2-compat")
file(WRITE "${compat_webview2}/EventToken.h" "#include <eventtoken.h>\n")

add_library(brevantix_webview2 INTERFACE)
add_library(brevantix::webview2 ALIAS brevantix_webview2)
# SYSTEM: the header's MSVC pragmas are not ours to warn about.
target_include_directories(brevantix_webview2 SYSTEM INTERFACE "${compat_webview2}" "${BREVANTIX_WEBVIEW2_INCLUDE}")
target_link_libraries(brevantix_webview2 INTERFACE ole32)
