#pragma once
// Full case mapping, the same in every language: one character may become several (ß → SS, İ → i̇) and
// no mapping depends on the characters around it (Σ always lowers to σ).

#include <string>
#include <string_view>

namespace brevantix::unicode {

// UTF-8 in and out; ill-formed input reads as U+FFFD.
std::string a_minusculas(std::string_view texto);
std::string a_mayusculas(std::string_view texto);

}  // namespace brevantix::unicode
