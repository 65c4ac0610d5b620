#include "tabla_mvps/token.hpp"

#include <algorithm>

namespace brevantix {
namespace {

bool caracter_de_token(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool token_valido(std::string_view token) {
  return token.size() >= 20 && token.size() <= 100 && std::ranges::all_of(token, caracter_de_token);
}

}  // namespace brevantix
