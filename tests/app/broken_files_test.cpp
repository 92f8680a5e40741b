// Broken files as a tester would plant them: one row per damaged asset or result-file state,
// each run through the real program, the asset check and a headless fight. No row may crash
// or hang (a run past its time limit is a failure), the problem is named, and a count that
// cannot be read is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "files.h"

namespace fs = std::filesystem;
using testfiles::readAll;

namespace {

// Both the source of the hard-linked copies and of the healthy bytes some rows start from, so
// nothing here may write to a file under it.
const std::string kTree = TF_TEST_ASSET_DIR;

// Replaces a file of a hard-linked copy without touching the tree it links to.
void plant(const fs::path& p, const std::string& bytes) {
    // A hard link shares its contents with the original, so opening the name for writing would
    // truncate the real asset too. Removing it first drops only the copy's name, and the stream
    // then creates a new file.
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << bytes;
}

struct Outcome {
    // Stays -1 when the command could not be started at all, which no row accepts.
    int status = -1;  // the exit status; 124 when the time limit ended it, 128 + n for signal n
    std::string out;
};

// Runs the program under a time limit, standard error into `err` (if given).
Outcome run(const std::string& args, int seconds, const std::string& err = "/dev/null") {
    // On time-out the program is first asked to terminate, then killed 5 seconds later if it is
    // still there. The arguments go in as they are, so callers put their own quotes around paths.
    const std::string cmd = "timeout -k 5 " + std::to_string(seconds) + " '" + std::string(TF_TWELVEFISTS_BIN) + "' " +
                            args + " 2>'" + err + "'";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Reads to the end of the output before pclose, since a child with more to say than the pipe
    // holds would otherwise wait on it.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int w = pclose(p);
    // popen goes through a shell, which itself reports a child killed by signal n as exit status
    // 128 + n (139 for a segmentation fault on Linux). The second branch gives the same number
    // when the shell is the one killed.
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
    return r;
}

// The body goes in unescaped, so it must already be well-formed XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Packs each three bytes into 24 bits and writes them as four 6-bit digits. "Ma" gives 0x4D6100,
// so digits 19, 22 and 4, and with one pad "TWE=".
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended where char
        // is signed and set the bits above its own.
        uint32_t v = uint32_t((unsigned char)in[i]) << 16;
        if (i + 1 < in.size()) v |= uint32_t((unsigned char)in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= (unsigned char)in[i + 2];
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        out += i + 1 < in.size() ? t[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return out;
}

std::string gzipBomb() {  // 20 MB of nothing in some 20 KB
    const std::string zeros(20u << 20, '\0');
    // compressBound gives room for the worst case. compress2 then overwrites size with the length
    // really used, and the resize below cuts the string to it.
    uLongf size = compressBound(uLong(zeros.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
              uLong(zeros.size()), 9);
    out.resize(size);
    return out;
}

// The low n bytes of v, lowest first: le(8000, 4) is 40 1F 00 00 in hex. n may be at most 4, as a
// shift by 32 or more is undefined for this type.
std::string le(uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xff);
    return out;
}
// 8 kHz mono 16-bit: `bytes` of sound data, the data chunk claiming `claimed`, `rate` bytes a second.
std::string wav(uint32_t bytes, uint32_t claimed, uint32_t rate = 16000) {
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the sound, hence 36 + claimed. Claiming more than `bytes` makes a
    // truncated file. A tiny rate makes a long one: 20000 bytes at 2 a second last 10000 seconds,
    // nearly three hours.
    return "RIFF" + le(36 + claimed, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(rate, 4) +
           le(2, 2) + le(16, 2) + "data" + le(claimed, 4) + std::string(bytes, '\0');
}

// The header of a PNG of w x h (its pixels never follow).
std::string pngHeader(uint32_t w, uint32_t h) {
    // The chunk's type starts this string because a PNG checksum covers type and data, but not the
    // length before them.
    std::string ihdr = "IHDR";
    for (uint32_t v : {w, h})
        for (int k = 24; k >= 0; k -= 8) ihdr += char((v >> k) & 0xff);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x06\0\0\0", 5);
    // The checksum is a correct one, so a reader that verifies it still gets as far as the
    // picture's size.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()));
    std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
    out += ihdr;
    for (int k = 24; k >= 0; k -= 8) out += char((crc >> k) & 0xff);
    return out;
}

}  // namespace

TEST(BrokenFiles, NoneCrashesOrHangsTheCheckOrAFightAndEachIsNamed) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("tf_broken_" + std::to_string(::getpid()));
    fs::remove_all(base);
    const std::string healthbar = readAll(kTree + "/res/images/healthbar.png");
    const std::string arena = readAll(kTree + "/res/images/backscape/test3.jpg");
    // 33 bytes are the PNG signature (8) and the whole IHDR chunk (25), the part the first row
    // keeps. The checks also keep that row's chunk directly behind an intact header.
    ASSERT_GT(healthbar.size(), 33u);
    ASSERT_GT(arena.size(), 100u);

    // ---- assets -----------------------------------------------------------------------------
    struct Asset {
        const char* what;
        const char* file;  // relative to the tree
        std::function<void(const fs::path&)> damage;
        const char* reason;  // in the check's line and the fight's asset-error; null: no problem
        bool inFight;        // the fight loads this file
    };
    const Asset assets[] = {
        {"a PNG chunk past the end", "res/images/healthbar.png",
         [&](const fs::path& p) {
             // The chunk claims 0x01000000 bytes, over 16 million, and only 7 follow its type.
             plant(p, healthbar.substr(0, 33) + std::string("\x01\0\0\0tIME\0\0\0\0\0\0\0", 15));
         },
         "truncated PNG", true},
        {"a 20000 x 20000 PNG", "res/images/backscape/shadow.png",
         [](const fs::path& p) { plant(p, pngHeader(20000, 20000)); }, "picture too large (20000 x 20000", true},
        {"JPEG content under a .png name", "res/images/healthbarBack.png", [&](const fs::path& p) { plant(p, arena); },
         nullptr, true},
        {"a truncated JPEG", "res/images/backscape/test3.jpg",
         [&](const fs::path& p) { plant(p, arena.substr(0, arena.size() / 2)); }, "truncated JPEG", true},
        {"a 2 GB file", "res/images/yoran.png",
         [](const fs::path& p) {
             // The link goes first here too: resizing it in place would resize the original asset.
             fs::remove(p);
             std::ofstream(p).close();
             fs::resize_file(p, 2ull << 30);  // sparse: nothing is written
         },
         "file too large (2147483648 bytes)", true},
        {"a 9 MB sheet", "res/images/lumek.plist",
         [](const fs::path& p) { plant(p, plist("<dict/>") + std::string(9u << 20, ' ')); }, "file too large", true},
        {"a sheet format of 1e300", "res/images/yoran.plist",
         [](const fs::path& p) {
             std::string s = readAll(p);
             const size_t at = s.find("<key>format</key>");
             ASSERT_NE(at, std::string::npos);
             // 17 is the length of "<key>format</key>". From there the search skips the value's
             // opening tag, whatever its type, and lands on the first character of the value,
             // which runs to the next '<'.
             const size_t value = s.find('>', s.find('<', at + 17)) + 1;
             s.replace(value, s.find('<', value) - value, "1e300");
             plant(p, s);
         },
         "sprite sheet format 1e+300", true},
        {"a font's glyph on a page a later common line took away", "fonts/arial-unicode-26.fnt",
         [](const fs::path& p) {
             // Character 48 is valid when it is read, with two pages declared. The second common
             // line then leaves one page, so its page 1 no longer exists.
             plant(p,
                   "info face=\"x\" size=8\ncommon lineHeight=10 base=8 scaleW=16 scaleH=8 pages=2\n"
                   "page id=0 file=\"a.png\"\npage id=1 file=\"a.png\"\n"
                   "char id=48 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=1\n"
                   "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\npage id=0 file=\"a.png\"\n");
         },
         "char 48 is on page 1", true},
        {"a named pipe for a font", "fonts/arial-unicode-26.fnt",
         [](const fs::path& p) {
             // mkfifo fails on a name that exists. Opening a pipe that has no writer normally
             // blocks a reader, so a program that simply opened it would run into the time limit.
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         "not a regular file", true},
        {"a particle file of only <dict/>", "res/Particles/red_texture.plist",
         [](const fs::path& p) { plant(p, plist("<dict/>")); }, "no maxParticles", true},
        {"an effect too costly to draw", "res/Particles/red_texture.plist",
         [](const fs::path& p) {
             // If each particle covers a square, 10000 of them at 4096 x 4096 come to some 168
             // billion pixels.
             plant(p, plist("<dict><key>maxParticles</key><integer>10000</integer><key>duration</key><real>-1</real>"
                            "<key>startParticleSize</key><real>4096</real></dict>"));
         },
         "cost too much to draw", true},
        {"a NaN particle value", "res/Particles/red_texture.plist",
         [](const fs::path& p) {
             std::string s = readAll(p);
             const size_t at = s.find("<real>", s.find("<key>speed</key>"));
             // Replaces the opening tag and the number but leaves the closing tag, so the XML
             // stays well-formed and only the value is bad.
             s.replace(at, s.find("</real>", at) - at, "<real>nan");
             plant(p, s);
         },
         "not a number", true},
        {"a gzip bomb in a particle's texture", "res/Particles/red_texture.plist",
         [](const fs::path& p) {
             plant(p, plist("<dict><key>maxParticles</key><integer>10</integer><key>textureImageData</key><string>" +
                            base64(gzipBomb()) + "</string></dict>"));
         },
         "inflates beyond", true},
        {"a truncated WAV", "res/sounds/zap.mp3", [](const fs::path& p) { plant(p, wav(1000, 100000)); },
         "truncated WAV", true},
        {"a WAV of hours", "res/sounds/girlPunch.mp3", [](const fs::path& p) { plant(p, wav(20000, 20000, 2)); },
         "WAV too long", false},  // played only when the player punches
        {"a fake ID3 header", "res/sounds/orvalenshutheme1.mp3",
         [](const fs::path& p) {
             // ID3v2 sizes use seven bits of each byte, so size bytes of 0xFF cannot occur in a
             // proper header.
             plant(p, std::string("ID3\xff\xff\xff\xff\xff\xff\xff", 10) + std::string(500, 'x'));
         },
         "damaged ID3", true},
    };

    // Each row starts from an empty folder and a fresh copy, so damage never carries over to the
    // next one.
    for (const Asset& a : assets) {
        SCOPED_TRACE(a.what);
        const fs::path tree = base / "tree";
        fs::remove_all(base);
        fs::create_directories(base / "writable");
        // Links make a copy per row cheap, but need the temporary folder on the same file system
        // as the assets; otherwise the copy throws. The line before has created the parent folder
        // the copy goes into.
        fs::copy(kTree, tree, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        a.damage(tree / a.file);

        const Outcome check = run("--check-assets '" + tree.string() + "'", 30);
        // The check exits with 1 for a damaged file and with 0 and no output for an acceptable
        // one.
        EXPECT_EQ(check.status, a.reason ? 1 : 0) << check.out;
        const std::string line = std::string(a.file) + ": ";
        if (a.reason) {
            const size_t at = check.out.find(line);
            ASSERT_NE(at, std::string::npos) << check.out;
            EXPECT_NE(check.out.find(a.reason, at), std::string::npos) << check.out;
        } else {
            EXPECT_EQ(check.out, "");
        }

        const std::string trace = (base / "trace.jsonl").string();
        // The fight must run its 12 seconds and exit with 0 even with the damaged file: a bad
        // asset is reported, not fatal.
        const Outcome fight = run("--headless --seed 1 --fight yoran,lumek --seconds 12 --assets '" + tree.string() +
                                      "' --writable-dir '" + (base / "writable").string() + "' --trace '" + trace + "'",
                                  60);
        EXPECT_EQ(fight.status, 0) << "124 is a hang, 128 + n a crash by signal n";
        bool named = false, anyError = false;
        std::ifstream lines(trace);
        for (std::string l; std::getline(lines, l);) {
            if (l.find("\"event\":\"asset-error\"") == std::string::npos) continue;
            const bool thisFile = l.find("\"file\":\"" + std::string(a.file) + "\"") != std::string::npos;
            anyError = anyError || thisFile;
            // File and reason must stand in the same event, so an error about another file does
            // not count.
            named = named || (thisFile && a.reason && l.find(a.reason) != std::string::npos);
        }
        if (a.reason && a.inFight) {
            EXPECT_TRUE(named) << "the fight names " << a.file << " and why";
        }
        if (!a.reason) {
            EXPECT_FALSE(anyError) << "the fight accepts " << a.file;
        }
    }

    // ---- result files -----------------------------------------------------------------------
    // An idle player loses the match within 100 s of game time: "\lastLost.txt" is counted.
    const std::string name = "\\lastLost.txt";
    struct Result {
        const char* what;
        std::function<void(const fs::path& file)> make;
        // One more than the count found, or 1 where none could be made out. The top of the int
        // range stays as it is instead of overflowing.
        std::optional<std::string> after;  // the file's content after the match; null: not a file
        const char* said;                  // on standard error and in the trace's log; null: nothing
        bool needsNonRoot = false;
    };
    const Result results[] = {
        {"no file", [](const fs::path&) {}, "1", nullptr},
        {"a count", [](const fs::path& p) { std::ofstream(p) << "41"; }, "42", nullptr},
        {"an empty file", [](const fs::path& p) { std::ofstream(p).close(); }, "1", nullptr},
        {"not a number", [](const fs::path& p) { std::ofstream(p) << "abc"; }, "1", "does not start with a count"},
        {"binary garbage", [](const fs::path& p) { std::ofstream(p) << std::string("\0\xff\x01", 3); }, "1",
         "does not start with a count"},
        {"the top of the range", [](const fs::path& p) { std::ofstream(p) << "2147483647"; }, "2147483647", nullptr},
        {"a megabyte of blanks, then 7",
         [](const fs::path& p) { std::ofstream(p) << std::string(1u << 20, ' ') << "7"; }, "8", nullptr},
        {"a count the game may not read",
         [](const fs::path& p) {
             // Written before the permissions go, as the test could not open it afterwards. The 57
             // must survive: a count that cannot be read is not restarted at 1.
             std::ofstream(p) << "57";
             fs::permissions(p, fs::perms::none);
         },
         "57", "cannot be read", true},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt, "cannot be read"},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, std::nullopt,
         "cannot be read"},
        {"a link to itself", [](const fs::path& p) { fs::create_symlink(p, p); }, std::nullopt, "cannot be read"},
        {"a link to a count elsewhere",
         [&](const fs::path& p) {
             // The count is taken through the link (5, so 6 after the loss), but the result
             // replaces the link with a regular file and leaves the target at 5.
             std::ofstream(base / "elsewhere") << "5";
             fs::create_symlink(base / "elsewhere", p);
         },
         "6", nullptr},
        {"a link planted at the old temporary name",
         [&](const fs::path& p) {
             std::ofstream(base / "elsewhere") << "5";
             fs::create_symlink(base / "elsewhere", p.string() + ".tmp");
         },
         "1", nullptr},
    };
    for (const Result& c : results) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::cout << "skipped \"" << c.what << "\": permissions do not bind the superuser\n";
            continue;
        }
        fs::remove_all(base);
        // On POSIX a backslash is an ordinary character, so it is part of the file's name and the
        // file lies directly in the writable folder.
        const fs::path writable = base / "writable", file = writable / name;
        fs::create_directories(writable);
        c.make(file);
        const std::string trace = (base / "trace.jsonl").string(), err = (base / "stderr.txt").string();
        const Outcome fight = run("--headless --seed 1 --fight yoran,lumek --bot idle --seconds 150 --writable-dir '" +
                                      writable.string() + "' --trace '" + trace + "'",
                                  60, err);
        EXPECT_EQ(fight.status, 0) << "124 is a hang, 128 + n a crash by signal n";
        const std::string log = readAll(trace);
        // Reaching the menu shows the match ran to its end, without which the checks of the count
        // below would mean nothing.
        ASSERT_NE(log.find("\"scene\":\"MenuScene\""), std::string::npos) << "the match was lost and left";
        if (c.after) {
            // Gives the test back its access to the row that took all permissions away. It throws
            // if the file is missing.
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            // symlink_status looks at the name itself, so a link to a regular file would not pass.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "a count is a file of its own";
            EXPECT_EQ(readAll(file), *c.after);
        } else {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file))) << "left as it was";
        }
        // Only the two link rows create this file, and the folder is emptied before each row.
        if (fs::exists(base / "elsewhere")) {
            EXPECT_EQ(readAll(base / "elsewhere"), "5") << "never written through a link";
        }
        if (c.said) {
            EXPECT_NE(log.find(c.said), std::string::npos) << "in the trace's log";
            // Only this message is also required on standard error; the one about a bad count is
            // looked for in the trace alone.
            if (std::string(c.said) == "cannot be read") {
                EXPECT_NE(readAll(err).find(c.said), std::string::npos) << "on standard error";
            }
        }
        size_t leftovers = 0;
        for (auto& e : fs::directory_iterator(writable))
            leftovers += e.path().filename().string().find(".tmp-") != std::string::npos;
        EXPECT_EQ(leftovers, 0u) << "no temporary file left behind";
    }
    // A failed ASSERT in the test's own body returns before this and leaves that row's files in
    // place.
    fs::remove_all(base);
}
