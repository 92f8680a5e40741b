/*
 * Turns pictures, text and bytes held in memory into files, and supplies the encodings that let
 * binary data sit inside text. A caller gets its path from prepare, which makes the folders, and
 * hands it to one of the save or write functions. pngBytes, gzip and base64 chain in that order to
 * turn a picture into text. Plist builds its document as one growing string, so calls must come in
 * document order, with an endDict for each beginDict before finish. Detected failures go through
 * fail, which ends the whole program, so there are no error codes to check.
 */
#include "output.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace ag {

void fail(const std::string& message) {
    std::cerr << "assetgen: " << message << "\n";
    std::exit(2);
}

std::string prepare(const std::string& root, const std::string& rel) {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::error_code ec;
    // Folders that already exist are not an error here; ec is set only when a folder could not be
    // made.
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) fail("cannot create folder " + p.parent_path().string() + ": " + ec.message());
    return p.string();
}

namespace {

// Frees the surface at the end of the scope. The surface only borrows its pixels from px, so px is
// declared before it and is destroyed after it.
struct SurfaceOwner {
    SDL_Surface* s = nullptr;
    ~SurfaceOwner() {
        if (s) SDL_FreeSurface(s);
    }
};

}  // namespace

void savePng(const Image& img, const std::string& path) {
    std::vector<uint8_t> px = img.toRgba8();
    SurfaceOwner so;
    so.s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), img.width(), img.height(), 32, img.width() * 4,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!so.s) fail("cannot make a surface for " + path + ": " + SDL_GetError());
    if (IMG_SavePNG(so.s, path.c_str()) != 0) fail("cannot write " + path + ": " + IMG_GetError());
}

std::vector<uint8_t> pngBytes(const Image& img) {
    std::vector<uint8_t> px = img.toRgba8();
    SurfaceOwner so;
    so.s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), img.width(), img.height(), 32, img.width() * 4,
                                              SDL_PIXELFORMAT_RGBA32);
    if (!so.s) fail(std::string("cannot make a surface: ") + SDL_GetError());
    // The memory stream below cannot grow, so the buffer is sized ahead: the raw RGBA bytes plus
    // 64 KiB. A 64x64 picture gets 16384 + 65536 = 81920 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(img.width()) * img.height() * 4 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 leaves the stream open, because its position is still needed: after the write it
    // equals the length of the PNG.
    if (IMG_SavePNG_RW(so.s, rw, 0) != 0) fail(std::string("cannot encode a PNG: ") + IMG_GetError());
    Sint64 n = SDL_RWtell(rw);
    SDL_RWclose(rw);
    out.resize(static_cast<size_t>(n));
    return out;
}

void saveJpg(const Image& img, const std::string& path, int quality, Rgba background) {
    // Three bytes a pixel with no row padding, which is why the pitch below is width * 3. JPEG has
    // no alpha, so the background is mixed in here.
    std::vector<uint8_t> px = img.toRgb8(background);
    SurfaceOwner so;
    so.s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), img.width(), img.height(), 24, img.width() * 3,
                                              SDL_PIXELFORMAT_RGB24);
    if (!so.s) fail("cannot make a surface for " + path + ": " + SDL_GetError());
    if (IMG_SaveJPG(so.s, path.c_str(), quality) != 0) fail("cannot write " + path + ": " + IMG_GetError());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here too, since writing to a stream that did not open leaves it in the
    // failed state.
    if (!out) fail("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps each "\n" as one byte on every platform, so the output is the same
    // everywhere.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail("cannot write " + path);
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    z_stream zs{};
    // 15 window bits + 16 asks for a gzip wrapper; zlib writes a zero time stamp.
    if (deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) fail("zlib init failed");
    // deflateBound gives the worst-case size for this stream, so the single Z_FINISH call below
    // can complete; any result but Z_STREAM_END counts as a failure.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 64);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END) fail("gzip failed");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits: 77, 97, 110 gives "TWFu".
// Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& d) {
    static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < d.size(); i += 3) {
        uint32_t v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += tbl[(v >> 6) & 63];
        out += tbl[v & 63];
    }
    // One byte left over gives two digits and "==", so 77 alone becomes "TQ=="; two left over give
    // three digits and "=", so 77, 97 becomes "TWE=".
    if (i + 1 == d.size()) {
        uint32_t v = d[i] << 16;
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == d.size()) {
        uint32_t v = (d[i] << 16) | (d[i + 1] << 8);
        out += tbl[(v >> 18) & 63];
        out += tbl[(v >> 12) & 63];
        out += tbl[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string fmtReal(double v) {
    // Values this small print as zero at six decimals; clearing them first stops -1e-9 from coming
    // out as "-0.000000".
    if (std::fabs(v) < 5e-7) v = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point ends the stripping of zeros, so 100 goes from "100.000000" to "100." and then
    // "100", keeping its own zeros.
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string rectText(int x, int y, int w, int h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buf;
}
std::string sizeText(int w, int h) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%d,%d}", w, h);
    return buf;
}

// Works one character at a time on the input, so the & of an entity just added is not escaped
// again. Quotes stay as they are, because the text goes between tags, not into attributes.
static std::string xmlEscape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            default: o += c;
        }
    }
    return o;
}

Plist::Plist() {
    out_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
}

void Plist::indent() { out_.append(static_cast<size_t>(depth_) * 2, ' '); }

void Plist::beginDict(const std::string& key) {
    if (!key.empty()) {
        indent();
        out_ += "<key>" + xmlEscape(key) + "</key>\n";
    }
    indent();
    out_ += "<dict>\n";
    ++depth_;
}
void Plist::endDict() {
    // Lowered before indenting, so that the closing tag lines up with its opening one.
    --depth_;
    indent();
    out_ += "</dict>\n";
}
void Plist::string(const std::string& key, const std::string& v) {
    indent();
    out_ += "<key>" + xmlEscape(key) + "</key>\n";
    indent();
    out_ += "<string>" + xmlEscape(v) + "</string>\n";
}
void Plist::integer(const std::string& key, long v) {
    indent();
    out_ += "<key>" + xmlEscape(key) + "</key>\n";
    indent();
    out_ += "<integer>" + std::to_string(v) + "</integer>\n";
}
void Plist::real(const std::string& key, double v) {
    indent();
    out_ += "<key>" + xmlEscape(key) + "</key>\n";
    indent();
    out_ += "<real>" + fmtReal(v) + "</real>\n";
}
void Plist::boolean(const std::string& key, bool v) {
    indent();
    out_ += "<key>" + xmlEscape(key) + "</key>\n";
    indent();
    out_ += v ? "<true/>\n" : "<false/>\n";
}
// Adds the closing tag to a copy and leaves out_ unchanged. It does not close dictionaries that
// are still open.
std::string Plist::finish() { return out_ + "</plist>\n"; }

}  // namespace ag
