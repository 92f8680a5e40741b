// Bitmap fonts (".fnt" text files and their page pictures), as bitmap-font labels draw them.
//
// Keys read (one tag and key=value pairs a line):
//   common  lineHeight base scaleW scaleH pages   (each page picture is scaleW x scaleH)
//   page    id file             (file relative to the .fnt's folder)
//   chars   count               (optional; the number of char lines that follow)
//   char    id x y width height xoffset yoffset xadvance page
//   kerning first second amount (optional)
// Other tags (info, kernings) and keys (chnl, packed ...) are ignored.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

// A parsed bitmap font; shared by every label of that file.
struct BMFont {
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
    };
    int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    std::vector<std::string> pageFiles;  // relative to the asset root
    std::vector<Texture2D*> pages;       // null where a page picture failed
    std::map<uint32_t, Glyph> glyphs;
    std::map<uint64_t, int> kerning;  // (first << 32 | second) -> amount
    ~BMFont();
    const Glyph* glyph(uint32_t id) const;
    int kerningAmount(uint32_t first, uint32_t second) const;
};

// Parses the text of a ".fnt" file; false with a reason ("line 7: char 65 lies outside
// its 256 x 256 page") on any fault.
bool parseBMFont(std::string_view text, BMFont& font, std::string& error);

}  // namespace engine
