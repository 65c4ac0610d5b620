#pragma once
// The current time as text, for the demo server's pages and update metadata.

#include <ctime>
#include <string>

namespace brevantix::demo {

// `formato` as strftime takes it; UTC or the local time zone.
inline std::string hora_actual(const char* formato, bool utc) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (utc) {
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  char texto[64];
  std::strftime(texto, sizeof texto, formato, &tm);
  return texto;
}

}  // namespace brevantix::demo
