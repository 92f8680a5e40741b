#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fighter.h"
#include "output.h"

int main(int argc, char** argv) {
  if (TTF_Init() != 0) return 2;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--contact-sheet" && argc > 2) {
    ag::writeContactSheet(argv[2]);
    return 0;
  }
  if (mode == "--frame") {
    for (const auto& f : ag::roster())
      if (f.stem == argv[2]) {
        int a = 0;
        for (size_t i = 0; i < ag::actions().size(); ++i)
          if (ag::actions()[i].name == std::string(argv[3])) a = static_cast<int>(i);
        ag::Image img = ag::renderFrame(f, a, std::atoi(argv[4]));
        ag::Image big(img.width() * 4, img.height() * 4);
        big.fill(ag::hex(0xe0e4ea));
        big.drawScaled(img, 0, 0, 4);
        ag::savePng(big, argv[5]);
      }
    return 0;
  }
  for (const auto& f : ag::roster()) ag::writeFighterSheet(argv[1], f);
  return 0;
}
