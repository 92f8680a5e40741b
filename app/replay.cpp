/*
 * Turns a recorded match into text or a link and back, and keeps recorded matches as numbered
 * files. formatReplay writes key lines in a fixed order, the inputs and a closing count;
 * parseReplay expects the same order, hands the inputs to parseScript and gives either a whole
 * replay or an error. A link takes that text through compacted, deflated and toBase64Url;
 * parseReplayLink undoes the three in reverse and ends in parseReplay, so files and links meet the
 * same checks. saveReplay needs listReplays to give the newest name first, both to number a new
 * file and to choose which old ones go.
 */
#include "app/replay.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/system.h"
#include "game/fight/difficulty.h"

namespace app {

namespace {

// A word of the replay as a message quotes it: at most 20 characters.
std::string quote(const std::string& word) {
    return "\"" + (word.size() > 20 ? word.substr(0, 20) + "..." : word) + "\"";
}

// Reads a count made of digits alone, at most `limit`; on failure `out` keeps its value. The
// digits are checked first because strtoull itself would take leading white space and a sign.
// Twenty characters are enough for the largest 64-bit number, 18446744073709551615.
bool plainNumber(const std::string& s, uint64_t limit, uint64_t& out) {
    if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull does not clear errno, so an old error would look like an overflow here.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end || v > limit) return false;
    out = v;
    return true;
}

// The narrow alphabet keeps out the comma that the runner puts between the two names for --fight,
// as well as slashes and dots.
bool isStem(const std::string& s) {
    return !s.empty() && s.size() <= 40 &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// Dump, Tree and Quit are left out: they steer a run and are no part of a match. Runner::record
// leaves the same three out of a recording.
bool isInput(ScriptEvent::Kind k) {
    return k == ScriptEvent::Began || k == ScriptEvent::Moved || k == ScriptEvent::Ended || k == ScriptEvent::Tap ||
           k == ScriptEvent::Background || k == ScriptEvent::Foreground || k == ScriptEvent::Back;
}

// "-" stands for no count at all, which is not the same as a count of 0.
std::string countText(const std::optional<int>& c) { return c ? std::to_string(*c) : "-"; }

// ---- base64url, without padding ------------------------------------------------------
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes make 24 bits, written as four characters of 6 bits. One byte left over gives two
// characters and two give three, with zero bits filling the last: the byte 0x78 becomes "eA" (30,
// then 0).
std::string toBase64Url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts through uint8_t matter where char is signed: a byte from 0x80 up would
        // otherwise spread its sign over the higher bits.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (rest > 1 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest > 1) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::optional<std::string> fromBase64Url(const std::string& text) {
    // One character over a group of four holds 6 bits, too few for a byte, so no encoder writes
    // that length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        int d = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '-'             ? 62
                : c == '_'             ? 63
                                       : -1;
        if (d < 0) return std::nullopt;
        // Old bits are not cleared; they move out of the top of `v`, and the mask below takes the
        // 8 wanted. For "eA", 30 and then 0 make 1920 with 12 bits waiting; shifted right by 4
        // that is 120, the byte 0x78, and the 4 bits left are dropped.
        v = (v << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xff);
        }
    }
    return out;
}

std::string deflated(const std::string& text) {
    // `size` goes in as the room there is, the worst case for this length, and comes back as the
    // bytes really written; hence the resize at the end.
    uLongf size = compressBound(uLong(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  uLong(text.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// At most `limit` bytes come out; a stream that would give more, or that is cut or broken,
// gives nothing.
std::optional<std::string> inflated(const std::string& data, size_t limit, std::string& error) {
    // The zeroed structure leaves the allocator fields null, which makes zlib use its own.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
        // Checked after each 16 KB piece, so a small link that unpacks to something huge is
        // stopped once it is at most one piece over the limit, not after it has filled the memory.
        if (out.size() > limit) {
            inflateEnd(&z);
            error = "it unpacks to more than " + std::to_string(limit >> 20) + " MB";
            return std::nullopt;
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Z_STREAM_END comes only when the stream is complete and its checksum agrees. A stream that
    // is cut short runs out of input first and leaves the loop with another status.
    if (status != Z_STREAM_END) {
        error = "its data is cut short or damaged";
        return std::nullopt;
    }
    return out;
}

}  // namespace

// The lines must stay in the order of kHeaderKeys, since parseReplay refuses a key out of its
// place. A new key has to be added here, there and in readHeaderLine.
std::string formatReplay(const Replay& r) {
    std::string s = "# twelvefists replay: play it back with twelvefists --replay FILE\n";
    s += "replay " + std::to_string(kReplayFormat) + "\n";
    s += "version " + r.version + "\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "random " + std::to_string(r.random[0]) + " " + std::to_string(r.random[1]) + " " +
         std::to_string(r.random[2]) + "\n";
    s += "fighters " + r.fighter + " " + r.computer + "\n";
    s += "difficulty " + r.difficulty + "\n";
    s += std::string("enter ") + (r.enterFade ? "fade" : "none") + "\n";
    s += "start " + std::to_string(r.start) + "\n";
    s += "counts " + countText(r.won) + " " + countText(r.lost) + "\n";
    s += "length " + std::to_string(r.length) + "\n";
    // Written even when there are no values: the reader needs the key's line and accepts it empty.
    s += "carried " + r.carried + "\n";
    for (const ScriptEvent& e : r.events) {
        s += formatScriptEvent(e);
        s += '\n';
    }
    // The last line counts the inputs, so that a file cut short between two lines (a copy
    // stopped half way, a full disk) is refused rather than played as a different match.
    s += "end " + std::to_string(r.events.size()) + "\n";
    return s;
}

namespace {

// The header's keys in their order; the format and the version come first, so that a replay
// of another game says so before anything else of it is read.
const char* const kHeaderKeys[] = {"replay", "version", "seed",   "random", "fighters", "difficulty",
                                   "enter",  "start",   "counts", "length", "carried"};

// What is wrong with a header line's value (w[0] is its key), or "": it went into `r`.
// `otherVersion` is set for a replay of another version, whose message is no line's.
std::string readHeaderLine(const std::vector<std::string>& w, const std::string& ourVersion, Replay& r,
                           bool& otherVersion) {
    // parseReplay has already matched the key to its place in kHeaderKeys, so no branch is needed
    // for an unknown one.
    const std::string& key = w[0];
    auto args = w.size() - 1;
    uint64_t n = 0;
    if (key == "replay") {
        if (args != 1 || !plainNumber(w[1], 1000000, n)) return "\"replay\" needs the format's number";
        if (n != uint64_t(kReplayFormat))
            return "a replay of format " + w[1] + "; this game reads format " + std::to_string(kReplayFormat);
    } else if (key == "version") {
        if (args != 1 || w[1].size() > 40) return "\"version\" needs the game's version";
        r.version = w[1];
        // The file holds the bare number, such as "0.1", while `ourVersion` has the name in front,
        // so the name is added before the two are compared.
        const std::string theirs = "twelvefists " + r.version;
        if (theirs != ourVersion) {
            otherVersion = true;
            return "recorded by " + theirs.substr(0, 60) + ", this is " + ourVersion +
                   ": matches play differently between versions, so it is not played";
        }
    } else if (key == "seed") {
        if (args != 1 || !plainNumber(w[1], UINT64_MAX, r.seed)) return "\"seed\" needs a whole number";
    } else if (key == "random") {
        // The middle state is held to 48 bits, at most 281474976710655.
        if (args != 3 || !plainNumber(w[1], UINT64_MAX, r.random[0]) ||
            !plainNumber(w[2], (1ull << 48) - 1, r.random[1]) || !plainNumber(w[3], UINT64_MAX, r.random[2]))
            return "\"random\" needs the generators' three states";
    } else if (key == "fighters") {
        if (args != 2 || !isStem(w[1]) || !isStem(w[2])) return "\"fighters\" needs two fighters' names";
        r.fighter = w[1];
        r.computer = w[2];
    } else if (key == "difficulty") {
        if (args != 1 || !game::levelNamed(w[1])) return "\"difficulty\" takes " + game::levelNames();
        r.difficulty = w[1];
    } else if (key == "enter") {
        if (args != 1 || (w[1] != "fade" && w[1] != "none")) return "\"enter\" takes \"fade\" or \"none\"";
        r.enterFade = w[1] == "fade";
    } else if (key == "start" || key == "length") {
        // The limit of 1000000000 lets the value fit a long even where that has 32 bits.
        if (args != 1 || !plainNumber(w[1], 1000000000, n)) return "\"" + key + "\" needs a number of frames";
        (key == "start" ? r.start : r.length) = long(n);
    } else if (key == "counts") {
        if (args != 2) return "\"counts\" needs the won and lost counts (\"-\": no file)";
        for (int i = 0; i < 2; ++i) {
            std::optional<int>& c = i == 0 ? r.won : r.lost;
            // The count stays unset, so that playback begins without that file rather than with a
            // 0 in it.
            if (w[1 + i] == "-") continue;
            if (!plainNumber(w[1 + i], INT32_MAX, n)) return "\"counts\" needs whole numbers or \"-\"";
            c = int(n);
        }
    } else if (key == "carried") {
        if (args > 64) return "\"carried\" holds too many values";
        // The words are joined again with single spaces. The values are not judged here; the
        // runner tries them with game::restoreCarriedState before it plays anything.
        for (size_t i = 1; i < w.size(); ++i) r.carried += (i > 1 ? " " : "") + w[i];
    }
    return {};
}

// What is wrong with the input lines of a replay of `length` frames whose "end" line counted
// `endCount` (none: no "end" line), or "".
std::string checkInputs(const ScriptParse& parsed, long length, std::optional<uint64_t> endCount) {
    // A line that cannot be read is reported first, as it would also make the count below disagree
    // and hide the real cause.
    if (!parsed.error.empty()) return parsed.error;
    if (!endCount || *endCount != parsed.events.size())
        return "it is cut short: " + (endCount ? "its \"end\" line counts " + std::to_string(*endCount) +
                                                     " inputs, it holds " + std::to_string(parsed.events.size())
                                               : std::string("it ends before its \"end\" line"));
    for (const ScriptEvent& e : parsed.events) {
        if (!isInput(e.kind))
            return "frame " + std::to_string(e.frame) +
                   ": a replay holds only input (touches, taps, back, background and foreground)";
        // Frames count from 0, so with a length of 5400 the last frame an input may have is 5399.
        if (e.frame >= length)
            return "frame " + std::to_string(e.frame) + ": an input after the replay's " + std::to_string(length) +
                   " frames";
    }
    return {};
}

}  // namespace

ReplayParse parseReplay(const std::string& text, const std::string& ourVersion) {
    ReplayParse result;
    if (text.size() > kReplayMaxBytes) {
        result.error = "it is larger than " + std::to_string(kReplayMaxBytes >> 20) + " MB";
        return result;
    }
    Replay r;
    std::string events;  // the input lines, the header's blanked so that line numbers hold
    engine::TextLines lines(text);
    int lineNo = 0;
    size_t nextKey = 0;
    std::optional<uint64_t> endCount;  // the "end" line's count of inputs, once read
    // Gives the error with the line reached so far and makes sure that no replay goes out with it.
    auto fail = [&](const std::string& msg) {
        result.error = "line " + std::to_string(lineNo) + ": " + msg;
        result.replay.reset();
        return result;
    };
    for (std::string_view line; lines.next(line);) {
        ++lineNo;
        // The words are split without the comment, but `line` itself stays whole and is what goes
        // on to parseScript.
        const std::vector<std::string> w = engine::splitWords(line.substr(0, line.find('#')));
        if (!w.empty() && endCount) return fail("a line after the replay's \"end\" line");
        // "end" counts as the closing line only after the whole header; earlier it is refused like
        // any other key out of place. Its line is blanked because it is no script event.
        if (!w.empty() && nextKey == std::size(kHeaderKeys) && w[0] == "end") {
            uint64_t n = 0;
            if (w.size() != 2 || !plainNumber(w[1], 100000000, n)) return fail("\"end\" needs the count of inputs");
            endCount = n;
            events += '\n';
            continue;
        }
        if (w.empty() || nextKey == std::size(kHeaderKeys)) {
            events += line;
            events += '\n';
            continue;
        }
        events += '\n';
        const std::string key = kHeaderKeys[nextKey];
        if (w[0] != key) {
            if (nextKey == 0)
                return fail("this is not a replay (it should begin with \"replay " + std::to_string(kReplayFormat) +
                            "\")");
            return fail("expected \"" + key + "\", found " + quote(w[0]));
        }
        ++nextKey;
        bool otherVersion = false;
        if (std::string why = readHeaderLine(w, ourVersion, r, otherVersion); !why.empty()) {
            // The version's message is about the whole replay, so it goes out without a line
            // number.
            if (!otherVersion) return fail(why);
            result.error = why;
            return result;
        }
    }
    if (nextKey == 0)
        return fail("this is not a replay (it should begin with \"replay " + std::to_string(kReplayFormat) + "\")");
    // Reached when the text stops inside the header; the first key still awaited is named.
    if (nextKey < std::size(kHeaderKeys))
        return fail(std::string("the replay ends before its \"") + kHeaderKeys[nextKey] + "\" line");
    ScriptParse parsed = parseScript(events);
    if (std::string why = checkInputs(parsed, r.length, endCount); !why.empty()) {
        result.error = why;
        return result;
    }
    // The inputs join the header only after the checks, so a caller that finds `replay` set has a
    // complete one.
    r.events = std::move(parsed.events);
    result.replay = std::move(r);
    return result;
}

namespace {

// A link's compact form of the text: each input line's "frame N" becomes "+D", the frames
// since the input before (most are a few frames apart, which packs far better).
std::string compacted(const std::string& text) {
    std::string out;
    engine::TextLines lines(text);
    long last = 0;
    for (std::string_view line; lines.next(line);) {
        // "frame 212 began ..." has its second space at index 9; from there on the line is copied
        // as it is, space included.
        const auto rest = line.compare(0, 6, "frame ") == 0 ? line.find(' ', 6) : std::string::npos;
        if (rest != std::string::npos) {
            const long frame = std::strtol(std::string(line.substr(6)).c_str(), nullptr, 10);
            out += "+";
            // Inputs at frames 212 and 219 become "+212" and "+7". They must be in frame order: a
            // step back would give "+-3", which expanded() does not accept as a count.
            out += std::to_string(frame - last);
            out.append(line, rest, std::string::npos);
            last = frame;
        } else if (line.empty() || line[0] != '#') {
            out += line;
        } else {
            continue;
        }
        out += '\n';
    }
    return out;
}

// Back to the file's form; a line "+D" that does not hold a plain count is left for the
// reader to refuse.
std::string expanded(const std::string& text) {
    std::string out;
    engine::TextLines lines(text);
    long last = 0;
    for (std::string_view line; lines.next(line);) {
        uint64_t delta = 0;
        const auto space = line.find(' ');
        // plainNumber has to come before the sum, since it fills `delta`. With both parts at most
        // 1000000000 the sum stays below 2^31 and cannot overflow a long.
        if (!line.empty() && line[0] == '+' && space != std::string::npos &&
            plainNumber(std::string(line.substr(1, space - 1)), 1000000000, delta) &&
            last + long(delta) <= 1000000000) {
            last += long(delta);
            out += "frame " + std::to_string(last);
            out += line.substr(space);
        } else {
            out += line;
        }
        out += '\n';
    }
    return out;
}

}  // namespace

std::string replayFragment(const Replay& replay) {
    return "#replay=" + toBase64Url(deflated(compacted(formatReplay(replay))));
}

bool looksLikeReplayLink(const std::string& arg) { return arg.find("#replay=") != std::string::npos; }

ReplayParse parseReplayLink(const std::string& link, const std::string& ourVersion) {
    ReplayParse result;
    // Measured before anything is decoded, so an oversized link costs no work.
    if (link.size() > kReplayMaxLinkBytes) {
        result.error = "the link is longer than " + std::to_string(kReplayMaxLinkBytes >> 20) + " MB";
        return result;
    }
    auto at = link.find("#replay=");
    // 8 is the length of "#replay="; without that marker the whole argument is taken as the data.
    std::string data = at == std::string::npos ? link : link.substr(at + 8);
    // A link pasted from a message may end in white space or carry more of the address.
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r' || data.back() == ' ')) data.pop_back();
    if (auto amp = data.find('&'); amp != std::string::npos) data.erase(amp);
    auto bytes = fromBase64Url(data);
    // A bare "#replay=" decodes to no bytes and is refused here too.
    if (!bytes || bytes->empty()) {
        result.error = "the link's replay is not URL-safe base64";
        return result;
    }
    std::string why;
    auto text = inflated(*bytes, kReplayMaxBytes, why);
    if (!text) {
        result.error = "the link's replay cannot be unpacked: " + why;
        return result;
    }
    // The text grows again as "+7" turns back into "frame 219", so parseReplay measures it anew
    // against kReplayMaxBytes.
    return parseReplay(expanded(*text), ourVersion);
}

std::vector<std::string> listReplays(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw on a file system error: a folder that is missing or cannot
    // be read gives an empty list, as on a first run.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // More than 14 characters means that "replay-" and ".replay", 7 each, cannot overlap and
        // have something between them.
        if (name.size() > 14 && name.compare(0, 7, "replay-") == 0 && name.size() >= 7 &&
            name.compare(name.size() - 7, 7, ".replay") == 0 && it->is_regular_file(ec))
            names.push_back(name);
    }
    // "replay-000123-..." : the number counts up, so the names sort by age.
    std::sort(names.rbegin(), names.rend());
    return names;
}

std::string saveReplay(const std::string& folder, const Replay& replay) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failure is not looked at here; the write below then fails and reports it.
    fs::create_directories(folder, ec);
    auto names = listReplays(folder);
    unsigned long next = 1;
    // The front name is the newest. Past the 7 characters of "replay-" strtoul stops at the next
    // dash, so "replay-000012-yoran-lumek.replay" gives 12 and the new file gets 13.
    if (!names.empty()) next = std::strtoul(names.front().c_str() + 7, nullptr, 10) + 1;
    char number[16];
    std::snprintf(number, sizeof number, "%06lu", next % 1000000);
    const std::string name = std::string("replay-") + number + "-" + replay.fighter + "-" + replay.computer + ".replay";
    const std::string path = (fs::path(folder) / name).string();
    // The write comes before the removal, so when it fails the older replays are still there.
    if (!engine::FileUtils::getInstance()->writeStringToFileUntraced(formatReplay(replay), path)) {
        std::fprintf(stderr, "twelvefists: cannot keep the replay in \"%s\"\n", folder.c_str());
        return {};
    }
    // The list was read before the file was written, so the new name is put in front by hand. With
    // 20 older replays it now has 21 names, and the one at index 20, the oldest, is removed.
    names.insert(names.begin(), name);
    for (size_t i = kReplaysKept; i < names.size(); ++i) fs::remove(fs::path(folder) / names[i], ec);
    return path;
}

}  // namespace app
