// Draws the whole screen font, code page 437 from 0 to 255, as one PNG picture.
//
//   font_sheet FILE.png
#include <cstdio>
#include <string>

#include "platform/graphics/png_writer.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"

// Arguments are checked first: a lone --help prints the usage to stdout and returns 0, other bad
// input prints it to stderr and returns 2, and a failed write returns 1.
int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr,
                 "Usage: font_sheet FILE.png\nDraws the screen font's 256 codes, 16 a row.\n");
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
  }
  HeadlessHost host;
  Platform p(host);
  int driver = VGA, mode = VGAHi;
  p.InitGraph(driver, mode, "");
  p.SetBkColor(1);
  p.SetTextJustify(CenterText, CenterText);
  p.SetColor(15);
  p.OutTextXY(320, 14, "Code page 437 in our own 8 x 8 font, drawn at twice its size");
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    p.SetColor(7);
    // Braces make a two-character string here; parentheses would select the constructor taking a
    // count and a character.
    p.OutTextXY(80 + 32 * i, 36, std::string{'.', hex[i]});
    p.OutTextXY(40, 56 + 26 * i, std::string{hex[i], '.'});
  }
  p.SetTextStyle(DefaultFont, HorizDir, 2);
  p.SetColor(14);
  // The high hex digit picks the row and the low one the column: code 65 (0x41) is centred at x
  // 112, y 160.
  for (int code = 1; code < 256; ++code)
    p.OutTextXY(80 + 32 * (code % 16), 56 + 26 * (code / 16),
                std::string(1, static_cast<char>(code)));
  if (!WritePng(argv[1], host.Screen(), nullptr)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
