// Sprite frames and sheets; the keys read are listed in sprite_frame.h.
#include "engine/sprite_frame.h"

#include <cmath>
#include <cstdio>

#include "engine/plist.h"
#include "engine/system.h"
#include "engine/texture.h"

namespace engine {

namespace {
// A sheet of exactly this many frames still loads; a larger one is refused whole, before its
// texture is asked for.
constexpr size_t kMaxFramesPerSheet = 10000;

// The finite test matters for NaN: comparisons with it are false, so the check against the
// texture's bounds would let it through.
bool validSize(float w, float h) { return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0; }
}  // namespace

// ---- SpriteFrame ----------------------------------------------------------------------------

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return engine::create<SpriteFrame>(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return engine::create<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    _texture = texture;
    // The frame's own reference lasts until its destructor, so a frame that a sprite still shows
    // after removeSpriteFrames() keeps its texture.
    if (_texture) _texture->retain();
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

// ---- SpriteFrameCache ------------------------------------------------------------------------

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Taken before the old entry is released, so adding the same frame again under its name leaves
    // it alive.
    frame->retain();
    // Only the first name sticks; a frame cached again under a second name is found by both but
    // reports the first.
    if (frame->_name.empty()) frame->_name = name;
    // emplace() leaves an existing entry untouched, so the old frame can be released and swapped
    // for the new one.
    auto [it, added] = _frames.emplace(name, frame);
    if (!added) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The cache keeps its reference and adds none for the caller, who must retain a frame it wants
    // to hold, as Sprite does.
    if (it != _frames.end()) return it->second;
    log("sprite frame \"%s\" is not in the sprite-frame cache (is its sheet loaded?)", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map is emptied first, so the cache already reads as empty while the frames are released.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& [name, f] : frames) f->release();
    // Forgetting the sheets as well lets addSpriteFramesWithFile() load them again.
    _sheets.clear();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (_sheets.count(plistPath)) return;
    auto root = loadPlistAsset(plistPath);
    if (!root) return;
    const PlistValue* frames = root->find("frames");
    if (!frames || !frames->isDict()) {
        reportAssetError(plistPath, "sprite sheet has no \"frames\" dictionary");
        return;
    }
    if (frames->dict.size() > kMaxFramesPerSheet) {
        reportAssetError(plistPath, "sprite sheet lists " + std::to_string(frames->dict.size()) + " frames; at most " +
                                        std::to_string(kMaxFramesPerSheet));
        return;
    }
    std::string textureName;
    if (const PlistValue* meta = root->find("metadata"); meta && meta->isDict()) {
        const PlistValue* format = meta->find("format");
        // NaN differs from both 1 and 2, so a format that gives no number is refused, while an
        // absent one passes by the null test on format.
        const double value = meta->numberOr("format", std::nan(""));
        if (format && value != 1 && value != 2) {
            char shown[32];
            if (std::isfinite(value)) std::snprintf(shown, sizeof shown, "%.6g", value);
            else std::snprintf(shown, sizeof shown, "\"%.20s\"", format->text.c_str());
            // A finite value is shown as a number, anything else as its quoted text, cut to 20
            // bytes to fit the buffer.
            reportAssetError(plistPath, std::string("sprite sheet format ") + shown + " (expected 1 or 2)");
            return;
        }
        textureName = meta->stringOr("textureFileName", "");
    }
    if (textureName.empty()) {
        // Without a name in the metadata, "res/hero.plist" leads to "hero.png" in the same folder.
        textureName = plistPath.substr(directoryOf(plistPath).size());
        auto dot = textureName.rfind('.');
        textureName = (dot == std::string::npos ? textureName : textureName.substr(0, dot)) + ".png";
    }
    // Marked only once the sheet's structure is accepted: a sheet refused above is read again on
    // the next call, but one with a missing texture or skipped frames is not.
    _sheets.insert(plistPath);
    // A missing texture is reported by the cache; the frames keep their sizes and draw nothing.
    Texture2D* texture = TextureCache::getInstance()->addImage(directoryOf(plistPath) + textureName);
    const float texW = texture ? float(texture->getPixelsWide()) : 0,
                texH = texture ? float(texture->getPixelsHigh()) : 0;

    // One line covers all bad entries: the first is described and the others counted, so three bad
    // frames end in "(and 2 more frames skipped)". The good frames are still added.
    std::string firstProblem;
    size_t problems = 0;
    for (auto& item : frames->dict) {
        const std::string& name = item.first;
        const PlistValue& entry = item.second;
        auto bad = [&](const std::string& why) {
            if (problems++ == 0)
                firstProblem = "frame \"" + (name.size() > 40 ? name.substr(0, 40) + "..." : name) + "\" " + why;
        };
        if (!entry.isDict()) {
            bad("is not a dictionary");
            continue;
        }
        Rect rect;
        const PlistValue* frameText = entry.find("frame");
        if (!frameText || !parseRect(frameText->text, rect) || !validSize(rect.size.width, rect.size.height) ||
            rect.origin.x < 0 || rect.origin.y < 0) {
            bad("has no readable \"frame\" rectangle");
            continue;
        }
        bool rotated = entry.boolOr("rotated", false);
        Vec2 offset;
        // An absent offset keeps the zero default, but one that is present and unreadable drops
        // the frame. sourceSize below works the same way, with the frame's own size as its
        // default.
        if (const PlistValue* o = entry.find("offset"); o && !parseVec2(o->text, offset)) {
            bad("has an unreadable \"offset\"");
            continue;
        }
        Size source = rect.size;
        if (const PlistValue* s = entry.find("sourceSize");
            s && (!parseSize(s->text, source) || !validSize(source.width, source.height))) {
            bad("has an unreadable \"sourceSize\"");
            continue;
        }
        // The rectangle holds the upright size, so a rotated 30 x 50 frame at x = 100 reaches to
        // 150 in the texture, not 130.
        float regionW = rotated ? rect.size.height : rect.size.width;
        float regionH = rotated ? rect.size.width : rect.size.height;
        // Half a pixel of slack tolerates fractional coordinates at the edge. Without a texture
        // there are no bounds to test, and the frame is added for its sizes.
        if (texture && (rect.origin.x + regionW > texW + 0.5f || rect.origin.y + regionH > texH + 0.5f)) {
            bad("lies outside its " + std::to_string(int(texW)) + " x " + std::to_string(int(texH)) + " texture");
            continue;
        }
        // A name already cached, from another sheet for instance, now leads to this frame; sprites
        // showing the earlier one keep it through their own reference.
        addSpriteFrame(SpriteFrame::createWithTexture(texture, rect, rotated, offset, source), name);
    }
    if (problems)
        reportAssetError(
            plistPath, firstProblem + (problems > 1 ? " (and " + std::to_string(problems - 1) + " more frames skipped)"
                                                    : " (skipped)"));
}

}  // namespace engine
