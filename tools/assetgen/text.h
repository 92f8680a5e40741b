// Text drawn with SDL_ttf from the Debian font packages.
#pragma once

#include <mutex>
#include <string>

#include "canvas.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace ag {

namespace fonts {
// Hand-lettered (fonts-humor-sans), and the DejaVu faces (fonts-dejavu-core).
extern const char* const kHand;
extern const char* const kSans;
extern const char* const kSansBold;
extern const char* const kSerifBold;
extern const char* const kSansCondensedBold;
}  // namespace fonts

// Fails with a clear message when a font file is missing.
void requireFont(const char* path);

// Renders one line of text: glyph colour, optional outline of the given width
// in pixels. The picture is just large enough for the text and its outline.
Image renderText(const char* font, int size, const std::string& text, Rgba colour, int outline = 0,
                 Rgba outlineColour = {0, 0, 0, 1});

// Text with a vertical gradient, a dark outline and a soft drop shadow: the
// look of the titles and buttons.
Image renderTitle(const char* font, int size, const std::string& text, Rgba top, Rgba bottom, int outline,
                  Rgba outlineColour, int shadow = 0);

// Draws the text centred at (cx, cy) in pixels.
void drawCentred(Image& img, const Image& text, double cx, double cy);

// Fits the font size so that the text is at most maxW wide and maxH tall.
int fitSize(const char* font, const std::string& text, int maxW, int maxH, int outline = 0);

// The font cache is shared: SDL_ttf is used from one thread at a time, under this lock.
TTF_Font* openFont(const char* path, int size);
// Closes every font openFont handed out (before TTF_Quit).
void closeFonts();
std::recursive_mutex& ttfMutex();

}  // namespace ag
