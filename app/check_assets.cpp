#include "app/check_assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "game/assets.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// ---- the contract ------------------------------------------------------------------

// The stems, the fighters' actions and the files to check are the game's own asset contract.
namespace assets = game::assets;

const char* const kEmitterKeys[] = {
    "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance", "gravityx",
    "gravityy", "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "particleLifespan", "particleLifespanVariance", "startParticleSize", "startParticleSizeVariance",
    "finishParticleSize", "finishParticleSizeVariance", "startColorRed", "startColorGreen", "startColorBlue",
    "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
    "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
    "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey", "rotationStart",
    "rotationStartVariance", "rotationEnd", "rotationEndVariance", "blendFuncSource", "blendFuncDestination"};
const char* const kRadiusKeys[] = {"maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond",
                                   "rotatePerSecondVariance"};

// ---- helpers -----------------------------------------------------------------------

class Report {
 public:
  explicit Report(std::ostream& out) : out_(out) {}
  void problem(const std::string& file, const std::string& what) {
    out_ << file << ": " << what << "\n";
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::ostream& out_;
  int count_ = 0;
};

std::optional<std::vector<uint8_t>> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Picture {
  int w = 0, h = 0;
};

std::optional<Picture> decodePicture(const std::vector<uint8_t>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    error = IMG_GetError();
    return std::nullopt;
  }
  Picture p{s->w, s->h};
  SDL_FreeSurface(s);
  if (p.w <= 0 || p.h <= 0) {
    error = "the picture is empty";
    return std::nullopt;
  }
  return p;
}

bool isPng(const std::vector<uint8_t>& b) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool isJpeg(const std::vector<uint8_t>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// Reads a file that must exist and not be empty; reports the problem otherwise.
std::optional<std::vector<uint8_t>> require(Report& r, const fs::path& root, const std::string& rel) {
  fs::path p = root / rel;
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) {
    r.problem(rel, "missing");
    return std::nullopt;
  }
  auto bytes = readAll(p);
  if (!bytes) {
    r.problem(rel, "cannot be read");
    return std::nullopt;
  }
  if (bytes->empty()) {
    r.problem(rel, "is empty");
    return std::nullopt;
  }
  return bytes;
}

// A picture named by the contract; the extension says which format it must be.
std::optional<Picture> checkPicture(Report& r, const fs::path& root, const std::string& rel) {
  auto bytes = require(r, root, rel);
  if (!bytes) return std::nullopt;
  std::string ext = fs::path(rel).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png" && !isPng(*bytes)) {
    r.problem(rel, "is not a PNG picture");
    return std::nullopt;
  }
  if ((ext == ".jpg" || ext == ".jpeg") && !isJpeg(*bytes)) {
    r.problem(rel, "is not a JPEG picture");
    return std::nullopt;
  }
  std::string error;
  auto pic = decodePicture(*bytes, error);
  if (!pic) r.problem(rel, "cannot be decoded as a picture: " + error);
  return pic;
}

// ---- property lists ----------------------------------------------------------------

using Dict = std::map<std::string, pugi::xml_node>;

Dict readDict(pugi::xml_node dict) {
  Dict d;
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node v = k.next_sibling();
    if (v) d[k.text().get()] = v;
  }
  return d;
}

bool loadPlist(Report& r, const fs::path& root, const std::string& rel, pugi::xml_document& doc, Dict& out) {
  auto bytes = require(r, root, rel);
  if (!bytes) return false;
  pugi::xml_parse_result res = doc.load_buffer(bytes->data(), bytes->size());
  if (!res) {
    r.problem(rel, std::string("is not valid XML: ") + res.description() + " at byte " + std::to_string(res.offset));
    return false;
  }
  pugi::xml_node dict = doc.child("plist").child("dict");
  if (!dict) {
    r.problem(rel, "is not a property list (no <plist><dict>)");
    return false;
  }
  out = readDict(dict);
  return true;
}

std::optional<double> number(pugi::xml_node v) {
  std::string tag = v.name();
  if (tag != "real" && tag != "integer") return std::nullopt;
  std::string t = v.text().get();
  char* end = nullptr;
  double d = std::strtod(t.c_str(), &end);
  if (t.empty() || (end && *end != '\0')) return std::nullopt;
  return d;
}

// Parses "{a,b}" or "{{a,b},{c,d}}" into its numbers.
std::vector<double> braces(const std::string& s) {
  std::vector<double> out;
  std::string cur;
  for (char c : s) {
    if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+' || c == 'e' || c == 'E') {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(std::atof(cur.c_str()));
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(std::atof(cur.c_str()));
  return out;
}

struct FrameInfo {
  int sw = 0, sh = 0;
};

// A sprite sheet: its texture and every frame inside it. Returns the frames by name.
std::map<std::string, FrameInfo> checkSheet(Report& r, const fs::path& root, const std::string& rel) {
  std::map<std::string, FrameInfo> frames;
  pugi::xml_document doc;
  Dict top;
  if (!loadPlist(r, root, rel, doc, top)) return frames;
  if (!top.count("frames") || std::string(top["frames"].name()) != "dict") {
    r.problem(rel, "has no frames dictionary");
    return frames;
  }
  if (!top.count("metadata") || std::string(top["metadata"].name()) != "dict") {
    r.problem(rel, "has no metadata dictionary");
    return frames;
  }
  Dict meta = readDict(top["metadata"]);
  if (!meta.count("format") || !number(meta["format"]) || *number(meta["format"]) != 2)
    r.problem(rel, "metadata format must be the integer 2");
  if (!meta.count("textureFileName") || std::string(meta["textureFileName"].name()) != "string") {
    r.problem(rel, "metadata has no textureFileName");
    return frames;
  }
  fs::path texRel = fs::path(rel).parent_path() / meta["textureFileName"].text().get();
  auto tex = checkPicture(r, root, texRel.generic_string());
  if (!tex) return frames;
  if (meta.count("size")) {
    std::vector<double> sz = braces(meta["size"].text().get());
    if (sz.size() != 2 || static_cast<int>(sz[0]) != tex->w || static_cast<int>(sz[1]) != tex->h)
      r.problem(rel, "metadata size " + std::string(meta["size"].text().get()) + " differs from the texture's " +
                         std::to_string(tex->w) + "x" + std::to_string(tex->h));
  }
  pugi::xml_node fd = top["frames"];
  for (pugi::xml_node k = fd.child("key"); k; k = k.next_sibling("key")) {
    std::string name = k.text().get();
    pugi::xml_node v = k.next_sibling();
    if (!v || std::string(v.name()) != "dict") {
      r.problem(rel, "frame " + name + " is not a dictionary");
      continue;
    }
    Dict f = readDict(v);
    std::vector<double> rect = f.count("frame") ? braces(f["frame"].text().get()) : std::vector<double>{};
    if (rect.size() != 4) {
      r.problem(rel, "frame " + name + " has no {{x,y},{w,h}} frame rectangle");
      continue;
    }
    bool rotated = f.count("rotated") && std::string(f["rotated"].name()) == "true";
    if (f.count("rotated") && std::string(f["rotated"].name()) != "true" && std::string(f["rotated"].name()) != "false")
      r.problem(rel, "frame " + name + " rotated must be <true/> or <false/>");
    double w = rotated ? rect[3] : rect[2], h = rotated ? rect[2] : rect[3];
    if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + w > tex->w || rect[1] + h > tex->h)
      r.problem(rel, "frame " + name + " lies outside the " + std::to_string(tex->w) + "x" + std::to_string(tex->h) +
                         " texture");
    std::vector<double> src = f.count("sourceSize") ? braces(f["sourceSize"].text().get()) : std::vector<double>{};
    if (src.size() != 2 || src[0] < rect[2] || src[1] < rect[3])
      r.problem(rel, "frame " + name + " needs a sourceSize {w,h} at least as large as the frame");
    if (f.count("offset") && braces(f["offset"].text().get()).size() != 2)
      r.problem(rel, "frame " + name + " offset must be {x,y}");
    FrameInfo info;
    if (src.size() == 2) {
      info.sw = static_cast<int>(src[0]);
      info.sh = static_cast<int>(src[1]);
    }
    frames[name] = info;
  }
  if (frames.empty()) r.problem(rel, "holds no frames");
  return frames;
}

void checkFighterSheet(Report& r, const fs::path& root, const std::string& stem) {
  std::string rel = assets::sheetList(stem);
  if (!fs::is_regular_file(root / rel)) {
    r.problem(rel, "missing");
    return;
  }
  auto frames = checkSheet(r, root, rel);
  if (frames.empty()) return;
  std::optional<FrameInfo> first;
  std::string firstName;
  for (const assets::FighterAction& a : assets::kFighterActions)
    for (int k = 1; k <= a.frames; ++k) {
      std::string name = assets::actionFrame(stem, a.action, k);
      auto it = frames.find(name);
      if (it == frames.end()) {
        r.problem(rel, "missing frame " + name);
        continue;
      }
      if (!first) {
        first = it->second;
        firstName = name;
      } else if (it->second.sw != first->sw || it->second.sh != first->sh) {
        r.problem(rel, "frame " + name + " is " + std::to_string(it->second.sw) + "x" + std::to_string(it->second.sh) +
                           " but " + firstName + " is " + std::to_string(first->sw) + "x" + std::to_string(first->sh) +
                           "; all action frames of a fighter share one size");
      }
    }
  for (const char* variant : assets::kAvatarVariants)
    if (!frames.count(assets::avatarFrame(stem, variant)))
      r.problem(rel, "missing frame " + assets::avatarFrame(stem, variant));
}

// ---- particles ---------------------------------------------------------------------

std::optional<std::vector<uint8_t>> unbase64(const std::string& s) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' || c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
    else return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// Inflates gzip or zlib data; data that is neither is returned as it is.
std::optional<std::vector<uint8_t>> inflateAny(const std::vector<uint8_t>& in) {
  bool gz = in.size() > 2 && in[0] == 0x1f && in[1] == 0x8b;
  bool zl = in.size() > 2 && (in[0] & 0x0f) == 8 && ((in[0] << 8) | in[1]) % 31 == 0;
  if (!gz && !zl) return in;
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  int rc;
  do {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      return std::nullopt;
    }
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  return out;
}

void checkParticle(Report& r, const fs::path& root, const std::string& rel) {
  pugi::xml_document doc;
  Dict d;
  if (!loadPlist(r, root, rel, doc, d)) return;
  for (const char* key : kEmitterKeys) {
    if (!d.count(key)) r.problem(rel, std::string("missing key ") + key);
    else if (!number(d[key])) r.problem(rel, std::string("key ") + key + " must be a <real> or <integer> number");
  }
  if (d.count("emitterType") && number(d["emitterType"]) && *number(d["emitterType"]) == 1)
    for (const char* key : kRadiusKeys)
      if (!d.count(key) || !number(d[key])) r.problem(rel, std::string("radius emitter needs the number ") + key);
  if (d.count("maxParticles") && number(d["maxParticles"]) && *number(d["maxParticles"]) <= 0)
    r.problem(rel, "maxParticles must be above 0");
  if (d.count("particleLifespan") && number(d["particleLifespan"]) && *number(d["particleLifespan"]) <= 0)
    r.problem(rel, "particleLifespan must be above 0 (the emission rate is maxParticles / particleLifespan)");
  if (d.count("textureImageData")) {
    auto raw = unbase64(d["textureImageData"].text().get());
    if (!raw) {
      r.problem(rel, "textureImageData is not base64");
      return;
    }
    auto png = inflateAny(*raw);
    if (!png) {
      r.problem(rel, "textureImageData is not valid gzip data");
      return;
    }
    std::string error;
    if (!decodePicture(*png, error)) r.problem(rel, "textureImageData does not hold a picture: " + error);
    return;
  }
  if (!d.count("textureFileName") || std::string(d["textureFileName"].text().get()).empty()) {
    r.problem(rel, "has neither textureImageData nor textureFileName");
    return;
  }
  checkPicture(r, root, (fs::path(rel).parent_path() / d["textureFileName"].text().get()).generic_string());
}

// ---- bitmap fonts ------------------------------------------------------------------

std::map<std::string, std::string> fields(const std::string& line) {
  std::map<std::string, std::string> f;
  size_t i = line.find(' ');
  while (i != std::string::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t eq = line.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = line.substr(i, eq - i);
    std::string value;
    size_t j = eq + 1;
    if (j < line.size() && line[j] == '"') {
      size_t close = line.find('"', j + 1);
      if (close == std::string::npos) close = line.size();
      value = line.substr(j + 1, close - j - 1);
      i = close + 1;
    } else {
      size_t sp = line.find(' ', j);
      if (sp == std::string::npos) sp = line.size();
      value = line.substr(j, sp - j);
      i = sp;
    }
    f[key] = value;
  }
  return f;
}

bool integerField(const std::map<std::string, std::string>& f, const char* key, long& out) {
  auto it = f.find(key);
  if (it == f.end() || it->second.empty()) return false;
  char* end = nullptr;
  out = std::strtol(it->second.c_str(), &end, 10);
  return end && *end == '\0';
}

void checkBitmapFont(Report& r, const fs::path& root, const std::string& rel) {
  auto bytes = require(r, root, rel);
  if (!bytes) return;
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  bool info = false, common = false;
  long scaleW = 0, scaleH = 0, pages = 0, charsCount = -1, kernCount = -1;
  long chars = 0, kernings = 0;
  std::string pageFile;
  int lineNo = 0;
  struct Box { long id, x, y, w, h; };
  std::vector<Box> boxes;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string tag = line.substr(0, line.find(' '));
    auto f = fields(line);
    long v;
    if (tag == "info") {
      info = f.count("face") && integerField(f, "size", v);
      if (!info) r.problem(rel, "line " + std::to_string(lineNo) + ": info needs face and size");
    } else if (tag == "common") {
      long lh, base;
      common = integerField(f, "lineHeight", lh) && integerField(f, "base", base) &&
               integerField(f, "scaleW", scaleW) && integerField(f, "scaleH", scaleH) && integerField(f, "pages", pages);
      if (!common) r.problem(rel, "line " + std::to_string(lineNo) + ": common needs lineHeight, base, scaleW, scaleH, pages");
      else if (pages != 1) r.problem(rel, "must have exactly one page, has " + std::to_string(pages));
    } else if (tag == "page") {
      if (!integerField(f, "id", v) || v != 0 || !f.count("file"))
        r.problem(rel, "line " + std::to_string(lineNo) + ": page needs id=0 and file");
      else pageFile = f["file"];
    } else if (tag == "chars") {
      if (!integerField(f, "count", charsCount)) r.problem(rel, "line " + std::to_string(lineNo) + ": chars needs count");
    } else if (tag == "char") {
      Box b{};
      long xo, yo, adv;
      if (!integerField(f, "id", b.id) || !integerField(f, "x", b.x) || !integerField(f, "y", b.y) ||
          !integerField(f, "width", b.w) || !integerField(f, "height", b.h) || !integerField(f, "xoffset", xo) ||
          !integerField(f, "yoffset", yo) || !integerField(f, "xadvance", adv)) {
        r.problem(rel, "line " + std::to_string(lineNo) + ": char needs id, x, y, width, height, xoffset, yoffset, xadvance");
      } else {
        boxes.push_back(b);
      }
      ++chars;
    } else if (tag == "kernings") {
      if (!integerField(f, "count", kernCount)) r.problem(rel, "line " + std::to_string(lineNo) + ": kernings needs count");
    } else if (tag == "kerning") {
      long a, b, amount;
      if (!integerField(f, "first", a) || !integerField(f, "second", b) || !integerField(f, "amount", amount))
        r.problem(rel, "line " + std::to_string(lineNo) + ": kerning needs first, second, amount");
      ++kernings;
    }
  }
  if (!info) r.problem(rel, "has no info line");
  if (!common) r.problem(rel, "has no common line");
  if (charsCount < 0) r.problem(rel, "has no chars line");
  else if (charsCount != chars)
    r.problem(rel, "chars count=" + std::to_string(charsCount) + " but " + std::to_string(chars) + " char lines");
  if (chars == 0) r.problem(rel, "defines no characters");
  if (kernCount >= 0 && kernCount != kernings)
    r.problem(rel, "kernings count=" + std::to_string(kernCount) + " but " + std::to_string(kernings) + " kerning lines");
  if (pageFile.empty()) {
    r.problem(rel, "names no page picture");
    return;
  }
  auto pic = checkPicture(r, root, (fs::path(rel).parent_path() / pageFile).generic_string());
  if (!pic) return;
  if (common && (pic->w != scaleW || pic->h != scaleH))
    r.problem(rel, "scaleW/scaleH " + std::to_string(scaleW) + "x" + std::to_string(scaleH) +
                       " differ from the page picture's " + std::to_string(pic->w) + "x" + std::to_string(pic->h));
  for (const Box& b : boxes)
    if (b.x < 0 || b.y < 0 || b.w < 0 || b.h < 0 || b.x + b.w > pic->w || b.y + b.h > pic->h)
      r.problem(rel, "char " + std::to_string(b.id) + " lies outside the page picture");
}

// ---- TrueType ----------------------------------------------------------------------

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

void checkTrueType(Report& r, const fs::path& root, const std::string& rel) {
  auto bytes = require(r, root, rel);
  if (!bytes) return;
  const auto& b = *bytes;
  if (b.size() < 12) {
    r.problem(rel, "is too short for a font");
    return;
  }
  uint32_t tag = be32(b, 0);
  if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */) {
    r.problem(rel, "is not a TrueType or OpenType font");
    return;
  }
  uint16_t n = be16(b, 4);
  if (12 + size_t(n) * 16 > b.size()) {
    r.problem(rel, "is truncated (table directory)");
    return;
  }
  std::map<std::string, bool> have;
  for (uint16_t i = 0; i < n; ++i) {
    size_t rec = 12 + size_t(i) * 16;
    std::string name(reinterpret_cast<const char*>(&b[rec]), 4);
    uint32_t off = be32(b, rec + 8), len = be32(b, rec + 12);
    if (uint64_t(off) + len > b.size()) r.problem(rel, "is truncated (table " + name + ")");
    have[name] = true;
  }
  for (const char* t : {"cmap", "head", "hhea", "hmtx", "maxp", "name"})
    if (!have.count(t)) r.problem(rel, std::string("has no ") + t + " table");
  if (!(have.count("glyf") && have.count("loca")) && !have.count("CFF "))
    r.problem(rel, "has no glyph outlines (glyf/loca or CFF)");
}

// ---- sounds ------------------------------------------------------------------------

void checkSound(Report& r, const fs::path& root, const std::string& rel) {
  auto bytes = require(r, root, rel);
  if (!bytes) return;
  const auto& b = *bytes;
  auto le32 = [&](size_t at) { return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24); };
  auto le16 = [&](size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); };
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return;
  if (b.size() >= 3 && (std::memcmp(b.data(), "ID3", 3) == 0 || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0))) return;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) {
    r.problem(rel, "is not a sound (RIFF WAVE, Ogg or MP3)");
    return;
  }
  bool fmt = false, data = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id(reinterpret_cast<const char*>(&b[at]), 4);
    uint32_t len = le32(at + 4);
    if (at + 8 + uint64_t(len) > b.size()) {
      r.problem(rel, "is truncated: chunk " + id + " runs past the end of the file");
      return;
    }
    if (id == "fmt " && len >= 16) {
      uint16_t format = le16(at + 8), channels = le16(at + 10), bits = le16(at + 22);
      uint32_t rate = le32(at + 12);
      if ((format != 1 && format != 3 && format != 0xFFFE) || channels < 1 || channels > 2 || rate < 8000 ||
          rate > 96000 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        r.problem(rel, "has an unsupported WAV format");
      fmt = true;
    } else if (id == "data") {
      data = len > 0;
    }
    at += 8 + len + (len & 1);
  }
  if (!fmt) r.problem(rel, "has no fmt chunk");
  if (!data) r.problem(rel, "has no sound data");
}

}  // namespace

int checkAssets(const std::string& dir, std::ostream& out) {
  Report r(out);
  fs::path root(dir);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    r.problem(dir, "no such asset folder");
    return 1;
  }
  for (const char* stem : assets::kStems) checkFighterSheet(r, root, stem);
  const std::string monster = assets::sheetList(assets::kMonsterStem);
  if (fs::is_regular_file(root / monster)) checkSheet(r, root, monster);
  else r.problem(monster, "missing");
  for (const char* p : assets::kPictures) checkPicture(r, root, p);
  for (const auto& [up, down] : assets::kButtons) {
    bool bothFine = checkPicture(r, root, up).has_value();
    bothFine = checkPicture(r, root, down).has_value() && bothFine;
    if (bothFine && readAll(root / up) == readAll(root / down))
      r.problem(down, "is the same picture as " + fs::path(up).filename().string() +
                          "; the pressed button must look pressed");
  }
  for (const char* p : assets::kJpegs) checkPicture(r, root, p);
  for (const char* p : assets::kParticles) checkParticle(r, root, p);
  for (const char* p : assets::kBitmapFonts) checkBitmapFont(r, root, p);
  checkTrueType(r, root, assets::kTrueTypeFont);
  for (const char* p : assets::kSounds) checkSound(r, root, p);
  return r.count() > 0 ? 1 : 0;
}

}  // namespace app
