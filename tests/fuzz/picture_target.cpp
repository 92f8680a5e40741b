// Pictures (PNG, JPEG or WebP, whatever the bytes): decoding ends, with a reason or with exactly the
// pixels the header announced, within the size limits.
#include "engine/image_codec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    const std::string_view in = fuzz::bytes(data, size);
    int w = 0, h = 0;
    std::string peekError;
    const bool peeked = engine::peekImageSize(in, w, h, peekError);
    engine::Image image;
    std::string error;
    if (!engine::decodeImage(in, image, error)) {
        FUZZ_CHECK(!error.empty() && error.size() < 300);
        return 0;
    }
    FUZZ_CHECK(peeked && image.width == w && image.height == h);
    FUZZ_CHECK(w > 0 && h > 0 && w <= engine::kMaxImageSide && h <= engine::kMaxImageSide);
    FUZZ_CHECK(image.pixels.size() == size_t(w) * size_t(h));
    return 0;
}
