#include "engine/image_codec.h"

#include <SDL.h>
#include <webp/decode.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

// The browser build's pictures are all WebP (app/web/pack_assets.sh makes every one so) and
// it saves none, so it links no PNG or JPEG library: the program a phone downloads is smaller.
// Handed a PNG or a JPEG there, the decoder refuses it, naming the format.
#ifdef __EMSCRIPTEN__
#define TF_IMAGE_WEBP_ONLY 1
#else
#define TF_IMAGE_WEBP_ONLY 0
#include <SDL_image.h>
#include <jpeglib.h>
#include <png.h>
#endif

namespace engine {

namespace {

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

bool checkSize(int w, int h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "picture has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    // Both limits are needed: 8192 x 8192 passes the side limit but holds 64 M pixels, twice the
    // total allowed, while 8192 x 4096 is exactly 32 M and is accepted.
    if (w > kMaxImageSide || h > kMaxImageSide || int64_t(w) * h > kMaxImagePixels) {
        error = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + "; at most " +
                std::to_string(kMaxImageSide) + " pixels a side)";
        return false;
    }
    return true;
}

// The PNG decoder is handed only files whose chunks all lie inside the file, up to the end
// chunk: it ignores a short read and would read the same chunk again and again (a 48-byte
// file with a chunk claiming 16 MB hung the game).
bool checkPngChunks(std::string_view bytes, std::string& error) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // Starts behind the 8-byte signature. A header chunk with 13 data bytes then moves at from 8
    // to 8 + 12 + 13 = 33.
    size_t at = 8;
    while (at + 8 <= n) {
        const uint32_t length = be32(p + at);
        std::string type(bytes.substr(at + 4, 4));
        for (char& c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '?';
        // The 12 bytes are the length, type and checksum fields around the data. The loop
        // condition has made sure that at is below n, so n - at cannot wrap.
        if (length > 0x7fffffffu || uint64_t(length) + 12 > n - at) {
            error = "truncated PNG (chunk \"" + type + "\" at byte " + std::to_string(at) + " runs past the end)";
            return false;
        }
        if (type == "IEND") return true;
        at += 12 + size_t(length);
    }
    error = "truncated PNG (no end chunk)";
    return false;
}

// The next segment marker of a JPEG at or after byte `i`, fill bytes and the markers without
// a length skipped; `i` is left on it. 0 when the bytes end or no marker stands there.
unsigned nextJpegMarker(const unsigned char* p, size_t n, size_t& i) {
    // Four bytes are asked for, not two, so that callers can read the length field behind a
    // returned marker.
    while (i + 4 <= n && p[i] == 0xff) {
        const unsigned marker = p[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
        } else if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            i += 2;
        } else {
            return marker;
        }
    }
    return 0;
}

// The JPEG decoder fills a picture cut short with grey and says nothing: the scan data must
// be followed by the end-of-image marker (0xff 0xd9 cannot occur inside scan data).
bool checkJpegEnd(std::string_view bytes, std::string& error) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 2;
    // The length counts its own two bytes but not the marker, so a segment of length 16 at byte 2
    // ends at 2 + 2 + 16 = 20. Even a length of 0 moves i on by 2, so the walk comes to an end.
    for (unsigned marker; (marker = nextJpegMarker(p, bytes.size(), i)) != 0; i += 2 + be16(p + i + 2))
        if (marker == 0xda) {
            // Scan data carries no length to step over, so the rest of the file is searched
            // instead.
            if (bytes.find("\xff\xd9", i + 2) != std::string_view::npos) return true;
            break;
        }
    error = "truncated JPEG (no end-of-image marker after the scan)";
    return false;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A WebP file is one RIFF chunk: the file must hold all the bytes its header announces (the
// decoder would refuse a cut file too, but only after the pixels were allocated).
bool checkWebpLength(std::string_view bytes, std::string& error) {
    const uint64_t announced = uint64_t(le32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4)) + 8;
    if (announced > bytes.size()) {
        error = "truncated WebP (" + std::to_string(bytes.size()) + " of the " + std::to_string(announced) +
                " bytes its header announces)";
        return false;
    }
    return true;
}

}  // namespace

ImageFormat detectImageFormat(std::string_view b) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return ImageFormat::PNG;
    if (b.size() >= 3 && (unsigned char)b[0] == 0xff && (unsigned char)b[1] == 0xd8 && (unsigned char)b[2] == 0xff)
        return ImageFormat::JPEG;
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return ImageFormat::WebP;
    return ImageFormat::Unknown;
}

bool peekImageSize(std::string_view bytes, int& width, int& height, std::string& error) {
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    switch (detectImageFormat(bytes)) {
        case ImageFormat::PNG: {
            // Signature, then the IHDR chunk: length, "IHDR", width, height.
            if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) {
                error = "truncated PNG (no header chunk)";
                return false;
            }
            uint32_t w = be32(p + 16), h = be32(p + 20);
            if (w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) {
                error = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
                return false;
            }
            width = int(w), height = int(h);
            return true;
        }
        case ImageFormat::JPEG: {
            // Walk the markers up to the first start-of-frame.
            size_t i = 2;
            for (unsigned marker; (marker = nextJpegMarker(p, n, i)) != 0;) {
                unsigned len = be16(p + i + 2);
                if (len < 2) {
                    error = "damaged JPEG (segment length " + std::to_string(len) + ")";
                    return false;
                }
                bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
                if (sof) {
                    if (i + 9 > n) break;
                    height = int(be16(p + i + 5));
                    width = int(be16(p + i + 7));
                    return true;
                }
                if (marker == 0xd9 || marker == 0xda) break;  // end of image, or scan data before any frame
                i += 2 + len;
            }
            if (i + 4 <= n && p[i] != 0xff) {
                error = "damaged JPEG (marker expected at byte " + std::to_string(i) + ")";
                return false;
            }
            error = "truncated JPEG (no frame header)";
            return false;
        }
        case ImageFormat::WebP: {
            // The first chunk (VP8, VP8L or VP8X) carries the size; the decoder's own reader of
            // it looks at nothing else.
            int w = 0, h = 0;
            if (!WebPGetInfo(p, n, &w, &h)) {
                error = uint64_t(le32(p + 4)) + 8 > n ? "truncated WebP (no picture header)"
                                                      : "damaged WebP (no readable picture header)";
                return false;
            }
            width = w, height = h;
            return true;
        }
        case ImageFormat::Unknown: break;
    }
    error = bytes.empty() ? "empty file, expected a PNG, JPEG or WebP picture" : "not a PNG, JPEG or WebP picture";
    return false;
}

namespace {
bool decodableHere(ImageFormat format, std::string& error);
}  // namespace

bool checkImage(std::string_view bytes, int& width, int& height, std::string& error) {
    if (!decodableHere(detectImageFormat(bytes), error)) return false;
    if (!peekImageSize(bytes, width, height, error) || !checkSize(width, height, error)) return false;
    switch (detectImageFormat(bytes)) {
        case ImageFormat::PNG: return checkPngChunks(bytes, error);
        case ImageFormat::JPEG: return checkJpegEnd(bytes, error);
        case ImageFormat::WebP: return checkWebpLength(bytes, error);
        case ImageFormat::Unknown: break;
    }
    return false;
}

namespace {

// The decoders write straight into the picture's own buffer, as 0xAARRGGBB words: bytes B, G,
// R, A in memory on a little-endian machine. Anything they do not take on (a big-endian
// machine, a CMYK JPEG) goes through SDL2_image and a conversion instead.
constexpr bool kLittleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
// Done means the pixels are filled, and Failed is final, with error set. NotHere is answered
// before a pixel is written, so decodeImage can still take the SDL2_image route.
enum class Decoded { Done, Failed, NotHere };

// WebP (all of the browser build's pictures): B, G, R, A bytes are 0xAARRGGBB words on a
// little-endian machine, A, R, G, B bytes on a big-endian one.
Decoded decodeWebp(std::string_view bytes, int w, int h, Image& out, std::string& error) {
    out.pixels.resize(size_t(w) * size_t(h));
    auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    auto* pixels = reinterpret_cast<uint8_t*>(out.pixels.data());
    const size_t size = out.pixels.size() * 4;
    const uint8_t* done = kLittleEndian ? WebPDecodeBGRAInto(data, bytes.size(), pixels, size, w * 4)
                                        : WebPDecodeARGBInto(data, bytes.size(), pixels, size, w * 4);
    if (!done) {
        out.pixels = {};
        error = "could not decode the picture: damaged WebP";
        return Decoded::Failed;
    }
    return Decoded::Done;
}

#if !TF_IMAGE_WEBP_ONLY

void initImageLibrary() {
    // IMG_Init is not safe to run from two threads at once; decoders may start on a worker.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// The in-memory source and the error text, reached by the libpng callbacks through the io and
// error pointers. It lives in decodePng's frame and has to outlast the png struct.
struct PngReader {
    std::string_view bytes;
    size_t at = 0;
    char message[200] = {};
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // at never passes the size of the data, so the subtraction cannot wrap. png_error jumps away
    // instead of returning, so the copy below runs with n bytes at hand.
    if (n > r->bytes.size() - r->at) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
}

void pngError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    // Copied into the reader, cut to 199 characters if need be, because the block reached by the
    // jump takes the text from there. libpng requires that an error handler does not return.
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

Decoded decodePng(std::string_view bytes, int w, int h, Image& out, std::string& error) {
    if (!kLittleEndian) return Decoded::NotHere;
    PngReader reader{bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
    if (!png) return Decoded::NotHere;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // setjmp gives 0 on the first pass; a later png_error comes back here with 1, so this one
    // block frees the structs and empties the pixels for every error raised below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        out.pixels = {};
        error = std::string("could not decode the picture: ") + (reader.message[0] ? reader.message : "damaged PNG");
        return Decoded::Failed;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    // The buffer is sized from w and h, so libpng has to agree with what peekImageSize read.
    if (int(png_get_image_width(png, info)) != w || int(png_get_image_height(png, info)) != h)
        png_error(png, "size differs from its header");
    // Every kind of PNG as 8-bit B, G, R, A.
    png_set_expand(png);  // palette and low-depth grey to 8 bits, transparency to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers lead straight into out.pixels, so a longer row would run into the next one
    // and the last would pass the end. For 1136 pixels a row must be 4544 bytes.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected pixel layout");
    out.pixels.resize(size_t(w) * size_t(h));
    rows.resize(size_t(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = reinterpret_cast<png_bytep>(&out.pixels[size_t(y) * size_t(w)]);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded::Done;
}

// manager must stay the first member: libjpeg hands back c->err, a pointer to it, and jpegError
// casts that to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg's standard handler ends the program. This one keeps the text and jumps back into
// decodeJpeg; it must not return, as libjpeg cannot go on after error_exit.
void jpegError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

void jpegMessage(j_common_ptr) {}

Decoded decodeJpeg(std::string_view bytes, int w, int h, Image& out, std::string& error) {
    if (!kLittleEndian) return Decoded::NotHere;
    jpeg_decompress_struct jpeg{};
    JpegErrors errors;
    // jpeg_std_error fills the whole table, so the replacements come after it. They are in place
    // before jpeg_create_decompress, which can itself raise an error.
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegError;
    errors.manager.output_message = jpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&jpeg);
        out.pixels = {};
        error = std::string("could not decode the picture: ") + errors.message;
        return Decoded::Failed;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    // libjpeg has no conversion from these four-ink spaces to BGRA, so the other route takes over
    // while out is still untouched.
    if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&jpeg);
        return Decoded::NotHere;
    }
    // A libjpeg-turbo colour space of four bytes a pixel, with alpha set to 0xff, that matches the
    // words of Image on a little-endian machine.
    jpeg.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&jpeg);
    if (int(jpeg.output_width) != w || int(jpeg.output_height) != h || jpeg.output_components != 4) {
        jpeg_destroy_decompress(&jpeg);
        error = "picture size differs from its header";
        return Decoded::Failed;
    }
    out.pixels.resize(size_t(w) * size_t(h));
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out.pixels[size_t(jpeg.output_scanline) * size_t(w)]);
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return Decoded::Done;
}

// What the decoders above leave: SDL2_image decodes, and the pixels are converted.
bool decodeWithSdlImage(std::string_view bytes, bool png, int w, int h, Image& out, std::string& error) {
    initImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        error = std::string("could not decode the picture: ") + IMG_GetError();
        return false;
    }
    if (loaded->w != w || loaded->h != h) {
        SDL_FreeSurface(loaded);
        error = "picture size differs from its header";
        return false;
    }
    if (loaded->format->palette) {
        // Pixel conversion knows no palettes: expand those first (small pictures, in practice).
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!argb) {
            error = std::string("could not convert the picture: ") + SDL_GetError();
            return false;
        }
        loaded = argb;
    }
    // Converted straight into the image's own buffer: one copy of the pixels besides the
    // decoder's.
    out.pixels.resize(size_t(w) * size_t(h));
    SDL_LockSurface(loaded);
    const int rc = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                                     SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4);
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    if (rc != 0) {
        out.pixels = {};
        error = std::string("could not convert the picture: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool decodableHere(ImageFormat, std::string&) { return true; }

bool decodePngOrJpeg(std::string_view bytes, ImageFormat format, int w, int h, Image& out, std::string& error) {
    const bool png = format == ImageFormat::PNG;
    switch (png ? decodePng(bytes, w, h, out, error) : decodeJpeg(bytes, w, h, out, error)) {
        case Decoded::Done: return true;
        case Decoded::Failed: return false;
        case Decoded::NotHere: break;
    }
    return decodeWithSdlImage(bytes, png, w, h, out, error);
}

bool writePng(const Image& image, const std::string& path, std::string& error) {
    initImageLibrary();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = std::string("could not write the PNG: ") + IMG_GetError();
        return false;
    }
    return true;
}

#else  // TF_IMAGE_WEBP_ONLY

bool decodableHere(ImageFormat format, std::string& error) {
    if (format != ImageFormat::PNG && format != ImageFormat::JPEG) return true;
    error = std::string(format == ImageFormat::PNG ? "a PNG" : "a JPEG") +
            " picture: this build decodes WebP only (the page's pictures are all packed as WebP)";
    return false;
}

bool decodePngOrJpeg(std::string_view, ImageFormat format, int, int, Image&, std::string& error) {
    return decodableHere(format, error);  // refused before: checkImage asks the same
}

bool writePng(const Image&, const std::string&, std::string& error) {
    error = "this build writes no PNG pictures";
    return false;
}

#endif  // TF_IMAGE_WEBP_ONLY

}  // namespace

bool decodeImage(std::string_view bytes, Image& out, std::string& error) {
    int w = 0, h = 0;
    if (!checkImage(bytes, w, h, error)) return false;
    const ImageFormat format = detectImageFormat(bytes);
    out.pixels.clear();
    out.pixels.shrink_to_fit();
    const bool done = format == ImageFormat::WebP ? decodeWebp(bytes, w, h, out, error) == Decoded::Done
                                                  : decodePngOrJpeg(bytes, format, w, h, out, error);
    if (!done) return false;
    out.width = w;
    out.height = h;
    return true;
}

bool savePNG(const Image& image, const std::string& path, std::string& error) {
    if (image.empty()) {
        error = "nothing to save";
        return false;
    }
    return writePng(image, path, error);
}

// Gathers 6 bits a character and emits a byte as soon as 8 are there. In "TQ==" the values 19 and
// 16 make 1232 in 12 bits; 1232 >> 4 is 77, the letter M, and the 4 bits left over are dropped.
// Padding may be missing, and after false out keeps what was decoded so far.
bool decodeBase64(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else return false;
        if (padding) return false;  // data after the padding
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xff));
        }
    }
    return true;
}

bool inflateLimited(std::string_view in, size_t maxOutput, std::string& out, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) {  // +32: gzip or zlib header, detected
        error = "could not start the decompressor";
        return false;
    }
    out.clear();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    char chunk[16384];
    int rc = Z_OK;
    // Works in pieces of at most 16384 bytes and tests the total before each append, so out never
    // grows past maxOutput. The loop ends with the first stream; bytes behind it are not looked
    // at.
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR means that inflate could make no progress. Each call gets an empty output
        // chunk, so the cause must be that the input ran out.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            error = rc == Z_BUF_ERROR ? "compressed data is truncated" : "compressed data is damaged";
            return false;
        }
        size_t got = sizeof chunk - z.avail_out;
        if (out.size() + got > maxOutput) {
            inflateEnd(&z);
            error = "compressed data inflates beyond " + std::to_string(maxOutput) + " bytes";
            return false;
        }
        out.append(chunk, got);
        if (rc == Z_OK && got == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            error = "compressed data is truncated";
            return false;
        }
    }
    inflateEnd(&z);
    return true;
}

}  // namespace engine
