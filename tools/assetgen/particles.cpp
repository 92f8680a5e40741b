// Particle definitions in the common emitter property-list format, and their
// textures. The power projectile embeds its texture (gzip + base64) so that the
// embedded path is always in use.
#include <cmath>

#include "assets.h"
#include "detmath.h"
#include "game/assets.h"
#include "output.h"

namespace ag {

namespace {

// Colour channels from 0 to 1. The same type holds the variances, where each number is a spread
// around the matching channel rather than a colour.
struct Colour4 {
    double r, g, b, a;
};

// One effect's settings, named after the property-list keys. The defaults describe a plain white
// additive emitter, so a recipe sets just the fields in which it differs. Angles are in degrees
// and times in seconds; a variance is the largest deviation to either side of its value.
struct Emitter {
    int maxParticles = 100;
    // In this format -1 means that the emitter keeps running until it is stopped; the burst
    // effects below set a short time instead.
    double duration = -1;
    int emitterType = 0;  // 0 gravity, 1 radius
    double angle = 90, angleVariance = 0;
    double speed = 0, speedVariance = 0;
    double gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double particleLifespan = 1, particleLifespanVariance = 0;
    double startParticleSize = 16, startParticleSizeVariance = 0;
    double finishParticleSize = 16, finishParticleSizeVariance = 0;
    Colour4 startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Colour4 finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    double sourcePositionx = 0, sourcePositiony = 0;
    double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int blendFuncSource = 770, blendFuncDestination = 1;  // additive
    // Used in radius mode; emitterPlist leaves these five out for a gravity emitter.
    double maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
};

// Writes the settings as one flat dictionary. The key strings are what a reader of the format
// looks up, so a misspelt key would lose its value without any error here. An empty embedded
// string means that the texture is found by file name alone.
std::string emitterPlist(const Emitter& e, const std::string& textureFile, const std::string& embedded) {
    Plist p;
    p.beginDict("");
    p.integer("maxParticles", e.maxParticles);
    p.real("duration", e.duration);
    p.integer("emitterType", e.emitterType);
    p.real("angle", e.angle);
    p.real("angleVariance", e.angleVariance);
    p.real("speed", e.speed);
    p.real("speedVariance", e.speedVariance);
    p.real("gravityx", e.gravityx);
    p.real("gravityy", e.gravityy);
    p.real("radialAcceleration", e.radialAcceleration);
    p.real("radialAccelVariance", e.radialAccelVariance);
    p.real("tangentialAcceleration", e.tangentialAcceleration);
    p.real("tangentialAccelVariance", e.tangentialAccelVariance);
    p.real("particleLifespan", e.particleLifespan);
    p.real("particleLifespanVariance", e.particleLifespanVariance);
    p.real("startParticleSize", e.startParticleSize);
    p.real("startParticleSizeVariance", e.startParticleSizeVariance);
    p.real("finishParticleSize", e.finishParticleSize);
    p.real("finishParticleSizeVariance", e.finishParticleSizeVariance);
    // Spreads one colour over four keys: the stem "startColor" gives "startColorRed",
    // "startColorGreen", "startColorBlue" and "startColorAlpha".
    auto colour = [&](const std::string& stem, const Colour4& c) {
        p.real(stem + "Red", c.r);
        p.real(stem + "Green", c.g);
        p.real(stem + "Blue", c.b);
        p.real(stem + "Alpha", c.a);
    };
    colour("startColor", e.startColor);
    colour("startColorVariance", e.startColorVariance);
    colour("finishColor", e.finishColor);
    colour("finishColorVariance", e.finishColorVariance);
    p.real("sourcePositionx", e.sourcePositionx);
    p.real("sourcePositiony", e.sourcePositiony);
    p.real("sourcePositionVariancex", e.sourcePositionVariancex);
    p.real("sourcePositionVariancey", e.sourcePositionVariancey);
    p.real("rotationStart", e.rotationStart);
    p.real("rotationStartVariance", e.rotationStartVariance);
    p.real("rotationEnd", e.rotationEnd);
    p.real("rotationEndVariance", e.rotationEndVariance);
    p.integer("blendFuncSource", e.blendFuncSource);
    p.integer("blendFuncDestination", e.blendFuncDestination);
    if (e.emitterType == 1) {
        p.real("maxRadius", e.maxRadius);
        p.real("maxRadiusVariance", e.maxRadiusVariance);
        p.real("minRadius", e.minRadius);
        p.real("rotatePerSecond", e.rotatePerSecond);
        p.real("rotatePerSecondVariance", e.rotatePerSecondVariance);
    }
    p.string("textureFileName", textureFile);
    if (!embedded.empty()) p.string("textureImageData", embedded);
    p.endDict();
    return p.finish();
}

// White, soft-edged particle shapes; the emitter colours them.
Image softDot(int s, double hardness) {
    // Alpha falls from the centre to zero at the inscribed circle, and hardness sets how quickly.
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Measures from the pixel's centre in units of half the picture, which keeps the shape
            // symmetric: with s = 32, x = 0 gives -0.96875 and x = 31 gives +0.96875.
            double dx = (x + 0.5 - s / 2.0) / (s / 2.0), dy = (y + 0.5 - s / 2.0) / (s / 2.0);
            double d = std::sqrt(dx * dx + dy * dy);
            double a = dm::clamp(1.0 - d, 0, 1);
            // A larger hardness gives a smaller exponent and a fuller dot. Halfway out, where the
            // base is 0.5, hardness 0.3 gives an exponent of 1.43 and alpha 0.37, while 0.9 gives
            // 0.77 and 0.59. The last factor forces the corners outside the circle to zero.
            a = dm::pow(a, 1.0 / (0.4 + hardness)) * (d < 1 ? 1 : 0);
            img.blend(x, y, {1, 1, 1, 1}, a);
        }
    return img;
}

Image ringTexture(int s) {
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double dx = (x + 0.5 - s / 2.0) / (s / 2.0), dy = (y + 0.5 - s / 2.0) / (s / 2.0);
            double d = std::sqrt(dx * dx + dy * dy);
            // Brightest at 0.7 of the half width and zero at 0.42 and 0.98, so the ring closes
            // just inside the picture's edge. Squaring softens both flanks: at 0.84 the linear
            // value 0.5 becomes 0.25.
            double a = dm::clamp(1.0 - std::fabs(d - 0.7) / 0.28, 0, 1);
            img.blend(x, y, {1, 1, 1, 1}, a * a);
        }
    return img;
}

Image sparkTexture(int s) {
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double dx = std::fabs((x + 0.5 - s / 2.0) / (s / 2.0)), dy = std::fabs((y + 0.5 - s / 2.0) / (s / 2.0));
            // The product dx * dy is small near the axes and grows quickly off them, which leaves
            // a four-pointed star. At dx = dy = 0.25 the sum is 0.75 + 0.28, already past 1, so
            // the alpha is zero. Along the pixel rows beside an axis, with s = 32, the arm fades
            // out near 0.85.
            double star = dm::clamp(1.0 - (dx * dy * 12 + std::sqrt(dx * dx + dy * dy) * 0.8), 0, 1);
            img.blend(x, y, {1, 1, 1, 1}, star);
        }
    return img;
}

}  // namespace

// Appends two jobs: one writes four effects with their texture files, the other a single effect
// that carries its texture inside. The lambdas capture nothing and build their emitters locally,
// so the jobs can run on different threads; keep shared mutable state out of them.
void addParticleJobs(std::vector<Job>& jobs) {
    jobs.push_back({"res/Particles", [](const std::string& root) {
                        // The fighters' aura: red embers rising.
                        Emitter aura;
                        aura.maxParticles = 200;
                        aura.angle = 90;
                        aura.angleVariance = 30;
                        aura.speed = 30;
                        aura.speedVariance = 15;
                        // Positive gravity points up here, so the embers speed up as they rise:
                        // over the mean life of 0.8 s, one launched straight up climbs 30 * 0.8 +
                        // 0.5 * 40 * 0.64 = 36.8 units.
                        aura.gravityy = 40;
                        aura.particleLifespan = 0.8;
                        aura.particleLifespanVariance = 0.3;
                        aura.startParticleSize = 28;
                        aura.startParticleSizeVariance = 8;
                        aura.finishParticleSize = 6;
                        aura.startColor = {1, 0.32, 0.12, 0.8};
                        aura.startColorVariance = {0.1, 0.1, 0.05, 0.1};
                        // Ending at alpha 0 lets a particle fade away instead of vanishing at full
                        // strength.
                        aura.finishColor = {0.9, 0.05, 0.02, 0};
                        aura.sourcePositionVariancex = 24;
                        aura.sourcePositionVariancey = 36;
                        // The property list names the texture without its folder. The two
                        // spellings must stay the same, or the effect would point to a picture
                        // that is not there.
                        savePng(softDot(32, 0.3), prepare(root, "res/Particles/red_texture.png"));
                        writeText(prepare(root, game::assets::kAuraEffect), emitterPlist(aura, "red_texture.png", ""));

                        // Blood: a short burst of heavy drops that fall.
                        Emitter blood;
                        blood.maxParticles = 150;
                        blood.duration = 0.2;
                        blood.angle = 90;
                        // 180 degrees to either side covers the full circle, so the drops leave in
                        // all directions.
                        blood.angleVariance = 180;
                        blood.speed = 170;
                        blood.speedVariance = 70;
                        // Strong downward pull: a drop thrown straight up at 170 peaks after 170 /
                        // 520 = 0.33 s, about 28 units up, and is falling again before its mean
                        // life of 0.5 s ends.
                        blood.gravityy = -520;
                        blood.particleLifespan = 0.5;
                        blood.particleLifespanVariance = 0.2;
                        blood.startParticleSize = 14;
                        blood.startParticleSizeVariance = 6;
                        blood.finishParticleSize = 5;
                        blood.finishParticleSizeVariance = 2;
                        blood.startColor = {0.78, 0.04, 0.05, 1};
                        blood.startColorVariance = {0.12, 0.02, 0.02, 0};
                        blood.finishColor = {0.45, 0, 0.02, 0};
                        blood.sourcePositionVariancex = 6;
                        blood.sourcePositionVariancey = 6;
                        blood.blendFuncSource = 770;
                        // 771 is one minus source alpha, ordinary transparency. With the additive
                        // default, overlapping drops would brighten instead of staying dark red.
                        blood.blendFuncDestination = 771;
                        savePng(softDot(32, 0.9), prepare(root, "res/Particles/blood.png"));
                        writeText(prepare(root, game::assets::kBloodEffect), emitterPlist(blood, "blood.png", ""));

                        // Two projectiles meeting: a fiery ring expanding (radius mode).
                        Emitter ring;
                        ring.maxParticles = 240;
                        ring.duration = 0.12;
                        // Radius mode places particles by angle and distance from the centre, so
                        // speed and gravity are left at zero.
                        ring.emitterType = 1;
                        ring.angle = 0;
                        ring.angleVariance = 180;
                        ring.particleLifespan = 0.6;
                        ring.particleLifespanVariance = 0.05;
                        ring.startParticleSize = 18;
                        ring.startParticleSizeVariance = 4;
                        ring.finishParticleSize = 4;
                        ring.startColor = {1, 0.85, 0.35, 1};
                        ring.finishColor = {1, 0.2, 0.05, 0};
                        // In this format a particle starts at maxRadius and ends at minRadius,
                        // whatever the names suggest. Starting at 4 and ending at 70 is what makes
                        // the ring grow, by about 66 units in 0.6 s; swapping the two would make
                        // it shrink.
                        ring.maxRadius = 4;
                        ring.maxRadiusVariance = 2;
                        ring.minRadius = 70;
                        // Degrees per second: over a life of 0.6 s a particle also turns 36
                        // degrees around the centre, give or take its variance.
                        ring.rotatePerSecond = 60;
                        ring.rotatePerSecondVariance = 20;
                        savePng(ringTexture(64), prepare(root, "res/Particles/ring.png"));
                        writeText(prepare(root, game::assets::kClashEffect), emitterPlist(ring, "ring.png", ""));

                        // A blocked blast: blue-white sparks fanning out from the guard.
                        Emitter block;
                        block.maxParticles = 120;
                        block.duration = 0.15;
                        block.angle = 90;
                        // The sparks leave between 10 and 170 degrees, all in the upper half, and
                        // the negative gravity then bends them down.
                        block.angleVariance = 80;
                        block.speed = 120;
                        block.speedVariance = 50;
                        block.gravityy = -120;
                        block.tangentialAcceleration = 40;
                        block.tangentialAccelVariance = 30;
                        block.particleLifespan = 0.4;
                        block.particleLifespanVariance = 0.1;
                        block.startParticleSize = 22;
                        block.startParticleSizeVariance = 6;
                        block.finishParticleSize = 2;
                        block.startColor = {0.65, 0.88, 1, 1};
                        block.startColorVariance = {0.1, 0.05, 0, 0};
                        block.finishColor = {0.2, 0.4, 1, 0};
                        block.sourcePositionVariancex = 10;
                        block.sourcePositionVariancey = 20;
                        // The rotation starts at 0 and ends between 90 and 270 degrees, so sparks
                        // spin at different rates. It shows because the star texture is not round.
                        block.rotationEnd = 180;
                        block.rotationEndVariance = 90;
                        savePng(sparkTexture(32), prepare(root, "res/Particles/spark.png"));
                        writeText(prepare(root, game::assets::kBlockEffect), emitterPlist(block, "spark.png", ""));
                    }});
    jobs.push_back({game::assets::kPowerEffect, [](const std::string& root) {
                        // The power projectile: a crackling ball of blue energy.
                        Emitter ball;
                        ball.maxParticles = 160;
                        ball.angle = 180;
                        // A variance of 360 more than covers the circle, so the particles leave in
                        // all directions.
                        ball.angleVariance = 360;
                        ball.speed = 35;
                        ball.speedVariance = 20;
                        // Negative radial acceleration pulls particles back towards the source
                        // while the tangential one pushes them sideways, so the ball stays compact
                        // and swirls.
                        ball.radialAcceleration = -30;
                        ball.tangentialAcceleration = 60;
                        ball.tangentialAccelVariance = 40;
                        ball.particleLifespan = 0.45;
                        ball.particleLifespanVariance = 0.12;
                        ball.startParticleSize = 52;
                        ball.startParticleSizeVariance = 12;
                        ball.finishParticleSize = 10;
                        ball.finishParticleSizeVariance = 4;
                        ball.startColor = {0.45, 0.82, 1, 1};
                        ball.startColorVariance = {0.1, 0.1, 0, 0};
                        ball.finishColor = {0.1, 0.25, 1, 0};
                        ball.sourcePositionVariancex = 8;
                        ball.sourcePositionVariancey = 8;
                        // A reader has to undo these steps in reverse: base64, then gzip, then
                        // PNG. Base64 comes last because raw compressed bytes cannot stand in XML
                        // text.
                        std::string data = base64(gzip(pngBytes(softDot(64, 0.2))));
                        // The file name passed here is just a label: this job saves no such
                        // picture, and the image itself travels in data.
                        writeText(prepare(root, game::assets::kPowerEffect),
                                  emitterPlist(ball, "bigPowerHero.png", data));
                    }});
}

}  // namespace ag
