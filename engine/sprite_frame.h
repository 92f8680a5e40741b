// Sprite frames and the sprite-frame cache, filled from sprite sheets (".plist").
//
// Keys read from a sheet (XML property list, root <dict>):
//   frames                      dict: frame name -> dict of
//     frame       "{{x,y},{w,h}}" region in the texture, pixels, origin top-left; when
//                 rotated the region is h wide and w high (the picture turned 90 degrees
//                 clockwise)
//     offset      "{x,y}"  centre of the trimmed picture relative to the centre of the
//                 untrimmed one, pixels, y up (optional, default {0,0})
//     rotated     <true/> or <false/> (optional, default false)
//     sourceSize  "{w,h}"  untrimmed size; the sprite's content size (optional, default
//                 the frame's size)
//   metadata                    dict of
//     format           1 or 2 (optional; other values are refused)
//     textureFileName  the texture, relative to the sheet's folder (optional, default the
//                      sheet's name with ".png")
// Nothing else is read (sourceColorRect, metadata size and the like are ignored).
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // A frame of a whole texture region, untrimmed and not rotated.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    ~SpriteFrame() override;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    // Null when the sheet's texture could not be loaded: the frame keeps its sizes and
    // draws nothing.
    Texture2D* getTexture() const { return _texture; }
    // Region of the picture in the texture, in the picture's own orientation (w x h).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // The name the frame was first cached under ("lumekwalk3.png"), or empty.
    const std::string& getName() const { return _name; }

private:
    friend class SpriteFrameCache;
    std::string _name;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Loads every frame of a sheet and its texture; a sheet already loaded changes nothing.
    // A missing or broken sheet gives one asset-error line and adds nothing.
    void addSpriteFramesWithFile(const std::string& plistPath);
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const { return _sheets.count(plistPath) > 0; }
    // The frame of a name, or null with one log line naming it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The frame of a name, or null, quietly.
    SpriteFrame* findSpriteFrame(const std::string& name) const {
        auto it = _frames.find(name);
        return it == _frames.end() ? nullptr : it->second;
    }
    // Adds (or replaces) one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }
    ~SpriteFrameCache();

private:
    std::map<std::string, SpriteFrame*> _frames;
    std::set<std::string> _sheets;
};

}  // namespace engine
