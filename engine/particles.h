// Particle systems: from a definition file (".plist", the common emitter keys) or built in
// (explosion, flower).
//
// Keys read from a definition (numbers may be <real>, <integer> or <string>; all but
// maxParticles, a whole number, are optional):
//   maxParticles, duration (-1: forever), emitterType (0 gravity, 1 radius),
//   angle, angleVariance, speed, speedVariance, gravityx, gravityy,
//   radialAcceleration, radialAccelVariance, tangentialAcceleration, tangentialAccelVariance,
//   particleLifespan, particleLifespanVariance,
//   startParticleSize, startParticleSizeVariance, finishParticleSize (-1: the start size),
//   finishParticleSizeVariance,
//   startColorRed/Green/Blue/Alpha, startColorVarianceRed/Green/Blue/Alpha,
//   finishColorRed/Green/Blue/Alpha, finishColorVarianceRed/Green/Blue/Alpha,
//   sourcePositionx, sourcePositiony (the node's first position),
//   sourcePositionVariancex, sourcePositionVariancey,
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance,
//   blendFuncSource, blendFuncDestination (destination 1 draws additively),
//   maxRadius, maxRadiusVariance, minRadius, minRadiusVariance, rotatePerSecond,
//   rotatePerSecondVariance,
//   textureFileName (relative to the definition's folder),
//   textureImageData (base64 of a gzip-compressed PNG; used instead of the file when present).
// The emission rate is maxParticles / particleLifespan until setEmissionRate changes it.
// A definition whose particles would cost too much to draw (kMaxEffectCost) is refused.
//
// A system steps only while it is in a running scene; one outside the node tree is never
// stepped or drawn and keeps no particle memory. Its randomness comes from a generator of
// its own, seeded deterministically, so adding an effect never changes the game's draws.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/render_context.h"

namespace engine {

struct PlistValue;
class Texture2D;

// Everything an emitter is made of; the defaults make a small white puff.
struct ParticleSettings {
    enum class Mode { GRAVITY, RADIUS };
    Mode mode = Mode::GRAVITY;
    int maxParticles = 100;
    float duration = -1;                                                   // seconds; -1 forever
    float angle = 90, angleVar = 0;                                        // degrees, 0 = right, 90 = up
    float life = 1, lifeVar = 0;                                           // seconds
    float startSize = 16, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // pixels; end -1: start
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
    Vec2 sourcePositionVar;
    BlendMode blend = BlendMode::Alpha;
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // radius mode
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees per second
};

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;
    static constexpr int kMaxParticles = 10000;
    // A definition's particles times the square of their largest size (start or finish,
    // variance included) may not pass this (4 M: 10000 particles of 20 units, 100 of 200).
    static constexpr double kMaxEffectCost = 4.0 * 1024 * 1024;

    // From a definition file; a missing or broken file gives an empty system that emits
    // nothing (one asset-error line), never null. A file read once is not read again: its
    // settings are kept until purgeDefinitionCache().
    static ParticleSystem* create(const std::string& plistFile);
    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    // Reads a parsed definition; `folder` is where a texture file name is looked up,
    // `name` is used in messages. False (with `error`) when the definition is unusable.
    bool initWithDefinition(const PlistValue& definition, const std::string& folder, const std::string& name,
                            std::string& error);
    bool initWithSettings(const ParticleSettings& settings, Texture2D* texture);
    // The set-ups engine::create calls. A file that cannot be used still makes a system, empty
    // and silent (the problem has been reported), so that a scene never loses the node.
    using Node::init;
    bool init(const std::string& plistFile) {
        initWithFile(plistFile);
        return true;
    }

    const ParticleSettings& getSettings() const { return _settings; }
    // Particles per second.
    void setEmissionRate(float rate) { _emissionRate = rate < 0 ? 0 : rate; }
    float getEmissionRate() const { return _emissionRate; }
    int getTotalParticles() const { return _settings.maxParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    float getDuration() const { return _settings.duration; }
    bool isActive() const { return _active; }
    // Stops emitting; the particles already out live their lives.
    void stopSystem();
    // Starts again from nothing.
    void resetSystem();
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // One step of the emitter (called every frame while in a running scene).
    void update(float dt);
    void onEnter() override;
    void onExit() override;
    void draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) override;

    // Forgets the definitions read from files (and the textures they hold).
    static void purgeDefinitionCache();
    // Restarts the generator every particle system draws from (tests, replays).
    static void seedRandom(uint64_t seed);
    // The generator's state (seedRandom puts one back).
    static uint64_t randomState();
    // The round soft dot the built-in effects use.
    static Texture2D* defaultTexture();

private:
    struct Particle {
        Vec2 pos;       // relative to the emitter's origin when it was emitted
        Vec2 startPos;  // the emitter's origin in world coordinates at emission
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, timeToLive = 0;
        Vec2 dir;  // gravity: velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (radians)
    };
    void emit(const Vec2& worldOrigin);

    ParticleSettings _settings;
    Texture2D* _texture = nullptr;
    std::vector<Particle> _particles;
    std::vector<QuadVertex> _vertices;
    float _emissionRate = 0, _emitCounter = 0, _elapsed = 0;
    bool _active = true;
};

// A short burst of hot sparks that fall away.
class ParticleExplosion : public ParticleSystem {
public:
    static ParticleExplosion* create() { return engine::create<ParticleExplosion>(); }
    bool init() override;
};

// A steady bloom of petals swirling out from the centre.
class ParticleFlower : public ParticleSystem {
public:
    static ParticleFlower* create() { return engine::create<ParticleFlower>(); }
    bool init() override;
};

}  // namespace engine
