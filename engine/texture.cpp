#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/system.h"

namespace engine {

struct Texture2D::Pixels {
    SDL_Surface* surface = nullptr;
    ~Pixels() {
        if (surface) SDL_FreeSurface(surface);
    }
};

Texture2D::~Texture2D() = default;

bool Texture2D::initWithFile(const std::string& relativePath) {
    _path = relativePath;
    auto data = FileUtils::getInstance()->readAsset(relativePath);
    if (!data) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        reportAssetError(relativePath, std::string("not a readable picture: ") + IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        reportAssetError(relativePath, std::string("could not convert the picture: ") + SDL_GetError());
        return false;
    }
    _pixels = std::make_unique<Pixels>();
    _pixels->surface = rgba;
    _width = rgba->w;
    _height = rgba->h;
    return true;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    if (auto* t = getTextureForKey(path)) return t;
    auto* t = new Texture2D();
    if (!t->initWithFile(path)) {
        t->release();
        return nullptr;
    }
    _textures[path] = t;  // the cache keeps the first reference
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [path, t] : _textures) t->release();
    _textures.clear();
}

}  // namespace engine
