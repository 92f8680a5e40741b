/*
 * Simulates particle effects and draws them as textured quads. Settings come from a definition
 * file, from the cache of files read before, or from a built-in effect's init, and all of them
 * pass through initWithSettings, which also restarts the effect. While the node is in a running
 * scene, a scheduled update emits particles, ages them and moves them; draw then turns the live
 * ones into quads and changes no particle. All systems share one random generator, so the same
 * seed gives the same effects only if the draws also come in the same order.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/image_codec.h"
#include "engine/plist.h"
#include "engine/system.h"
#include "engine/texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;
// onExit must name the same key as onEnter, or the step would go on after the node has left.
const char* const kStepKey = "engine.particles.step";

// splitmix64: the particles' own generator, apart from the game's arc4random/lrand48.
uint64_t g_randomState = 0x5eed0f9a27c1e3b5ull;

// The state only moves on by a fixed step, wrapping at 64 bits, and the result is mixed from a
// copy. Putting back an earlier state therefore repeats the sequence from that point.
uint64_t nextRandom() {
    uint64_t z = (g_randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Uniform in [-1, 1].
float randomMinus1To1() { return float(double(nextRandom() >> 11) / double(1ull << 53)) * 2 - 1; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Color4F varied(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
            clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
}

// Numbers of a definition, kept within sane bounds so that no value from a file can blow
// up the simulation (or the memory).
float readNumber(const PlistValue& d, const char* key, float fallback, float lo = -1e6f, float hi = 1e6f) {
    double v = d.numberOr(key, fallback);
    // Must come before the clamp, which would let NaN through because comparisons with it are
    // false. Infinity also takes the fallback here, not the nearest bound.
    if (!std::isfinite(v)) v = fallback;
    return std::clamp(float(v), lo, hi);
}

// A number as a message shows it: short, whatever its size ("1e+300", "2.5").
std::string shortNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// A value's own text in a message: quoted, at most 20 characters.
std::string shortText(const PlistValue* v) {
    std::string out(1, '"');
    if (v) out.append(v->text, 0, 20);
    out.push_back('"');
    return out;
}

Color4F readColor(const PlistValue& d, const char* prefix, Color4F fallback) {
    std::string p(prefix);
    return {
        readNumber(d, (p + "Red").c_str(), fallback.r, 0, 1), readNumber(d, (p + "Green").c_str(), fallback.g, 0, 1),
        readNumber(d, (p + "Blue").c_str(), fallback.b, 0, 1), readNumber(d, (p + "Alpha").c_str(), fallback.a, 0, 1)};
}

// Definitions read from files, by full path: an effect made again (a hit, an aura) copies the
// settings instead of reading and parsing the file anew. Never destroyed (textures held here
// may go after static destruction has begun).
struct CachedDefinition {
    ParticleSettings settings;
    Texture2D* texture = nullptr;  // retained
    // Stored beside the settings because initWithSettings does not place the node.
    Vec2 position;
};
std::map<std::string, CachedDefinition>& definitions() {
    static auto* cache = new std::map<std::string, CachedDefinition>();
    return *cache;
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return engine::create<ParticleSystem>(plistFile);
}

ParticleSystem::ParticleSystem() { _anchorPoint = {0.5f, 0.5f}; }

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

void ParticleSystem::setTexture(Texture2D* texture) {
    // The new texture is retained before the old one is released, so setting the same texture
    // again cannot drop its last reference. Null is accepted, and draw then shows nothing.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

bool ParticleSystem::initWithSettings(const ParticleSettings& settings, Texture2D* texture) {
    _settings = settings;
    _settings.maxParticles = std::clamp(_settings.maxParticles, 0, kMaxParticles);
    _settings.life = std::max(0.0f, _settings.life);
    // At this rate births balance deaths when the system is full: 220 particles living 3 seconds
    // give about 73 a second. A life of 0 would divide by zero, so the count itself serves as the
    // rate; the variance may still give single particles a positive life.
    _emissionRate = _settings.life > 0 ? float(_settings.maxParticles) / _settings.life : float(_settings.maxParticles);
    setTexture(texture);
    resetSystem();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // The full path is the key, so different names that lead to one file share an entry.
    const std::string key = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (auto it = definitions().find(key); it != definitions().end()) {
        initWithSettings(it->second.settings, it->second.texture);
        setPosition(it->second.position);
        return true;
    }
    _active = false;  // silent until the definition is read
    auto root = loadPlistAsset(plistFile);
    if (!root) return false;
    std::string error;
    if (!initWithDefinition(*root, directoryOf(plistFile), plistFile, error)) {
        reportAssetError(plistFile, error);
        _active = false;
        // initWithDefinition fails before it touches the settings, so those of an earlier effect
        // could still be here. With the count at 0, a later resetSystem leaves the system inactive
        // too.
        _settings.maxParticles = 0;
        return false;
    }
    // A broken file is not kept: it is read (and reported) again, as it may have been mended.
    CachedDefinition& cached = definitions()[key];
    cached.settings = _settings;
    cached.texture = _texture;
    // This reference belongs to the cache and is dropped by purgeDefinitionCache; the one behind
    // _texture belongs to the system and goes in its destructor.
    if (cached.texture) cached.texture->retain();
    cached.position = getPosition();
    return true;
}

void ParticleSystem::purgeDefinitionCache() {
    // The entries are moved out first, so the shared map is already empty while textures are
    // released. Living systems are not affected, as they hold their own settings and texture
    // references.
    auto cache = std::move(definitions());
    definitions().clear();
    for (auto& [path, d] : cache)
        if (d.texture) d.texture->release();
}

// Everything is read into locals, and the system changes only at the final initWithSettings. A
// false return therefore comes with a text in error and leaves the running effect as it was.
bool ParticleSystem::initWithDefinition(const PlistValue& d, const std::string& folder, const std::string& name,
                                        std::string& error) {
    if (!d.isDict()) {
        error = "particle definition is not a dictionary";
        return false;
    }
    ParticleSettings s;
    // Without a particle count an effect never shows anything: an empty or foreign
    // dictionary is a broken definition, not a silent one.
    const PlistValue* count = d.find("maxParticles");
    if (!count) {
        error = "particle definition has no maxParticles";
        return false;
    }
    double maxParticles = d.numberOr("maxParticles", -1);
    // The negated test also catches NaN, and the fallback of -1 fails it too. After these checks
    // the value is whole and in range, so the conversion to int is exact.
    if (!(maxParticles >= 0) || maxParticles > kMaxParticles || maxParticles != std::floor(maxParticles)) {
        error = "maxParticles " + (count->isNumber() ? shortNumber(maxParticles) : shortText(count)) +
                " is not a whole number in 0.." + std::to_string(kMaxParticles);
        return false;
    }
    s.maxParticles = int(maxParticles);
    double type = d.numberOr("emitterType", 0);
    if (type != 0 && type != 1) {
        const PlistValue* t = d.find("emitterType");
        error = "emitterType " + (t && t->isNumber() ? shortNumber(type) : shortText(t)) +
                " (expected 0 gravity or 1 radius)";
        return false;
    }
    s.mode = type == 1 ? ParticleSettings::Mode::RADIUS : ParticleSettings::Mode::GRAVITY;
    // Negative means endless, since update compares the elapsed time only when the duration is at
    // least 0.
    s.duration = readNumber(d, "duration", -1, -1, 1e5f);
    s.angle = readNumber(d, "angle", 0);
    s.angleVar = readNumber(d, "angleVariance", 0);
    s.life = readNumber(d, "particleLifespan", 1, 0, 600);
    s.lifeVar = readNumber(d, "particleLifespanVariance", 0, 0, 600);
    s.startSize = readNumber(d, "startParticleSize", 16, 0, 4096);
    s.startSizeVar = readNumber(d, "startParticleSizeVariance", 0, 0, 4096);
    // A negative end size means that the particle keeps its start size: emit then leaves the
    // change in size unset and draws no random number for it.
    s.endSize = readNumber(d, "finishParticleSize", -1, -1, 4096);
    s.endSizeVar = readNumber(d, "finishParticleSizeVariance", 0, 0, 4096);
    s.startColor = readColor(d, "startColor", {1, 1, 1, 1});
    s.startColorVar = readColor(d, "startColorVariance", {0, 0, 0, 0});
    s.endColor = readColor(d, "finishColor", {1, 1, 1, 0});
    s.endColorVar = readColor(d, "finishColorVariance", {0, 0, 0, 0});
    s.startSpin = readNumber(d, "rotationStart", 0);
    s.startSpinVar = readNumber(d, "rotationStartVariance", 0);
    s.endSpin = readNumber(d, "rotationEnd", 0);
    s.endSpinVar = readNumber(d, "rotationEndVariance", 0);
    s.sourcePositionVar = {readNumber(d, "sourcePositionVariancex", 0), readNumber(d, "sourcePositionVariancey", 0)};
    // Only 1 selects additive blending; other values, the default 771 among them, give alpha
    // blending.
    int dst = int(readNumber(d, "blendFuncDestination", 771));
    s.blend = dst == 1 ? BlendMode::Additive : BlendMode::Alpha;
    s.gravity = {readNumber(d, "gravityx", 0), readNumber(d, "gravityy", 0)};
    s.speed = readNumber(d, "speed", 0);
    s.speedVar = readNumber(d, "speedVariance", 0);
    s.radialAccel = readNumber(d, "radialAcceleration", 0);
    s.radialAccelVar = readNumber(d, "radialAccelVariance", 0);
    s.tangentialAccel = readNumber(d, "tangentialAcceleration", 0);
    s.tangentialAccelVar = readNumber(d, "tangentialAccelVariance", 0);
    // The start radius is read from the maximum and the end radius from the minimum, so particles
    // move inwards when the first is larger.
    s.startRadius = readNumber(d, "maxRadius", 0);
    s.startRadiusVar = readNumber(d, "maxRadiusVariance", 0);
    s.endRadius = readNumber(d, "minRadius", 0);
    s.endRadiusVar = readNumber(d, "minRadiusVariance", 0);
    s.rotatePerSecond = readNumber(d, "rotatePerSecond", 0);
    s.rotatePerSecondVar = readNumber(d, "rotatePerSecondVariance", 0);

    // What an effect may cost to draw: its particles times their largest area. 10000
    // particles of 4096 units took seconds a frame; the game's own effects stay below 1 M.
    const float largest = std::max(s.startSize + s.startSizeVar, s.endSize + s.endSizeVar);
    // For example, 1000 particles of up to 32 units cost 1000 * 32 * 32 = 1,024,000.
    const double cost = double(s.maxParticles) * double(largest) * double(largest);
    if (cost > kMaxEffectCost) {
        error = std::to_string(s.maxParticles) + " particles of up to " + shortNumber(largest) +
                " units cost too much to draw (particles times their area at most " +
                std::to_string(long(kMaxEffectCost)) + ")";
        return false;
    }

    // The texture: embedded pixels win over a file name.
    Texture2D* texture = nullptr;
    const std::string fileName = d.stringOr("textureFileName", "");
    const std::string embedded = d.stringOr("textureImageData", "");
    if (!embedded.empty()) {
        std::string packed, png;
        if (!decodeBase64(embedded, packed)) {
            error = "textureImageData is not base64";
            return false;
        }
        // The bytes 1f 8b open a gzip stream and 78 a common zlib one; other data is taken as the
        // image itself. The casts matter because plain char may be signed, and 0x8b would then
        // compare as a negative number.
        bool compressed = packed.size() >= 2 && ((unsigned char)packed[0] == 0x1f && (unsigned char)packed[1] == 0x8b);
        compressed = compressed || (packed.size() >= 2 && (unsigned char)packed[0] == 0x78);
        if (compressed) {
            if (!inflateLimited(packed, kMaxEmbeddedImageBytes, png, error)) {
                error = "textureImageData: " + error;
                return false;
            }
        } else {
            png = std::move(packed);
        }
        // The definition's name is part of the key, so two definitions that embed different pixels
        // under one file name do not share a texture.
        const std::string key = name + "#" + (fileName.empty() ? "textureImageData" : fileName);
        texture = TextureCache::getInstance()->getTextureForKey(key);
        if (!texture) {
            Image image;
            if (!decodeImage(png, image, error)) {
                error = "textureImageData: " + error;
                return false;
            }
            texture = TextureCache::getInstance()->addImage(std::move(image), key);
        }
    } else if (!fileName.empty()) {
        // Beside the definition first, then as a path from the asset root.
        std::string path = folder + fileName;
        // The path from the root is taken only if the first one is missing and the second exists.
        // If neither exists, the path beside the definition is the one passed on.
        if (!folder.empty() &&
            !FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->fullPathForFilename(path)) &&
            FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->fullPathForFilename(fileName)))
            path = fileName;
        texture = TextureCache::getInstance()->addImageToDraw(path);  // reports a missing picture itself
    }
    initWithSettings(s, texture);
    setPosition(readNumber(d, "sourcePositionx", 0), readNumber(d, "sourcePositiony", 0));
    return true;
}

// ---- running ------------------------------------------------------------------------------------

void ParticleSystem::seedRandom(uint64_t seed) { g_randomState = seed; }
// Passing this value to seedRandom later resumes the sequence where it stood.
uint64_t ParticleSystem::randomState() { return g_randomState; }

// Ends emission only; update goes on moving the particles already alive until their time runs out.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _settings.duration;
    _emitCounter = 0;
}

// Also drops the particles still alive, unlike stopSystem. A system with a count of 0 stays
// inactive.
void ParticleSystem::resetSystem() {
    _active = _settings.maxParticles > 0;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, 0, kStepKey);
}

void ParticleSystem::onExit() {
    // The particles are kept, so an effect that leaves the scene freezes and goes on from there
    // when it enters again.
    unschedule(kStepKey);
    Node::onExit();
}

void ParticleSystem::emit(const Vec2& origin) {
    const ParticleSettings& s = _settings;
    Particle p;
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * randomMinus1To1());
    // A life of 0 has to stop here, because the rates of change below are divided by it. With life
    // 0.9 and variance 0.4 the result lies between 0.5 and 1.3 seconds.
    if (p.timeToLive <= 0) return;
    p.pos = {s.sourcePositionVar.x * randomMinus1To1(), s.sourcePositionVar.y * randomMinus1To1()};
    // The emitter's place in the world at birth; draw needs it to leave the particle behind when
    // the emitter moves.
    p.startPos = origin;
    Color4F start = varied(s.startColor, s.startColorVar), end = varied(s.endColor, s.endColorVar);
    p.color = start;
    // Change per second that reaches the end colour just as the life runs out: alpha going from 1
    // to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                    (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
    float startSize = std::max(0.0f, s.startSize + s.startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (s.endSize >= 0) {
        float endSize = std::max(0.0f, s.endSize + s.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    float startSpin = s.startSpin + s.startSpinVar * randomMinus1To1();
    float endSpin = s.endSpin + s.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;
    const float a = (s.angle + s.angleVar * randomMinus1To1()) * kPi / 180;
    if (s.mode == ParticleSettings::Mode::GRAVITY) {
        float speed = s.speed + s.speedVar * randomMinus1To1();
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = s.radialAccel + s.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * randomMinus1To1();
    } else {
        float startRadius = s.startRadius + s.startRadiusVar * randomMinus1To1();
        float endRadius = s.endRadius + s.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / p.timeToLive;
        p.angle = a;
        // After this conversion the field holds radians per second, in spite of its name, and
        // update adds it straight to the angle, which is in radians.
        p.degreesPerSecond = (s.rotatePerSecond + s.rotatePerSecondVar * randomMinus1To1()) * kPi / 180;
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    const ParticleSettings& s = _settings;
    if (_active && _emissionRate > 0) {
        if (_particles.capacity() < size_t(s.maxParticles)) _particles.reserve(size_t(s.maxParticles));
        const float interval = 1 / _emissionRate;
        const Vec2 origin = getNodeToWorldTransform().apply({0, 0});
        // Time is not saved up while the system is full, otherwise a burst would follow as soon as
        // places came free.
        if (int(_particles.size()) < s.maxParticles) _emitCounter += dt;
        // With an interval of 0.1 and 0.25 seconds on the counter, two particles come out and 0.05
        // is carried over. The counter goes down even if emit made nothing because the life was 0,
        // so the loop ends.
        while (int(_particles.size()) < s.maxParticles && _emitCounter > interval) {
            emit(origin);
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (s.duration >= 0 && _elapsed > s.duration) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays where it is, as the particle moved here has not been
            // stepped yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (s.mode == ParticleSettings::Mode::GRAVITY) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly at the centre has no outward direction; the radial and tangential
            // parts then vanish and only gravity acts on it.
            if (len > 0) radial = p.pos * (1 / len);
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + s.gravity;
            // The velocity is updated first and the position uses the new value, so a change of
            // order would alter the paths.
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is worked out anew from angle and radius, replacing the one emit chose.
            // The minus signs put angle 0 on the left, at (-radius, 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                   p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) {
    if (_particles.empty() || !_texture || opacity <= 0) return;
    // Particles stay where they were emitted in the world while the emitter moves on: shift
    // each one by how far the emitter's origin has gone since, seen in the emitter's frame.
    const AffineTransform nodeToWorld = getNodeToWorldTransform();
    const AffineTransform inverse = nodeToWorld.inverse();
    const Vec2 origin = nodeToWorld.apply({0, 0});
    _vertices.resize(_particles.size() * 4);
    size_t n = 0;
    for (const Particle& p : _particles) {
        if (p.size <= 0) continue;
        Vec2 moved = p.startPos - origin;
        // Only the linear part of the inverse applies, since moved is a distance and not a place.
        // If the emitter went from x = 100 to 130 without turn or scale, moved is -30 and the
        // particle is drawn 30 units to its left.
        Vec2 local = p.pos + Vec2{inverse.a * moved.x + inverse.c * moved.y, inverse.b * moved.x + inverse.d * moved.y};
        const float half = p.size / 2;
        const float rad = -p.rotation * kPi / 180;
        // Half the size is already multiplied in, so the corners need only sums: size 10 without
        // rotation gives c = 5, sn = 0 and corners at plus and minus 5.
        const float c = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Corners (-1,-1), (1,-1), (-1,1), (1,1) turned and scaled.
        const Vec2 corner[4] = {{-c + sn, -sn - c}, {c + sn, sn - c}, {-c - sn, -sn + c}, {c - sn, sn + c}};
        const Color4B col{uint8_t(clamp01(p.color.r) * color.r), uint8_t(clamp01(p.color.g) * color.g),
                          uint8_t(clamp01(p.color.b) * color.b), uint8_t(clamp01(p.color.a) * opacity * 255)};
        static const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            Vec2 w = world.apply(local + corner[k]);
            _vertices[n * 4 + size_t(k)] = {w.x, w.y, us[k], vs[k], col};
        }
        // Counts only the quads written; particles of size 0 leave no gap in the vertices.
        ++n;
    }
    if (n) ctx.drawQuads(_texture, _vertices.data(), n, _settings.blend);
}

// ---- built-in effects ------------------------------------------------------------------------------

Texture2D* ParticleSystem::defaultTexture() {
    const std::string key = "engine:particle-dot";
    if (auto* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
    Image dot;
    dot.width = dot.height = 32;
    dot.pixels.resize(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Measured from pixel centres, in units of the radius: x = 0 gives -0.96875 and x = 16
            // gives 0.03125. The corners lie beyond 1, where the clamp makes them fully
            // transparent.
            float dx = (float(x) + 0.5f - 16) / 16, dy = (float(y) + 0.5f - 16) / 16;
            float fall = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // Squaring softens the edge: halfway out, fall is 0.5 and alpha 63 instead of 127.
            uint32_t a = uint32_t(fall * fall * 255);
            dot.pixels[size_t(y) * 32 + size_t(x)] = a << 24 | 0xffffffu;
        }
    return TextureCache::getInstance()->addImage(std::move(dot), key);
}

bool ParticleExplosion::init() {
    ParticleSettings s;
    s.maxParticles = 350;
    s.duration = 0.12f;
    s.angle = 90, s.angleVar = 360;
    s.speed = 170, s.speedVar = 70;
    s.gravity = {0, -110};
    s.radialAccel = -30;
    s.life = 0.9f, s.lifeVar = 0.4f;
    s.startSize = 22, s.startSizeVar = 10, s.endSize = 4;
    s.startColor = {1.0f, 0.85f, 0.35f, 1}, s.startColorVar = {0, 0.15f, 0.15f, 0};
    s.endColor = {0.85f, 0.15f, 0.05f, 0};
    s.blend = BlendMode::Additive;
    initWithSettings(s, defaultTexture());
    // Must follow initWithSettings, which sets the rate from the life, here about 389 a second.
    // The new rate of about 2917 fits all 350 particles into the 0.12 seconds of emission.
    setEmissionRate(float(s.maxParticles) / s.duration);  // everything out at once
    return true;
}

bool ParticleFlower::init() {
    ParticleSettings s;
    s.maxParticles = 220;
    // Never stops by itself: about 73 particles a second replace those that die after 2 to 4
    // seconds.
    s.duration = -1;
    s.angle = 90, s.angleVar = 360;
    s.speed = 70, s.speedVar = 15;
    s.radialAccel = -50;
    s.tangentialAccel = 25;
    s.life = 3, s.lifeVar = 1;
    s.startSize = 26, s.startSizeVar = 8, s.endSize = -1;
    s.startColor = {0.95f, 0.45f, 0.75f, 1}, s.startColorVar = {0.05f, 0.2f, 0.2f, 0.2f};
    s.endColor = {0.4f, 0.2f, 0.9f, 0};
    s.blend = BlendMode::Additive;
    return initWithSettings(s, defaultTexture());
}

}  // namespace engine
