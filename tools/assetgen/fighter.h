// The twelve fighters: their combat geometry (the hit-box points the game places
// the attack boxes at), their build and looks, the poses of every animation frame,
// and the drawing of a posed fighter.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace ag {

// ---- roster ----------------------------------------------------------------

// Hit-box points in frame pixels, origin at the frame's lower-left corner, y up.
struct HitPoints {
    Vec2 punchL, punchR, kickL, kickR, sitPunchL, sitPunchR, sitKickL, sitKickR;
};

enum class Hair {
    Bald,
    Ponytail,
    Hood,
    Topknot,
    Braid,
    KnightHelm,
    HornHelm,
    Mohawk,
    Goblin,
    Yeti,
    Luchador,
    Robot,
    Lizard
};

struct Build {
    double F;  // standing height in frame pixels
    double headR, neck, chestR, waistR, belly;
    double upperArm, foreArm, upperArmR, foreArmR, handR;
    double thigh, shin, thighR, shinR, footLen, footR;
    double hunch;             // forward lean of the upright stance, radians
    double headSquash = 1.0;  // head ellipse height / width
};

struct Look {
    Rgba skin, hair, top, pants, belt, gloves, boots, accent, eye;
    Hair hair_style;
    bool sleeves = false;      // upper arms covered by the top
    bool longSleeves = false;  // forearms covered too
    bool bareChest = false;    // torso shows skin above the belt
    bool legsBare = false;     // shins show skin (shorts)
    bool bareThighs = false;   // thighs show skin too
    bool highBoots = false;    // boots cover the shins
    bool tail = false, scarf = false, headband = false, beard = false, horns = false;
    bool furry = false, scaly = false, armour = false, robot = false;
    uint32_t cardColour = 0x444444;  // portrait background
};

struct FighterDef {
    std::string stem;
    std::string display;  // name printed on the selection card
    HitPoints hp;         // the game's roster table
    Build b;
    Look look;
    // The body's frame: every frame but the attacks' is this size, and the fight makes the
    // fighter's body from it.
    int frameW = 0, frameH = 0;
    // The attacks' frames are as high, and each as wide as its Left and Right points' x added
    // up: one picture, mirrored about its middle for the left, then strikes at both points.
    int punchW = 0, kickW = 0, sitPunchW = 0, sitKickW = 0;
    // Where each attack's fist or foot is drawn (unmirrored), in the body's frame: its Right
    // point, moved by where the attack's frame lies against the body's (frameShift).
    Vec2 aimPunch, aimKick, aimSitPunch, aimSitKick;
};

// The width of an action's frames (action index into actions()).
int frameWidth(const FighterDef& f, int action);
// How far the body's frame lies inside an action's frame: poses are made in the body's
// frame, and an action's frame is centred on it, so a point x of the action's frame is
// x - frameShift of the body's.
double frameShift(const FighterDef& f, int action);

// The roster in the game's order (yoran first, ezzrak last), frame sizes and aims filled in.
const std::vector<FighterDef>& roster();

struct ActionDef {
    const char* name;
    int frames;
};
// The seventeen actions with their frame counts, in the game's order.
const std::vector<ActionDef>& actions();
int totalActionFrames();  // 50

// ---- poses -----------------------------------------------------------------

enum class Face { Calm, Fierce, Shout, Pain, Dazed, Happy };
enum class Strike { None, Fist, Foot };

struct Pose {
    Vec2 pelvis;
    double lean = 0;                             // torso tilt, radians; positive leans the top forwards (+x)
    double headTilt = 0;                         // extra head tilt, positive nods forwards
    Vec2 nearFoot, farFoot;                      // ankle positions
    Vec2 nearHand, farHand;                      // hand centres
    double nearFootAngle = 0, farFootAngle = 0;  // 0 flat with the toes forwards
    bool nearFootAlongShin = false;              // kicking foot: follows the shin
    int nearKneeSide = 1, farKneeSide = 1;       // +1 knees forwards
    int nearElbowSide = -1, farElbowSide = -1;
    Face face = Face::Fierce;
    bool openHands = false;
    double glowR = 0;  // energy ball between the hands (power move)
    Vec2 glowAt;
    double flow = 0;  // sway of hair, scarf and tail, radians
    Strike strike = Strike::None;
    Vec2 strikeTarget;
};

struct Skeleton {
    Vec2 pelvis, neckBase, headC;
    double axisAngle = 0, headAngle = 0;
    Vec2 axis, perp;  // torso up and torso forwards
    Vec2 hipN, hipF, kneeN, kneeF, ankleN, ankleF, footDirN, footDirF;
    Vec2 shN, shF, elbowN, elbowF, wristN, wristF, handN, handF;
    Vec2 toeN, heelN, toeF, heelF;
};

Skeleton solve(const FighterDef& f, const Pose& p);
// Pose of one frame (action index into actions(), frame from 1).
Pose poseFor(const FighterDef& f, int action, int frame);
// The point that strikes: the fist's centre or the foot's striking centre.
Vec2 strikePoint(const FighterDef& f, const Skeleton& s, Strike which);
// Where a frame's strike is drawn (its aim), or false when the frame does not strike.
bool expectedStrike(const FighterDef& f, int action, int frame, Vec2& out, Strike& which);

// ---- drawing ---------------------------------------------------------------

// Draws the posed fighter; the view maps frame pixels (y up) to the picture.
void drawFighter(Image& img, const View& view, const FighterDef& f, const Pose& pose, const Skeleton& s);
// One animation frame: its picture, with room around the frame for a fist or foot that
// strikes beyond it (the sheet's offsets put the trimmed picture there), and where the frame
// lies in it.
struct FramePicture {
    Image img;
    int frameLeft = 0, frameW = 0;  // the frame is x frameLeft .. frameLeft + frameW, all of img's height
};
FramePicture renderFrame(const FighterDef& f, int action, int frame);

// ---- files -----------------------------------------------------------------

// game::assets::sheetPicture(stem) and sheetList(stem) under the asset root.
void writeFighterSheet(const std::string& root, const FighterDef& f);
// The sheet of game::assets::kMonsterStem and its texture.
void writeMonsterSheet(const std::string& root);
// Every frame of every fighter in one labelled picture.
void writeContactSheet(const std::string& file);
// Portraits: "avatar" (HUD and versus screen), "avatar1" (selection card) and
// "avatar2" (the card once chosen).
Image renderAvatar(const FighterDef& f, int kind);

}  // namespace ag
