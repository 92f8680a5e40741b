// Writing files: pictures through SDL_image, text, property lists, and the
// encodings the particle files use (gzip, base64).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace ag {

// Creates the parent folders of a file below the root and returns root/rel.
std::string prepare(const std::string& root, const std::string& rel);
void savePng(const Image& img, const std::string& path);
// Opaque JPEG at a fixed quality, composited over the background colour.
void saveJpg(const Image& img, const std::string& path, int quality = 90, Rgba background = {0, 0, 0, 1});
void writeText(const std::string& path, const std::string& text);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> pngBytes(const Image& img);
std::vector<uint8_t> gzip(const std::vector<uint8_t>& data);
std::string base64(const std::vector<uint8_t>& data);

// A tiny XML property-list writer; keys keep the order they are added in.
class Plist {
public:
    Plist();
    void beginDict(const std::string& key);  // empty key at the root
    void endDict();
    void string(const std::string& key, const std::string& v);
    void integer(const std::string& key, long v);
    void real(const std::string& key, double v);
    void boolean(const std::string& key, bool v);
    std::string finish();

private:
    void indent();
    std::string out_;
    int depth_ = 0;
};

std::string fmtReal(double v);                     // shortest stable decimal text, e.g. "0.25"
std::string rectText(int x, int y, int w, int h);  // "{{x,y},{w,h}}"
std::string sizeText(int w, int h);                // "{w,h}"

// Fatal error: prints the message and exits with status 2.
[[noreturn]] void fail(const std::string& message);

}  // namespace ag
