/*
 * Turns script text into input events stamped with a frame number, and writes single events back
 * as text. parseScript() cuts a line into words, works out the frame and leaves the command and
 * its arguments to readCommand(); at the end it sorts the events by frame. The first bad line
 * stops the parse with a message and no events. formatScriptEvent() writes the "frame N" form, so
 * the frame needs no rounding when read again.
 */
#include "app/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/system.h"
#include "engine/trace.h"

namespace app {

namespace {

// The whole word must be a number: "1.5x" fails because end stops at the x. strtod also takes
// "inf" and "nan", hence isfinite. errno is cleared first, since strtod sets it on failure but
// does not reset it. out is written even when the result is false.
bool toDouble(const std::string& s, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && !errno && !*end && std::isfinite(out);
}

// Base 10 is fixed, so "010" is ten and "0x10" fails at the x. A value too big for a long sets
// errno and fails too.
bool toLong(const std::string& s, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && !errno && !*end;
}

// A word of the script as a message quotes it: at most 20 characters, control bytes escaped.
std::string quoted(const std::string& word) {
    std::string out(1, '"');
    out += engine::excerpt(word, 20);
    out += '"';
    return out;
}

// These words must stay the ones readCommand() accepts, or a recorded script would not parse.
const char* kindName(ScriptEvent::Kind k) {
    switch (k) {
        case ScriptEvent::Began: return "began";
        case ScriptEvent::Moved: return "moved";
        case ScriptEvent::Ended: return "ended";
        case ScriptEvent::Tap: return "tap";
        case ScriptEvent::Background: return "background";
        case ScriptEvent::Foreground: return "foreground";
        case ScriptEvent::Back: return "back";
        case ScriptEvent::Dump: return "dump";
        case ScriptEvent::Tree: return "tree";
        case ScriptEvent::Quit: return "quit";
    }
    return "?";
}

// Reads a line's command and its arguments (w[2] on) into e, or says what is wrong with them.
std::string readCommand(const std::vector<std::string>& w, ScriptEvent& e) {
    const std::string& cmd = w[2];
    // The size is unsigned and would wrap below three words; parseScript() turns such lines away
    // first.
    size_t args = w.size() - 3;
    auto coords = [&](size_t first, engine::Vec2& p) {
        double x = 0, y = 0;
        // Beyond this a float is no longer a place (1e300 became infinity, which a recording
        // wrote as "null" and could not read back).
        constexpr double kFar = 1e6;
        if (!toDouble(w[first], x) || !toDouble(w[first + 1], y)) return false;
        if (std::fabs(x) > kFar || std::fabs(y) > kFar) return false;
        p = {float(x), float(y)};
        return true;
    };
    if (cmd == "began" || cmd == "moved" || cmd == "ended") {
        long id = 0;
        // The count is tested first, so w[3] to w[5] exist when they are read. The id's limit lets
        // it fit an int below.
        if (args != 3 || !toLong(w[3], id) || id < 0 || id > 1000000 || !coords(4, e.location))
            return cmd + " needs ID X Y";
        e.id = int(id);
        e.kind = cmd == "began" ? ScriptEvent::Began : cmd == "moved" ? ScriptEvent::Moved : ScriptEvent::Ended;
    } else if (cmd == "tap") {
        if (args != 2 || !coords(3, e.location)) return "tap needs X Y";
        e.kind = ScriptEvent::Tap;
    } else {
        static const std::pair<const char*, ScriptEvent::Kind> plain[] = {{"background", ScriptEvent::Background},
                                                                          {"foreground", ScriptEvent::Foreground},
                                                                          {"back", ScriptEvent::Back},
                                                                          {"dump", ScriptEvent::Dump},
                                                                          {"tree", ScriptEvent::Tree},
                                                                          {"quit", ScriptEvent::Quit}};
        auto it = std::find_if(std::begin(plain), std::end(plain), [&](auto& p) { return cmd == p.first; });
        if (it == std::end(plain)) return "unknown command " + quoted(cmd);
        if (args != 0) return cmd + " takes no arguments";
        e.kind = it->second;
    }
    return {};
}

}  // namespace

ScriptParse parseScript(const std::string& text) {
    ScriptParse result;
    engine::TextLines lines(text);
    int lineNo = 0;
    for (std::string_view line; lines.next(line);) {
        ++lineNo;
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // are skipped but still counted, so messages name the right line.
        const std::vector<std::string> w = engine::splitWords(line.substr(0, line.find('#')));
        if (w.empty()) continue;
        auto fail = [&](const std::string& msg) {
            result.error = "line " + std::to_string(lineNo) + ": " + msg;
            result.events.clear();
            return result;
        };
        if (w.size() < 3) return fail("expected \"at S COMMAND\" or \"frame N COMMAND\"");
        ScriptEvent e;
        if (w[0] == "at") {
            double s = 0;
            if (!toDouble(w[1], s) || s < 0 || s > 1e7) return fail("bad time " + quoted(w[1]));
            // Game time runs at 60 frames a second: 1.5 gives frame 90, and 0.01 gives 0.6,
            // rounded to frame 1. The limit of 1e7 seconds is 6e8 frames, which fits a 32-bit
            // long.
            e.frame = std::lround(s * 60);
        } else if (w[0] == "frame") {
            if (!toLong(w[1], e.frame) || e.frame < 0) return fail("bad frame " + quoted(w[1]));
        } else {
            return fail("a line starts with \"at\" or \"frame\", not " + quoted(w[0]));
        }
        if (std::string why = readCommand(w, e); !why.empty()) return fail(why);
        result.events.push_back(e);
    }
    // The sort must be stable: a "began" and an "ended" in the same frame would otherwise be free
    // to swap.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}

std::string formatScriptEvent(const ScriptEvent& e) {
    std::string s = "frame ";
    s += std::to_string(e.frame);
    s += ' ';
    s += kindName(e.kind);
    switch (e.kind) {
        case ScriptEvent::Began:
        case ScriptEvent::Moved:
        case ScriptEvent::Ended:
            s += ' ';
            s += std::to_string(e.id);
            [[fallthrough]];
        case ScriptEvent::Tap:
            s += ' ';
            s += engine::trace::number(e.location.x);
            s += ' ';
            s += engine::trace::number(e.location.y);
            break;
        default: break;
    }
    return s;
}

}  // namespace app
