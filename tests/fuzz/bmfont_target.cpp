// Bitmap-font files: a font that parses has every glyph on one of its pages and inside it.
#include "engine/bmfont.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    engine::BMFont font;
    std::string error;
    if (!engine::parseBMFont(fuzz::bytes(data, size), font, error)) {
        FUZZ_CHECK(!error.empty() && error.size() < 300);
        return 0;
    }
    FUZZ_CHECK(!font.pageFiles.empty());
    for (const auto& [id, g] : font.glyphs) {
        FUZZ_CHECK(g.page >= 0 && size_t(g.page) < font.pageFiles.size());
        FUZZ_CHECK(g.x >= 0 && g.y >= 0 && g.width >= 0 && g.height >= 0);
        FUZZ_CHECK(g.x + g.width <= font.scaleW && g.y + g.height <= font.scaleH);
    }
    return 0;
}
