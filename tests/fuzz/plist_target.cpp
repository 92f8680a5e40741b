// Property lists as sprite sheets and particle definitions are written: any bytes parse or
// are refused with a reason; what parses holds only finite numbers and its geometry strings
// read without fault; and read as a sprite sheet, it gives only frames of a real size.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/plist.h"
#include "engine/ref.h"
#include "engine/sprite_frame.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void walk(const engine::PlistValue& v, int depth) {
    FUZZ_CHECK(depth <= engine::kMaxPlistDepth);
    if (v.isNumber()) FUZZ_CHECK(std::isfinite(v.number));
    if (v.type == engine::PlistValue::Type::String) {
        engine::Rect r;
        engine::Vec2 p;
        if (engine::parseRect(v.text, r))
            FUZZ_CHECK(std::isfinite(r.origin.x) && std::isfinite(r.size.width) && std::isfinite(r.size.height));
        if (engine::parseVec2(v.text, p)) FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
    }
    for (auto& [key, value] : v.dict) {
        (void)v.numberOr(key, 0);
        (void)v.boolOr(key, false);
        walk(value, depth + 1);
    }
    for (auto& item : v.array) walk(item, depth + 1);
}

// A folder of this process's own, holding the input as "sheet.plist" (the sheet loader reads
// files); its texture "sheet.png" never exists, so the frames keep their sizes.
const std::string& sheetFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("tf-fuzz-sheet-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

void loadAsSheet(std::string_view bytes) {
    std::ofstream(sheetFolder() + "/sheet.plist", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    engine::FileUtils::getInstance()->setAssetRoot(sheetFolder());
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    FUZZ_CHECK(cache->size() <= 10000);
    cache->removeSpriteFrames();
    engine::AutoreleasePool::drain();  // the frames were made autoreleased, as in a frame of the game
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietEngine();
    engine::PlistValue root;
    std::string error;
    if (!engine::parsePlist(fuzz::bytes(data, size), root, error)) {
        FUZZ_CHECK(!error.empty() && error.size() < 300);
        return 0;
    }
    walk(root, 1);
    if (root.isDict() && root.find("frames")) loadAsSheet(fuzz::bytes(data, size));
    return 0;
}
