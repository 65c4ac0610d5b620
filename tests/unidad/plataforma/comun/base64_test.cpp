// Base64 as the update key and signatures carry it: only the canonical text is read.
#include <gtest/gtest.h>

#include "plataforma/comun/base64.hpp"

namespace brevantix {
namespace {

TEST(Base64, IdaYVueltaDeTodasLasLongitudes) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    const auto texto = a_base64(bytes);
    // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8,
    // and none give 0.
    ASSERT_EQ(texto.size(), (bytes.size() + 2) / 3 * 4);
    ASSERT_EQ(texto.find('\n'), std::string::npos);
    const auto vuelta = de_base64_estricto(texto);
    ASSERT_TRUE(vuelta) << texto;
    ASSERT_EQ(*vuelta, bytes);
    bytes.push_back(static_cast<char>(i * 37));
  }
  EXPECT_EQ(a_base64("Brevantix"), "QnJldmFudGl4");
}

TEST(Base64, SoloElTextoCanonico) {
  // QnJ= and QnK= differ from QnI= only in the two low bits that the padding leaves unused, so a
  // lax reader would also take them for "Br".
  for (const char* texto : {"QnJl dmFu", "QnJldmFudGl4\n", " QnJl", "QnI", "QnI==", "QnJ=", "QnK=", "Qn==", "Q===",
                            "QnJl!mFu", "QnJl-mFu", "QnJl_mFu", "QnI=QnI=", "====", "=QnJ"}) {
    EXPECT_FALSE(de_base64_estricto(texto)) << texto;
  }
  EXPECT_EQ(de_base64_estricto("QnI="), "Br");
  EXPECT_EQ(de_base64_estricto("Qg=="), "B");
  EXPECT_EQ(de_base64_estricto(""), "");
}

}  // namespace
}  // namespace brevantix
