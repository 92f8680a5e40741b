// Screenshots of small scenes, checked at known pixels.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/action.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/progress.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/transition.h"
#include "media_support.h"

using namespace engine;
using media_test::MediaTest;

namespace {

constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff, kBlack = 0xff000000;

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

class Render : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        renderer = Renderer::createOffscreen(1136, 640);
        ASSERT_NE(renderer, nullptr);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        step();
    }
    void TearDown() override {
        renderer.reset();
        MediaTest::TearDown();
    }
    // Sprite of a fixture picture, scaled, placed at its centre.
    Sprite* add(const char* file, float x, float y, float scale, Node* parent = nullptr) {
        Sprite* s = Sprite::create(file);
        s->setScale(scale);
        s->setPosition(x, y);
        (parent ? parent : scene)->addChild(s);
        return s;
    }
    Image shot() {
        renderer->render(scene);
        Image image;
        EXPECT_TRUE(renderer->readPixels(image));
        return image;
    }
    // The pixel at a design point (origin bottom-left) of a 1136 x 640 frame.
    static std::string at(const Image& image, float x, float y) {
        int px = int(x * float(image.width) / 1136), py = image.height - 1 - int(y * float(image.height) / 640);
        return hex(image.at(px, py));
    }
    std::unique_ptr<Renderer> renderer;
    Scene* scene = nullptr;
};

TEST_F(Render, SpritesShowTheirPicturesWithFlipsRotationAndParents) {
    add("red.png", 100, 100, 10);                      // 40 x 40 around (100, 100)
    add("quad.png", 300, 300, 10);                     // 80 x 80: red top-left, green top-right ...
    add("quad.png", 500, 300, 10)->setFlippedX(true);  // mirrored
    add("quad.png", 700, 300, 10)->setRotation(90);    // a quarter turn clockwise
    Node* parent = Node::create();
    parent->setPosition(800, 100);
    parent->setScale(2);
    scene->addChild(parent);
    add("red.png", 10, 10, 1, parent);  // 8 x 8 around (820, 120)
    Image img = shot();

    struct Probe {
        float x, y;
        uint32_t colour;
    } probes[] = {
        {100, 100, kRed},   {118, 118, kRed},   {125, 100, kBlack},                      // plain
        {280, 320, kRed},   {320, 320, kGreen}, {280, 280, kBlue},  {320, 280, kWhite},  // upright
        {480, 320, kGreen}, {520, 320, kRed},   {480, 280, kWhite}, {520, 280, kBlue},   // flipped
        {720, 320, kRed},   {720, 280, kGreen}, {680, 320, kBlue},  {680, 280, kWhite},  // turned
        {820, 120, kRed},   {815, 120, kBlack}, {826, 126, kBlack},                      // child
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        EXPECT_EQ(at(img, p.x, p.y), hex(p.colour));
    }
    EXPECT_EQ(count("asset-error"), 0u);
}

TEST_F(Render, SheetFramesRotatedInTheTextureShowUpright) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Sprite* s = Sprite::createWithSpriteFrameName("turned.png");  // 12 x 4: red left, blue right
    s->setScale(10);
    s->setPosition(568, 320);
    scene->addChild(s);
    Sprite* mirrored = Sprite::createWithSpriteFrameName("turned.png");  // mirrored: blue left, red right
    mirrored->setScale(10);
    mirrored->setFlippedX(true);
    mirrored->setPosition(568, 520);
    scene->addChild(mirrored);
    Sprite* upsideDown = Sprite::createWithSpriteFrameName("turned.png");
    upsideDown->setScale(10, -10);  // mirrored by its scale: still red left, blue right
    upsideDown->setPosition(568, 100);
    scene->addChild(upsideDown);
    Sprite* trimmed = Sprite::createWithSpriteFrameName("hero2.png");  // 8 x 8 green in 12 x 12, offset (1, -1)
    trimmed->setScale(10);
    trimmed->setPosition(300, 200);  // picture spans x 270..350, y 150..230 (offset is y up)
    scene->addChild(trimmed);
    Image img = shot();
    EXPECT_EQ(at(img, 520, 320), hex(kRed));
    EXPECT_EQ(at(img, 616, 320), hex(kBlue));
    EXPECT_EQ(at(img, 520, 335), hex(kRed));
    EXPECT_EQ(at(img, 568, 345), hex(kBlack));  // 40 high: nothing above y 340
    EXPECT_EQ(at(img, 520, 520), hex(kBlue));
    EXPECT_EQ(at(img, 616, 520), hex(kRed));
    EXPECT_EQ(at(img, 520, 100), hex(kRed));
    EXPECT_EQ(at(img, 616, 100), hex(kBlue));
    EXPECT_EQ(at(img, 275, 155), hex(kGreen));
    EXPECT_EQ(at(img, 345, 225), hex(kGreen));
    EXPECT_EQ(at(img, 265, 200), hex(kBlack));
    EXPECT_EQ(at(img, 300, 145), hex(kBlack));
    EXPECT_EQ(at(img, 300, 235), hex(kBlack));
}

TEST_F(Render, TintOpacityGaugesAndBitmapTextAreDrawn) {
    Sprite* white = Sprite::create("quad.png");
    white->setTextureRect({4, 4, 4, 4});  // the white quarter
    white->setScale(10);
    white->setPosition(100, 500);
    white->setColor(Color3B::BLUE);
    scene->addChild(white);
    Sprite* faded = add("red.png", 200, 500, 10);
    faded->setOpacity(128);

    ProgressTimer* bar = ProgressTimer::create(Sprite::create("quad.png"));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setScale(10);
    bar->setPosition(400, 500);  // shows x 400..440 only
    scene->addChild(bar);
    ProgressTimer* left = ProgressTimer::create(Sprite::create("quad.png"));
    left->setMidpoint({0, 0});
    left->setBarChangeRate({1, 0});
    left->setPercentage(25);
    left->setScale(10);
    left->setPosition(600, 500);  // shows x 560..580 only
    scene->addChild(left);

    Label* text = Label::createWithBMFont("digits.fnt", "01");
    text->setScale(10);
    text->setPosition(900, 500);  // 90 x 100 around it: "0" red at the left, "1" green
    scene->addChild(text);
    Image img = shot();

    EXPECT_EQ(at(img, 100, 500), hex(kBlue));
    uint32_t fadedRed = (img.at(200, 639 - 500) >> 16) & 0xff;  // half of red over black
    EXPECT_NEAR(double(fadedRed), 128, 3);
    EXPECT_EQ(img.at(200, 639 - 500) & 0xffff, 0u);
    EXPECT_EQ(at(img, 380, 520), hex(kBlack));
    EXPECT_EQ(at(img, 420, 520), hex(kGreen));
    EXPECT_EQ(at(img, 420, 480), hex(kWhite));
    EXPECT_EQ(at(img, 565, 520), hex(kRed));
    EXPECT_EQ(at(img, 565, 480), hex(kBlue));
    EXPECT_EQ(at(img, 590, 520), hex(kBlack));
    EXPECT_EQ(at(img, 875, 500), hex(kRed));
    EXPECT_EQ(at(img, 915, 500), hex(kGreen));
    EXPECT_EQ(at(img, 940, 500), hex(kBlack));
}

TEST_F(Render, DesignAreaIsStretchedToTheOutputAndSavedAsPNG) {
    auto half = Renderer::createOffscreen(568, 160);  // x halved, y quartered
    add("red.png", 100, 100, 10);
    half->render(scene);
    Image img;
    ASSERT_TRUE(half->readPixels(img));
    EXPECT_EQ(hex(img.at(50, 160 - 25)), hex(kRed));         // (100, 100)
    EXPECT_EQ(hex(img.at(50 + 12, 160 - 25)), hex(kBlack));  // (124, 100) lies outside

    const std::string path = (std::filesystem::temp_directory_path() / "tf-media-shot.png").string();
    ASSERT_TRUE(half->savePNG(path));
    auto bytes = FileUtils::getInstance()->readFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    Image back;
    std::string error;
    ASSERT_TRUE(decodeImage(*bytes, back, error)) << error;
    EXPECT_EQ(back.width, 568);
    EXPECT_EQ(back.height, 160);
    EXPECT_EQ(hex(back.at(50, 135)), hex(kRed));
}

TEST_F(Render, QuadsOfOneTextureGoOutAsOneBatch) {
    for (int i = 0; i < 5; ++i) add("red.png", 50 + 60.0f * float(i), 50, 5);
    shot();
    EXPECT_EQ(renderer->getLastQuadCount(), 5);
    EXPECT_EQ(renderer->getLastBatchCount(), 1);
    add("quad.png", 500, 50, 1);
    add("red.png", 600, 50, 1);
    shot();
    EXPECT_EQ(renderer->getLastBatchCount(), 3);
}

TEST_F(Render, FadeTransitionDarkensAndLayersFill) {
    Scene* next = Scene::create();
    next->addChild(LayerColor::create({0, 255, 0, 255}));
    Director::getInstance()->replaceScene(TransitionFade::create(1, next));
    step(16);  // a quarter into the fade: the old (black) scene half darkened
    renderer->render(Director::getInstance()->getRunningScene());
    Image img;
    renderer->readPixels(img);
    EXPECT_EQ(at(img, 568, 320), hex(kBlack));
    step(30);  // three quarters: the green scene at about half brightness
    renderer->render(Director::getInstance()->getRunningScene());
    renderer->readPixels(img);
    uint32_t g = (img.at(568, 320) >> 8) & 0xff;
    EXPECT_GT(g, 90u);
    EXPECT_LT(g, 170u);
    step(20);
    renderer->render(Director::getInstance()->getRunningScene());
    renderer->readPixels(img);
    EXPECT_EQ(at(img, 568, 320), hex(kGreen));
}

TEST_F(Render, ParticlesDrawOneQuadEachAndNothingOutsideTheTree) {
    ParticleSystem* p = ParticleSystem::create("gravity.plist");
    p->setPosition(568, 320);
    scene->addChild(p);
    RefPtr<ParticleSystem> detached(ParticleSystem::create("gravity.plist"));
    step(30);
    shot();
    EXPECT_EQ(renderer->getLastQuadCount(), p->getParticleCount());
    EXPECT_GT(p->getParticleCount(), 5);
}

// The versus picture and the splash ball: a full orbit repeated forever, polar angle 0 to
// 360, azimuth 90 to 180 over 2 s. The camera passes behind the picture (mirrored) halfway
// and is back in front at the end, so each loop ends upright and the next starts without a
// jump; it never flattens the picture at the end of a loop.
TEST_F(Render, OrbitCameraShowsThePictureAsSeenFromTheOrbitingCamera) {
    Sprite* s = add("quad.png", 568, 320, 10);  // 80 x 80
    s->runAction(RepeatForever::create(OrbitCamera::create(2, 1, 0, 0, 360, 90, 90)));
    struct Recorder : RenderContext {
        void fillRect(const AffineTransform&, const Rect&, Color4B) override {}
        void drawQuads(Texture2D*, const QuadVertex* v, size_t n, BlendMode) override {
            if (n) corners.assign(v, v + 4);
        }
        std::vector<QuadVertex> corners;  // bottom-left, bottom-right, top-left, top-right
    };
    struct Case {
        int frame;     // frames of the orbit so far
        float width;   // bottom edge, right minus left: negative while mirrored
        float height;  // left edge, top minus bottom
    } cases[] = {
        {15, 78.5f, 57.6f},                     // tilting forward: foreshortened mostly in height
        {30, 0, 30.6f},                         // polar 90: edge on, a line
        {60, -80, 80},                          // from behind: mirrored, full size
        {90, 0, 73.9f},      {117, 79.0f, 80},  // nearly round again
        {120, 80, 80},                          // the loop's end: upright
        {135, 78.5f, 57.6f},                    // the next loop as the first
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        step(c.frame - done);
        done = c.frame;
        Recorder ctx;
        scene->visit(ctx, AffineTransform::identity(), 1, {255, 255, 255});
        ASSERT_EQ(ctx.corners.size(), 4u);
        EXPECT_NEAR(ctx.corners[1].x - ctx.corners[0].x, c.width, 0.3f);
        EXPECT_NEAR(ctx.corners[2].y - ctx.corners[0].y, c.height, 0.3f);
        // Turned about the anchor: the picture's centre stays where the node is.
        EXPECT_NEAR((ctx.corners[0].x + ctx.corners[3].x) / 2, 568, 0.01f);
        EXPECT_NEAR((ctx.corners[0].y + ctx.corners[3].y) / 2, 320, 0.01f);
    }
}

}  // namespace

namespace {

// A quad turned on the screen and reaching far outside it (the versus screen's spinning
// picture, scaled up, at any angle) shows in one piece: each quarter of the picture where it
// belongs, on both sides of the diagonal the quad is cut along. The software triangles it was
// drawn with lost their precision far outside the picture, and the two halves came out
// offset along that diagonal.
TEST_F(Render, ATurnedQuadReachingFarOutsideTheScreenShowsInOnePiece) {
    // 256 x 256 in four quarters: red top-left, green top-right, blue bottom-left, white
    // bottom-right; shown 3200 x 3200 around the screen's centre.
    Image quarters;
    quarters.width = quarters.height = 256;
    quarters.pixels.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            quarters.pixels[size_t(y * 256 + x)] = y < 128 ? (x < 128 ? kRed : kGreen) : (x < 128 ? kBlue : kWhite);
    RefPtr<Texture2D> texture(engine::create<Texture2D>(std::move(quarters), std::string("quarters")));
    Sprite* s = Sprite::createWithTexture(texture.get());
    s->setPosition(568, 320);
    s->setScale(12.5f);
    scene->addChild(s);
    for (float angle : {15.0f, 30.0f, 75.0f, 120.0f, 200.0f, 330.0f}) {
        SCOPED_TRACE("turned " + std::to_string(int(angle)));
        s->setRotation(angle);
        step();
        const Image img = shot();
        const float r = angle * 3.14159265f / 180;  // clockwise on the screen
        for (float a : {60.0f, 150.0f, 250.0f})
            for (float b : {60.0f, 150.0f, 250.0f}) {
                struct Quarter {
                    float x, y;
                    uint32_t colour;
                } quarters[] = {{-a, b, kRed}, {a, b, kGreen}, {-a, -b, kBlue}, {a, -b, kWhite}};
                for (const Quarter& q : quarters) {
                    const float x = 568 + q.x * std::cos(r) + q.y * std::sin(r);
                    const float y = 320 - q.x * std::sin(r) + q.y * std::cos(r);
                    if (x < 1 || x > 1135 || y < 1 || y > 639) continue;
                    EXPECT_EQ(at(img, x, y), hex(q.colour)) << "at (" << q.x << ", " << q.y << ") of the centre";
                }
            }
    }
}

// An upright picture mirrored and stretched past both sides of the screen (as the ground
// under the arena is: its lowest strip, upside down, wider than the screen) shows each of its
// pixels where the mirror puts them, on both sides of the diagonal the quad would be cut along.
TEST_F(Render, AMirroredQuadWiderThanTheScreenShowsEachPixelWhereTheMirrorPutsIt) {
    // 64 x 16, every pixel a colour of its own: red counts the columns, green the rows.
    Image grid;
    grid.width = 64;
    grid.height = 16;
    grid.pixels.resize(64 * 16);
    auto colour = [](int column, int row) {
        return 0xff000080u | uint32_t(column * 4) << 16 | uint32_t(row * 16) << 8;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) grid.pixels[size_t(y * 64 + x)] = colour(x, y);
    RefPtr<Texture2D> texture(engine::create<Texture2D>(std::move(grid), std::string("grid")));
    struct Case {
        const char* name;
        float scaleX, scaleY;
    } cases[] = {{"upside down", 40, -10}, {"mirrored", -40, 10}, {"both", -40, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(texture.get());
        s->setScale(c.scaleX, c.scaleY);  // 2560 x 160 around (568, 100): pixels 40 x 10
        s->setPosition(568, 100);
        scene->addChild(s);
        step();
        const Image img = shot();
        int wrong = 0;
        for (int column = 0; column < 64; ++column)
            for (int row = 0; row < 16; ++row) {
                // The middle of that pixel on the screen (design units, y up).
                const float fromLeft = (float(column) + 0.5f) * 40, fromTop = (float(row) + 0.5f) * 10;
                const float x = c.scaleX > 0 ? 568 - 1280 + fromLeft : 568 + 1280 - fromLeft;
                const float y = c.scaleY > 0 ? 180 - fromTop : 20 + fromTop;
                if (x < 1 || x > 1135) continue;
                if (at(img, x, y) != hex(colour(column, row)) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << column << ", " << row << " shows " << at(img, x, y) << " at " << x
                                  << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The quads a scene hands its renderer, in screen pixels of a 1136 x 640 output (y down).
struct QuadRecorder : RenderContext {
    struct Quad {
        Texture2D* texture;
        std::array<QuadVertex, 4> corners;
        BlendMode blend;
    };
    std::vector<Quad> quads;
    void fillRect(const AffineTransform&, const Rect&, Color4B) override {}
    void drawQuads(Texture2D* t, const QuadVertex* v, size_t n, BlendMode blend) override {
        for (size_t i = 0; i < n; ++i) {
            Quad q{t, {}, blend};
            for (int k = 0; k < 4; ++k) {
                q.corners[size_t(k)] = v[i * 4 + size_t(k)];
                q.corners[size_t(k)].y = 640 - q.corners[size_t(k)].y;
            }
            quads.push_back(q);
        }
    }
};

// The frame SDL's software renderer draws when asked plainly for each quad: an upright
// mirrored one as its flipped copy of the region, any other as two triangles (which it copies
// as a rectangle when they make an upright one).
Image drawnBySDL(Scene* scene) {
    QuadRecorder recorder;
    scene->visit(recorder, AffineTransform::identity(), 1.0f, Color3B::WHITE);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1136, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    std::vector<SDL_Texture*> made;
    for (const auto& [texture, q, blend] : recorder.quads) {
        const Image& image = texture->getImage();
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        made.push_back(t);
        const float w = float(image.width), h = float(image.height);
        const bool upright = q[0].x == q[2].x && q[1].x == q[3].x && q[0].y == q[1].y && q[2].y == q[3].y;
        const int flip = ((q[1].x - q[0].x) * (q[1].u - q[0].u) < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                         ((q[2].y - q[0].y) * (q[2].v - q[0].v) < 0 ? SDL_FLIP_VERTICAL : 0);
        if (upright && flip) {
            const SDL_Rect src{
                int(std::lround(std::min(q[0].u, q[1].u) * w)), int(std::lround(std::min(q[0].v, q[2].v) * h)),
                int(std::lround(std::fabs(q[1].u - q[0].u) * w)), int(std::lround(std::fabs(q[2].v - q[0].v) * h))};
            const float left = std::min(q[0].x, q[1].x), top = std::min(q[0].y, q[2].y);
            const SDL_FRect dst{left, top, std::max(q[0].x, q[1].x) - left, std::max(q[0].y, q[2].y) - top};
            SDL_SetTextureColorMod(t, q[0].color.r, q[0].color.g, q[0].color.b);
            SDL_SetTextureAlphaMod(t, q[0].color.a);
            SDL_RenderCopyExF(r, t, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
        } else {
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                const QuadVertex& c = q[size_t(k)];
                v[k] = {{c.x, c.y}, {c.color.r, c.color.g, c.color.b, c.color.a}, {c.u, c.v}};
            }
            const int indices[6] = {0, 1, 2, 2, 1, 3};
            SDL_RenderGeometry(r, t, v, 4, indices, 6);
        }
    }
    SDL_RenderFlush(r);
    Image out;
    out.width = 1136;
    out.height = 640;
    out.pixels.resize(1136 * 640);
    for (int y = 0; y < 640; ++y)
        std::memcpy(&out.pixels[size_t(y) * 1136], static_cast<const char*>(surface->pixels) + y * surface->pitch,
                    1136 * 4);
    for (auto& p : out.pixels) p |= 0xff000000u;
    for (SDL_Texture* t : made) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return out;
}

// The renderer copies the ground's strip from a mirrored picture it keeps, and opaque
// pictures without blending: the frame is still, pixel for pixel, the one SDL draws when
// asked plainly (the strip stretched by a fraction of its rows as the ground's is, tinted or
// not, see-through or not; drawn again as it moves, at a new size, and given up once its
// texture is gone).
TEST_F(Render, KeptMirroredCopiesAndOpaqueCopiesDrawWhatSDLDraws) {
    // 64 x 16, every pixel a colour of its own; the see-through one has every alpha from 0
    // to 255 among them.
    auto grid = [](bool opaque) {
        Image image;
        image.width = 64;
        image.height = 16;
        image.pixels.resize(64 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint32_t alpha = opaque ? 255 : uint32_t(x * 4 + y * 16 + x * y) % 256;
                image.pixels[size_t(y * 64 + x)] = alpha << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 16) << 8 | 0x80;
            }
        return image;
    };
    // An opaque picture wider than the screen, drawn at its own size (as the arena is).
    Image wide;
    wide.width = 1400;
    wide.height = 200;
    wide.pixels.resize(1400 * 200);
    for (size_t i = 0; i < wide.pixels.size(); ++i) wide.pixels[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    RefPtr<Texture2D> opaque(engine::create<Texture2D>(grid(true), std::string("opaque grid")));
    RefPtr<Texture2D> seeThrough(engine::create<Texture2D>(grid(false), std::string("see-through grid")));
    RefPtr<Texture2D> arena(engine::create<Texture2D>(std::move(wide), std::string("wide")));
    struct Case {
        const char* name;
        Texture2D* texture;
        float scaleX, scaleY;  // 64 x 16 grows to 2560 x 17 for the ground's stretch
        Color3B tint;
        uint8_t opacity;
    } cases[] = {
        {"the ground: upside down, a row longer", opaque.get(), 40, -17.0f / 16, Color3B::WHITE, 255},
        {"mirrored, see-through", seeThrough.get(), -40, 17.0f / 16, Color3B::WHITE, 255},
        {"both, tinted and faded", seeThrough.get(), -40, -10.25f, Color3B(250, 120, 30), 160},
        {"both, opaque but faded", opaque.get(), -40, -3, Color3B::WHITE, 200},
        {"opaque at its own size", arena.get(), 1, 1, Color3B::WHITE, 255},
        {"opaque stretched past the screen", arena.get(), 1.25f, 1.5f, Color3B::WHITE, 255},
        {"opaque stretched on the screen", opaque.get(), 7.3f, 9.1f, Color3B::WHITE, 255},
        {"opaque tinted", arena.get(), 1, 1, Color3B(200, 255, 255), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Sprite* back = Sprite::createWithTexture(seeThrough.get());  // something under it to blend with
        back->setScale(20);
        back->setPosition(568, 320);
        scene->addChild(back);
        Sprite* s = Sprite::createWithTexture(c.texture);
        s->setScale(c.scaleX, c.scaleY);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene->addChild(s);
        // Moved by fractions of a pixel (the ground follows the fight layer), then grown.
        const Vec2 places[] = {{568.3f, 100.6f}, {571.8f, 100.2f}, {-50.4f, 300.5f}, {560.5f, 120.7f}};
        for (size_t i = 0; i < std::size(places); ++i) {
            s->setPosition(places[i]);
            if (i == 3) s->setScale(c.scaleX * 1.1f, c.scaleY * 1.3f);
            step();
            const Image game = shot(), bare = drawnBySDL(scene);
            int wrong = 0;
            for (size_t p = 0; p < game.pixels.size(); ++p)
                if (game.pixels[p] != bare.pixels[p] && ++wrong <= 3)
                    ADD_FAILURE() << "frame " << i << ": pixel " << p % 1136 << ", " << p / 1136 << " is "
                                  << hex(game.pixels[p]) << ", SDL draws " << hex(bare.pixels[p]);
            EXPECT_EQ(wrong, 0) << "frame " << i;
        }
    }
    // The kept copies go with their textures (the sanitizer runs would tell a copy drawn or
    // freed after its texture), and the next frame draws what remains.
    scene->removeAllChildren();
    step();
    opaque.reset();
    seeThrough.reset();
    arena.reset();
    EXPECT_EQ(at(shot(), 568, 100), hex(kBlack));
}

}  // namespace
