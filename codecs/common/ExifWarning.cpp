/*
 * Expands the message by hand into one string, then passes the finished line to stderr in a single
 * call.
 */
#include "codecs/common/ExifWarning.h"

#include <cstdio>
#include <string>

void ExifWarning(const char* message, int32_t first, int32_t second) {
  const int32_t values[2] = {first, second};
  int used = 0;
  std::string line = "Nonfatal Error : ";
  for (const char* p = message; *p != '\0'; ++p) {
    const bool decimal = p[0] == '%' && p[1] == 'd';
    const bool hex = p[0] == '%' && p[1] == '0' && p[2] == '4' && p[3] == 'x';
    // A third placeholder, or a percent sign starting neither form, is copied literally.
    if ((!decimal && !hex) || used == 2) {
      line.push_back(*p);
      continue;
    }
    char number[16];
    if (decimal) {
      std::snprintf(number, sizeof(number), "%d", static_cast<int>(values[used]));
      // Skips all but the placeholder's last character, which the loop's increment passes.
      p += 1;
    } else {
      std::snprintf(number, sizeof(number), "%04x", static_cast<unsigned>(values[used]));
      p += 3;
    }
    ++used;
    line += number;
  }
  line.push_back('\n');
  std::fputs(line.c_str(), stderr);
}
