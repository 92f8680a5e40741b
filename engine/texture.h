// Pictures and the texture cache: one texture per relative asset path.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    struct Pixels;  // decoded RGBA pixels, owned by the texture (back-end detail)
    ~Texture2D() override;
    bool initWithFile(const std::string& relativePath);
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    const std::string& getPath() const { return _path; }
    Pixels* pixels() const { return _pixels.get(); }

private:
    std::string _path;
    int _width = 0, _height = 0;
    std::unique_ptr<Pixels> _pixels;
};

class TextureCache {
public:
    static TextureCache* getInstance();
    // The cached texture of a path, loading it on first use; null (after one asset-error
    // line) when the file is missing or not a picture.
    Texture2D* addImage(const std::string& relativePath);
    Texture2D* getTextureForKey(const std::string& relativePath) const;
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    ~TextureCache();

private:
    std::map<std::string, Texture2D*> _textures;
};

}  // namespace engine
