# brevantix_literal_cpp(VAR value): `value` as the inside of a C++ string literal, with backslashes (a
# Windows path) and quotes escaped.
function(brevantix_literal_cpp variable valor)
  string(REPLACE "\\" "\\\\" literal "${valor}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  set(${variable} "${literal}" PARENT_SCOPE)
endfunction()
