// Text: TrueType labels (through SDL2_ttf) and bitmap-font labels (".fnt" text files and
// their page pictures).
//
// A label lays its text out when the text (or a setting) changes, never per frame, so its
// content size is right at once, in headless runs too. Text is UTF-8; "\n" breaks a line.
// The anchor is the centre. A font that cannot be read gives one asset-error line; the
// label then keeps its text, has a content size of 0 x 0 and draws nothing.
//
// Bitmap fonts and their reader are in engine/bmfont.h.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/render_context.h"

namespace engine {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A TrueType font file (relative asset path) at a size in points.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(const std::string& file, float size) : fontFilePath(file), fontSize(size) {}
};

struct BMFont;

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2());
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    // Number of layout passes so far (a pass runs per text or setting change only).
    unsigned getLayoutCount() const { return _layouts; }

    void draw(RenderContext& ctx, const AffineTransform& world, float opacity, Color3B color) override;

    bool initWithTTF(const TTFConfig& config, const std::string& text, const Size& dimensions, TextHAlignment h,
                     TextVAlignment v, float maxLineWidth);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h, float maxLineWidth,
                        const Vec2& imageOffset);
    // The set-ups engine::create calls: a TrueType label, a bitmap-font label.
    using Node::init;
    bool init(const TTFConfig& config, const std::string& text, const Size& dimensions, TextHAlignment h,
              TextVAlignment v, float maxLineWidth) {
        return initWithTTF(config, text, dimensions, h, v, maxLineWidth);
    }
    bool init(const std::string& fntFile, const std::string& text, TextHAlignment h, float maxLineWidth,
              const Vec2& imageOffset) {
        return initWithBMFont(fntFile, text, h, maxLineWidth, imageOffset);
    }

private:
    void layout();
    void layoutTTF();
    void layoutBMFont();

    struct Batch {
        Texture2D* texture = nullptr;  // not owned: the font or _rendered holds it
        std::vector<QuadCorners> quads;
    };
    enum class Kind { None, TTF, BMFont } _kind = Kind::None;
    std::string _text;
    std::string _fontFile;
    float _fontSize = 12;
    Size _dimensions;  // a fixed box for TrueType text (0 x 0: the text's own size)
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    float _maxLineWidth = 0;  // 0: no limit; longer lines break at spaces
    Vec2 _imageOffset;
    std::shared_ptr<BMFont> _bmFont;
    Texture2D* _rendered = nullptr;  // TrueType text, owned
    std::vector<Batch> _batches;
    unsigned _layouts = 0;
};

// Drops the fonts no label uses any more (TrueType faces and bitmap fonts).
void purgeFontCaches();

}  // namespace engine
