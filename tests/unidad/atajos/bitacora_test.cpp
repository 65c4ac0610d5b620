#include <gtest/gtest.h>

#include "atajos/bitacora.hpp"
#include "dobles/carpetas_doble.hpp"
#include "plataforma/comun/archivos.hpp"

namespace brevantix {
namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

TEST(Bitacora, LineaConDiaYHoraUtc) {
  const system_clock::time_point dia_20000_ultimo_segundo{seconds(20000LL * 86400 + 86399)};
  EXPECT_EQ(linea_de_bitacora(dia_20000_ultimo_segundo, "a"), "[día 20000 23:59:59] a\n");
  EXPECT_EQ(linea_de_bitacora(dia_20000_ultimo_segundo + seconds(1), "b"), "[día 20001 00:00:00] b\n");
  EXPECT_EQ(linea_de_bitacora(system_clock::time_point{seconds(14 * 3600 + 3 * 60 + 7)} + std::chrono::milliseconds(999), "x"),
            "[día 0 14:03:07] x\n");
  EXPECT_EQ(linea_de_bitacora(system_clock::time_point{seconds(-5)}, "antes"), "[día 0 00:00:00] antes\n");
}

TEST(Bitacora, LosControlesSeEscribenEscapadosYLoDemasComoEs) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"\x1b[31mrojo\x1b[0m", "\\u001b[31mrojo\\u001b[0m"},
      {std::string("\0\x01\x08\x0c\x1f\x7f", 6), "\\u0000\\u0001\\b\\f\\u001f\\u007f"},
      // C1 controls as UTF-8 (U+0085 next line, U+009B CSI) and as lone bytes.
      {"x\u0085y\u009b1m", "x\\u0085y\\u009b1m"},
      {"\x9b" "1m \x85", "\\x9b1m \\x85"},
      // Everything else as itself: text of any script, a backslash, quotes, bytes that are not UTF-8.
      {"ñandú 報告 😀 \\ \" ' \u00a0", "ñandú 報告 😀 \\ \" ' \u00a0"},
      {"\xff\xc3(\xe2\xa2", "\xff\xc3(\xe2\xa2"},
      {"\xe2\x82", "\xe2\\x82"},  // a cut sequence: its C1-range byte is escaped
      {"\u2028", "\u2028"},
  };
  for (const auto& [mensaje, escrito] : casos) EXPECT_EQ(sin_controles(mensaje), escrito) << mensaje;
}

TEST(Bitacora, CreaLaCarpetaAnexaYReflejaEnLaSalida) {
  dobles::CarpetasDoble carpetas;
  std::string espejo;
  Bitacora b(carpetas, [] { return system_clock::time_point{seconds(86400 + 61)}; },
             [&](std::string_view l) { espejo += l; });
  const auto archivo = *carpetas.carpeta_local / "com.quorvant.brevantix" / "logs" / "atajos.log";
  b.anotar("uno");
  b.anotar("dos\ntres");
  EXPECT_EQ(leer_archivo(archivo), "[día 1 00:01:01] uno\n[día 1 00:01:01] dos\\ntres\n");
  EXPECT_EQ(espejo, "[atajos] uno\n[atajos] dos\\ntres\n");

  std::filesystem::remove_all(archivo.parent_path());
  b.anotar("otra vez");
  EXPECT_EQ(leer_archivo(archivo), "[día 1 00:01:01] otra vez\n");

  // A log that cannot be opened still reaches the standard output.
  std::filesystem::remove(archivo);
  std::filesystem::create_directory(archivo);
  b.anotar("sin archivo");
  EXPECT_TRUE(espejo.ends_with("[atajos] sin archivo\n"));

  // Without a logs directory nothing is written anywhere.
  carpetas.carpeta_local.reset();
  b.anotar("nada");
  EXPECT_FALSE(espejo.ends_with("[atajos] nada\n"));
}

}  // namespace
}  // namespace brevantix
