// Picture decoding and the small codecs the asset parsers need (base64, gzip).
//
// Every decoder checks the sizes a file announces before it allocates anything, so that a
// picture claiming 100000 x 100000 pixels or a gzip stream that inflates without end is
// refused with a message instead of exhausting memory. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Leaves new elements uninitialised on resize(n): a decoder writes every pixel anyway, and
// zeroing megabytes first only costs time and touches every page twice.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Pixels in memory: 32-bit ARGB (0xAARRGGBB), rows top to bottom, straight (not
// premultiplied) alpha. pixels.resize(n) leaves the new pixels undefined.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t, UninitialisedAllocator<uint32_t>> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Largest picture accepted: 8192 pixels a side and 32 M pixels in all (128 MB decoded).
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = 32ll << 20;

enum class ImageFormat { Unknown, PNG, JPEG, WebP };
ImageFormat detectImageFormat(std::string_view bytes);

// Reads the width and height a PNG, JPEG or WebP file announces, without decoding it.
bool peekImageSize(std::string_view bytes, int& width, int& height, std::string& error);

// Checks what can be checked without decoding pixels: the format, the announced size
// against the limits, and for a PNG that its chunks fit in the file up to the end chunk, for
// a JPEG that it has its end-of-image marker, for a WebP that the file holds the bytes its
// header announces (a cut-off file fails here). Gives the size.
bool checkImage(std::string_view bytes, int& width, int& height, std::string& error);

// Decodes a PNG, JPEG or WebP (detected from its content, never from a name). On failure
// `error` says why ("not a PNG, JPEG or WebP picture", "picture too large (100000 x
// 100000)", ...). The browser build decodes WebP only: checkImage and decodeImage refuse a
// PNG or a JPEG there ("a PNG picture: this build decodes WebP only ...").
bool decodeImage(std::string_view bytes, Image& out, std::string& error);

// Writes a PNG file (the browser build writes none: false, with `error` saying so).
bool savePNG(const Image& image, const std::string& path, std::string& error);

// Standard base64 (whitespace ignored); false on any other stray character.
bool decodeBase64(std::string_view text, std::string& out);

// Inflates gzip or zlib data, refusing (false, with `error`) when the output would pass
// `maxOutput` bytes.
bool inflateLimited(std::string_view compressed, size_t maxOutput, std::string& out, std::string& error);

}  // namespace engine
