// The application starts with the environment's locale, then takes numbers back to "C": "%f",
// "%.8g" and the XML numbers need the decimal point.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/mfc/mfc.h"

namespace {

std::string g_environmentLocale;

TEST(Locale, NumbersUseTheDecimalPointAfterStart) {
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // The rest of the environment's locale is kept (Qt took it at start).
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), g_environmentLocale);
  char text[32];
  std::snprintf(text, sizeof text, "%.8g", 1.5);
  EXPECT_STREQ(text, "1.5");
  std::snprintf(text, sizeof text, "%f", 0.25);
  EXPECT_STREQ(text, "0.250000");
}

}  // namespace

int main(int argc, char** argv) {
  // A comma-decimal locale where one is installed, else the UTF-8 C locale.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      g_environmentLocale = name;
      break;
    }
  }
  std::setlocale(LC_ALL, "C");
  setenv("LC_ALL", g_environmentLocale.c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  mfc::StartApplication(argc, argv);
  return RUN_ALL_TESTS();
}
