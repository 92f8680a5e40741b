// Sound effects and the fight theme, synthesised: noise bursts for thuds,
// filtered clicks for snaps, sweeps for the zap, formant voices for cries,
// bell partials for the power chimes, and a 32-second theme whose notes wrap
// around the loop point so that it loops without a seam. Written as 16-bit PCM
// WAV whatever the file's extension; the engine reads the format from the content.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets.h"
#include "detmath.h"
#include "game/assets.h"
#include "output.h"
#include "rng.h"

namespace ag {

namespace {

// Samples per second for the whole file: a time in seconds times kRate gives a buffer index, and
// the WAV header states the same rate. SVF::set also caps its cutoff at a fifth of it, 4410 Hz, so
// another rate changes the tone as well as the length in samples.
constexpr int kRate = 22050;
using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

// Quiet buffers are raised as well as loud ones lowered, so gains inside an effect only set the
// balance between its layers. A silent buffer has m = 0 and is left alone, which avoids a division
// by zero.
void normalise(Buffer& b, double peak = 0.9) {
    double m = 0;
    for (double v : b) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : b) v *= peak / m;
}

// Short fades at both ends, so that no effect starts or stops with a click.
void fadeEnds(Buffer& b) {
    // At this rate the fade in takes 22 samples and the fade out 330; the min keeps both inside a
    // buffer shorter than that.
    size_t in = std::min(b.size(), static_cast<size_t>(0.001 * kRate));
    size_t out = std::min(b.size(), static_cast<size_t>(0.015 * kRate));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<double>(i) / in;
    // Counts back from the end, so i = 0 sets the very last sample to zero.
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / out;
}

// Builds a 44-byte header followed by two bytes per sample. The channel count only changes header
// fields, so a buffer for more than one channel must already be interleaved.
std::vector<uint8_t> wav(const Buffer& b, int channels = 1) {
    std::vector<uint8_t> out(44 + b.size() * 2);
    // Bytes are written one by one, lowest first, as WAV requires, so the result does not depend
    // on the machine's byte order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = v & 255;
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(&out[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the sample data.
    put32(4, static_cast<uint32_t>(36 + b.size() * 2));
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, kRate);
    // Bytes per second, 22050 * 2 = 44100 for mono; it must agree with the rate above and the
    // block size below.
    put32(28, kRate * 2 * channels);
    put16(32, static_cast<uint16_t>(2 * channels));
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, static_cast<uint32_t>(b.size() * 2));
    for (size_t i = 0; i < b.size(); ++i) {
        // Without the clamp, a sample beyond full scale would wrap round in the 16-bit cast and
        // come out with the opposite sign. 1.0 becomes 32767 and -1.0 becomes -32767.
        double v = dm::clamp(b[i], -1, 1);
        int s = static_cast<int>(std::lround(v * 32767));
        put16(44 + i * 2, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

// Resonant state-variable filter (Chamberlin), one sample at a time.
struct SVF {
    // low and band carry the signal from one sample to the next, so each sound stream needs its
    // own filter. set() changes only f and q, so the cutoff can sweep during a note without
    // resetting the sound.
    double low = 0, band = 0, f = 0.1, q = 0.5;
    void set(double cutoff, double resonance) {
        f = 2.0 * dm::sin(dm::kPi * std::min(cutoff, kRate * 0.2) / kRate);
        // q is damping, the inverse of resonance: a resonance of 2.5 gives 0.4. The floor of 0.5
        // keeps q at 2 or below and rules out division by zero.
        q = 1.0 / std::max(0.5, resonance);
        // The filter grows without bound once f * f + 2 f q reaches 4 (a 7 kHz hat at this
        // rate did, and filled the fight theme with noise); stay well inside.
        f = std::min(f, 0.9 * (dm::sqrt(q * q + 4) - q));
    }
    // Returns low, band and high pass outputs.
    void step(double in, double& lo, double& bp, double& hi) {
        // The order matters: low uses the band of the previous sample, high uses the new low, and
        // band then takes in the new high. The stability limit in set() belongs to this order.
        low += f * band;
        double high = in - low - q * band;
        band += f * high;
        lo = low;
        bp = band;
        hi = high;
    }
};

// Linear rise over attack seconds, then exponential decay at a rate per second: with decay 14 the
// level falls to about 37% in 1/14 s, some 71 ms. It does not reach zero by itself, so the
// buffer's end or another fade has to finish the note. An attack of 0 is fine, since the division
// is then skipped.
double envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return dm::exp(-(t - attack) * decay);
}

// Saw wave with band-limited steps (polyBLEP).
double polyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt the phase step per sample. Only the sample just after the
    // jump and the one just before it are corrected; the rest get 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the jump the correction climbs from 0 towards 1, mirroring the branch above,
    // which starts at -1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
struct Saw {
    double phase = 0;
    double step(double freq) {
        double dt = freq / kRate;
        // At phase 0 the plain saw is -1 and polyBlep gives -1, so v = 0, halfway through the jump
        // from 1 to -1.
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        // One subtraction is enough as long as freq stays below kRate. Keeping the remainder,
        // rather than resetting to 0, holds the pitch exact.
        if (phase >= 1) phase -= 1;
        return v;
    }
};
struct Square {
    double phase = 0;
    // width is the share of the cycle spent high. Each cycle has two jumps, up at phase 0 and down
    // at phase width, and each needs its own correction with the opposite sign.
    double step(double freq, double width = 0.5) {
        double dt = freq / kRate;
        double v = phase < width ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // Shifts the phase so that the downward jump lands on 0, where polyBlep expects it: with
        // width 0.3, phase 0.3 gives 0.3 + 0.7 = 1, which wraps to 0.
        double p2 = phase + (1 - width);
        if (p2 >= 1) p2 -= 1;
        v -= polyBlep(p2, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        return v;
    }
};

// A low thud: falling sine with a noise thump.
void thud(Buffer& b, double at, double f0, double f1, double gain, double length, uint64_t seed) {
    // A fixed seed gives the same noise on each run, so the generated file stays the same.
    Rng r(seed);
    SVF lp;
    lp.set(900, 0.7);
    double phase = 0;
    size_t start = static_cast<size_t>(at * kRate);
    // Samples are added to what b already holds, so layers can overlap; whatever runs past the end
    // of b is cut off.
    for (size_t i = 0; i < static_cast<size_t>(length * kRate) && start + i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch drops quickly from f0 towards f1: from 150 to 48 Hz it is already near 85.5 Hz
        // after 40 ms.
        double f = f1 + (f0 - f1) * dm::exp(-t * 25);
        // The phase is summed step by step because f changes; computing sin of f times t directly
        // would bend the pitch wrongly.
        phase += dm::kTwoPi * f / kRate;
        double lo, bp, hi;
        lp.step(r.range(-1, 1), lo, bp, hi);
        double body = dm::sin(phase) * envelope(t, 0.002, 14);
        double noise = lo * envelope(t, 0.001, 35) * 1.5;
        // The click lasts 60 samples, under 3 ms. It draws a second random number for those
        // samples only, so changing the 60 also shifts the noise that follows.
        double click = i < 60 ? r.range(-1, 1) * (1 - i / 60.0) * 0.6 : 0;
        // tanh rounds off the peaks and keeps this layer within plus or minus gain, however the
        // three parts add up.
        b[start + i] += gain * dm::tanh((body + noise + click) * 1.6);
    }
}

// Band-passed noise whose centre sweeps: whooshes and swishes.
void whoosh(Buffer& b, double at, double length, double f0, double f1, double gain, uint64_t seed) {
    Rng r(seed);
    SVF f;
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = static_cast<double>(i) / n;
        // The sweep is even in pitch, not in Hz: from 300 to 1200 Hz it passes 600 at the
        // midpoint. f0 must not be zero, and set() holds anything above 4410 Hz at that cap.
        f.set(f0 * dm::pow(f1 / f0, t), 2.5);
        double lo, bp, hi;
        f.step(r.range(-1, 1), lo, bp, hi);
        // The power of 0.6 moves the loudest point forward to about 31% of the length; the curve
        // still starts at zero and falls back towards it at the end.
        double env = dm::sin(dm::kPi * dm::pow(t, 0.6));
        b[start + i] += gain * bp * env;
    }
}

// A formant voice: a buzzing source through three vowel resonances.
void voice(Buffer& b, double at, double length, double f0start, double f0end, const double formants[3], double gain,
           uint64_t seed, double rough = 0.0) {
    Rng r(seed);
    SVF fs[3];
    // The resonances are 6, 8 and 10. The three filters run side by side on the same source, and
    // their band outputs are summed with falling weights.
    for (int k = 0; k < 3; ++k) fs[k].set(formants[k], 6.0 + k * 2);
    Saw src;
    size_t start = static_cast<size_t>(at * kRate);
    size_t n = static_cast<size_t>(length * kRate);
    double vib = 0;
    for (size_t i = 0; i < n && start + i < b.size(); ++i) {
        double t = static_cast<double>(i) / n;
        vib += dm::kTwoPi * 5.5 / kRate;
        // A 2% vibrato at 5.5 Hz, plus up to 4% random jitter scaled by rough. With rough at 0
        // both the jitter and the added noise vanish, and the seed no longer affects the result.
        double f0 = dm::mix(f0start, f0end, t) * (1 + 0.02 * dm::sin(vib)) * (1 + rough * r.range(-0.04, 0.04));
        double s = src.step(f0) + rough * r.range(-0.6, 0.6);
        double out = 0;
        for (int k = 0; k < 3; ++k) {
            double lo, bp, hi;
            fs[k].step(s, lo, bp, hi);
            out += bp * (k == 0 ? 1.0 : (k == 1 ? 0.7 : 0.35));
        }
        // t is a share of the length here, so the voice fades in over the first 6% and out over
        // the last 40% whatever its duration.
        double env = dm::smoothstep(0, 0.06, t) * (1 - dm::smoothstep(0.6, 1.0, t));
        b[start + i] += gain * out * env;
    }
}

// A bell: inharmonic partials with their own decays.
void bell(Buffer& b, double at, double freq, double gain, double decay) {
    const double partials[4] = {1.0, 2.0, 2.76, 5.4};
    const double amps[4] = {1.0, 0.5, 0.35, 0.18};
    size_t start = static_cast<size_t>(at * kRate);
    // A bell rings for 1.2 s at most; in a shorter buffer its tail is cut where the buffer ends.
    size_t n = static_cast<size_t>(1.2 * kRate);
    for (int k = 0; k < 4; ++k) {
        double ph = 0, step = dm::kTwoPi * freq * partials[k] / kRate;
        for (size_t i = 0; i < n && start + i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            ph += step;
            // Higher partials die faster: their decay is multiplied by 1, 1.8, 2.6 and 3.4.
            b[start + i] += gain * amps[k] * dm::sin(ph) * envelope(t, 0.002, decay * (1 + k * 0.8));
        }
    }
}

// Note 69 is 440 Hz and 12 steps make an octave, so 57 gives 220 and 81 gives 880.
double noteFreq(int midi) { return 440.0 * dm::pow(2.0, (midi - 69) / 12.0); }

// ---- the effects ----------------------------------------------------------------

Buffer punchSound() {
    Buffer b = silence(0.32);
    whoosh(b, 0.0, 0.06, 300, 1200, 0.25, 1);
    thud(b, 0.03, 150, 48, 0.9, 0.28, 2);
    normalise(b);
    return b;
}

Buffer girlPunchSound() {
    Buffer b = silence(0.36);
    whoosh(b, 0.0, 0.06, 500, 2000, 0.25, 3);
    thud(b, 0.03, 190, 70, 0.7, 0.25, 4);
    const double ah[3] = {850, 1600, 2800};
    voice(b, 0.02, 0.22, 360, 300, ah, 0.35, 5);
    normalise(b);
    return b;
}

Buffer kickSound() {
    Buffer b = silence(0.38);
    whoosh(b, 0.0, 0.13, 500, 2600, 0.45, 6);
    Rng r(7);
    SVF hp;
    hp.set(2500, 0.8);
    size_t at = static_cast<size_t>(0.12 * kRate);
    // This loop has no check against the end of b: it relies on the buffer being longer than 0.12
    // + 0.04 s.
    for (size_t i = 0; i < static_cast<size_t>(0.04 * kRate); ++i) {
        double lo, bp, hi;
        hp.step(r.range(-1, 1), lo, bp, hi);
        b[at + i] += hi * (1 - i / (0.04 * kRate)) * 0.9;
    }
    // Starts together with the snap, as the swish is dying away, so the three are heard as one
    // blow.
    thud(b, 0.12, 120, 55, 0.7, 0.24, 8);
    normalise(b);
    return b;
}

Buffer zapSound() {
    Buffer b = silence(0.42);
    Square sq;
    Saw sw;
    double vib = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / b.size();
        vib += dm::kTwoPi * 32.0 / kRate;
        // Falls from 1800 to 180 Hz, passing about 569 at the midpoint, with an 8% wobble 32 times
        // a second.
        double f = 1800 * dm::pow(180.0 / 1800.0, t) * (1 + 0.08 * dm::sin(vib));
        double v = 0.5 * sq.step(f, 0.3) + 0.5 * sw.step(f * 1.01);
        // t runs from 0 to 1, so t * 0.42 turns it back into seconds for the envelope; the 0.42
        // must match the buffer length above. The factor 1 - t brings the end to silence.
        b[i] = v * envelope(t * 0.42, 0.004, 6) * (1 - t);
    }
    normalise(b, 0.8);
    return b;
}

Buffer painSound() {
    Buffer b = silence(0.7);
    const double aa[3] = {730, 1090, 2440};
    voice(b, 0.0, 0.66, 170, 105, aa, 1.0, 9, 0.5);
    thud(b, 0.0, 110, 50, 0.25, 0.15, 10);
    normalise(b);
    return b;
}

Buffer chimeSound(int level) {
    // Higher power levels climb further and sparkle longer.
    static const int notes[4][5] = {{72, 76, 0, 0, 0}, {76, 79, 83, 0, 0}, {79, 83, 86, 91, 0}, {84, 88, 91, 96, 100}};
    Buffer b = silence(0.9 + level * 0.15);
    // Level must be 0 to 3, one row of notes each. Level 0 plays two notes and level 3 all five,
    // so the zeros that pad the rows are not reached.
    int n = 2 + level;
    for (int i = 0; i < n && i < 5; ++i) bell(b, i * 0.075, noteFreq(notes[level][i]), 0.5, 5.0 - level * 0.6);
    normalise(b, 0.75);
    return b;
}

Buffer growl(double base, uint64_t seed, double length, const double formants[3]) {
    Buffer b = silence(length);
    whoosh(b, 0.0, length * 0.7, 350, 1800, 0.6, seed);
    // The voice uses seed + 1 so that its noise differs from the whoosh; callers should therefore
    // keep their seeds at least two apart. The pitch sinks by a sixth, for base 95 from 114 to 95
    // Hz.
    voice(b, 0.05, length * 0.8, base * 1.2, base, formants, 0.8, seed + 1, 1.0);
    normalise(b);
    return b;
}

Buffer bluePowerSound() {
    Buffer b = silence(0.75);
    Saw a, c;
    SVF lp;
    Rng r(21);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / b.size();
        // Rises two octaves, from 110 to 440 Hz, while the filter opens from 300 to 4300 Hz, just
        // under the cap in SVF::set.
        double f = 110 * dm::pow(4.0, t);
        lp.set(300 + 4000 * t, 3);
        double lo, bp, hi;
        lp.step(0.5 * a.step(f) + 0.5 * c.step(f * 1.012), lo, bp, hi);
        // Rare single-sample clicks, added after the low pass so that it does not dull them.
        double sparkle = r.uniform() < 0.004 ? r.range(-1, 1) : 0;
        b[i] = (lo * 0.8 + sparkle) * dm::smoothstep(0, 0.1, t) * (1 - dm::smoothstep(0.85, 1, t));
    }
    normalise(b, 0.8);
    return b;
}

Buffer shoutSound() {
    Buffer b = silence(0.55);
    const double ah[3] = {900, 1650, 2900};
    voice(b, 0.0, 0.52, 300, 390, ah, 1.0, 23, 0.25);
    normalise(b);
    return b;
}

Buffer jumpSound() {
    Buffer b = silence(0.3);
    whoosh(b, 0.0, 0.2, 500, 2200, 0.6, 24);
    thud(b, 0.0, 90, 50, 0.35, 0.12, 25);
    normalise(b, 0.7);
    return b;
}

Buffer stingSound() {
    Buffer b = silence(2.4);
    const int chord[4] = {60, 64, 67, 72};
    for (int k = 0; k < 4; ++k) {
        Saw s1, s2;
        SVF lp;
        double f = noteFreq(chord[k]);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            lp.set(400 + 3000 * dm::smoothstep(0, 1.0, t), 1.5);
            double lo, bp, hi;
            // Two saws 0.8% apart beat slowly against each other, which thickens each chord note.
            lp.step(0.5 * s1.step(f) + 0.5 * s2.step(f * 1.008), lo, bp, hi);
            double env = dm::smoothstep(0, 0.5, t) * (1 - dm::smoothstep(1.4, 2.4, t));
            b[i] += lo * env * 0.25;
        }
    }
    // Two rising runs of four, the second an octave higher: 84, 88, 92, 96, then 96, 100, 104,
    // 108. The last starts at 0.99 s and its 1.2 s fit in the buffer.
    for (int i = 0; i < 8; ++i) bell(b, 0.5 + i * 0.07, noteFreq(84 + (i % 4) * 4 + (i / 4) * 12), 0.15, 4);
    normalise(b, 0.85);
    return b;
}

// ---- the fight theme --------------------------------------------------------------

class Loop {
public:
    // The length must come to at least one sample, because add() takes indices modulo the buffer
    // size.
    explicit Loop(double seconds) : buf_(static_cast<size_t>(seconds * kRate), 0.0) {}
    // Adds a rendered note at a time; anything past the end wraps to the start.
    void add(double at, const Buffer& note, double gain) {
        size_t start = static_cast<size_t>(std::lround(at * kRate));
        for (size_t i = 0; i < note.size(); ++i) buf_[(start + i) % buf_.size()] += note[i] * gain;
    }
    Buffer& data() { return buf_; }

private:
    Buffer buf_;
};

Buffer kickDrum() {
    Buffer n = silence(0.3);
    double ph = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        ph += dm::kTwoPi * (45 + 120 * dm::exp(-t * 40)) / kRate;
        n[i] = dm::sin(ph) * envelope(t, 0.001, 12);
    }
    return n;
}
Buffer snareDrum(uint64_t seed) {
    Buffer n = silence(0.22);
    Rng r(seed);
    SVF bp;
    bp.set(1800, 0.8);
    double ph = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double lo, band, hi;
        bp.step(r.range(-1, 1), lo, band, hi);
        ph += dm::kTwoPi * 190 / kRate;
        // The noise carries the snare, while the 190 Hz tone under it decays faster and is heard
        // mainly at the stroke.
        n[i] = (band * 1.2 + hi * 0.3) * envelope(t, 0.001, 18) + dm::sin(ph) * envelope(t, 0.001, 30) * 0.5;
    }
    return n;
}
Buffer hat(uint64_t seed, double length) {
    Buffer n = silence(length);
    Rng r(seed);
    SVF hp;
    // The cutoff is capped at 4410 Hz, giving f of about 1.18; with q = 1.43 the stability limit
    // then lowers it to about 0.93.
    hp.set(7000, 0.7);
    for (size_t i = 0; i < n.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double lo, bp, hi;
        hp.step(r.range(-1, 1), lo, bp, hi);
        // Dividing by the length lets short and long hats both end at about 5% of their level: the
        // decay is 60 for 0.05 s and 15 for 0.2 s.
        n[i] = hi * envelope(t, 0.001, 3.0 / length);
    }
    return n;
}
Buffer bassNote(double freq, double length) {
    Buffer n = silence(length);
    Saw s;
    SVF lp;
    for (size_t i = 0; i < n.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        lp.set(250 + 900 * dm::exp(-t * 12), 2.0);
        double lo, bp, hi;
        // The sine lies an octave below the saw and adds weight.
        lp.step(s.step(freq) + 0.3 * dm::sin(dm::kTwoPi * freq * 0.5 * t), lo, bp, hi);
        // The last 20 ms fade to zero, as the envelope alone would leave an audible step at the
        // end.
        n[i] = lo * envelope(t, 0.004, 3) * (1 - dm::smoothstep(length - 0.02, length, t));
    }
    return n;
}
Buffer padChord(const int notes[3], double length) {
    Buffer n = silence(length);
    for (int k = 0; k < 3; ++k) {
        Saw a, b;
        SVF lp;
        lp.set(1200, 0.8);
        double f = noteFreq(notes[k]);
        for (size_t i = 0; i < n.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double lo, bp, hi;
            lp.step(0.5 * a.step(f) + 0.5 * b.step(f * 1.006), lo, bp, hi);
            n[i] += lo * dm::smoothstep(0, 0.15, t) * (1 - dm::smoothstep(length - 0.25, length, t)) / 3;
        }
    }
    return n;
}
Buffer leadNote(double freq, double length) {
    // The extra 0.1 s holds the release: after length the level drops at a rate of 40, to about 2%
    // of its value by the end of the buffer.
    Buffer n = silence(length + 0.1);
    Square s;
    SVF lp;
    lp.set(2600, 1.2);
    double vib = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        vib += dm::kTwoPi * 6 / kRate;
        double lo, bp, hi;
        lp.step(s.step(freq * (1 + 0.004 * dm::sin(vib)), 0.35), lo, bp, hi);
        double env = envelope(t, 0.005, 2.5) * (t < length ? 1 : dm::exp(-(t - length) * 40));
        n[i] = lo * env;
    }
    return n;
}

Buffer fightTheme() {
    const double bpm = 120, beat = 60.0 / bpm, bar = beat * 4;
    const int bars = 16;
    Loop loop(bar * bars);  // 32 s
    // The drums are rendered once and reused for each stroke, whereas bass, pad and lead notes are
    // rendered as they are placed.
    Buffer kick = kickDrum(), snare = snareDrum(31), closed = hat(32, 0.05), open = hat(33, 0.2);
    // A minor: Am F C G | Am F G E, twice.
    const int roots[8] = {57, 53, 48, 55, 57, 53, 55, 52};
    // Row ci belongs to roots[ci]; change the two tables together, or bass and chords will clash.
    const int chords[8][3] = {{69, 72, 76}, {65, 69, 72}, {67, 72, 76}, {67, 71, 74},
                              {69, 72, 76}, {65, 69, 72}, {67, 71, 74}, {68, 71, 76}};
    const int melody[16] = {81, 79, 76, 79, 81, 84, 83, 79, 77, 76, 74, 76, 79, 76, 75, 76};
    for (int b = 0; b < bars; ++b) {
        double t0 = b * bar;
        int ci = b % 8;
        // Eight steps of 0.25 s per bar. The kick falls on steps 0 and 4, with an extra one on
        // step 5 of odd bars, and the snare on 2 and 6.
        for (int s = 0; s < 8; ++s) {
            double t = t0 + s * beat / 2;
            if (s == 0 || s == 4 || (s == 5 && b % 2 == 1)) loop.add(t, kick, 0.9);
            if (s == 2 || s == 6) loop.add(t, snare, 0.55);
            loop.add(t, s % 2 ? open : closed, s % 2 ? 0.12 : 0.16);
            // The bass plays an octave below the root and jumps up to it on steps 3 and 7: root 57
            // gives 45 (110 Hz), then 57 (220 Hz).
            int note = roots[ci] - 12 + ((s == 3 || s == 7) ? 12 : 0);
            loop.add(t, bassNote(noteFreq(note), beat / 2 * 0.9), 0.5);
        }
        loop.add(t0, padChord(chords[ci], bar), 0.3);
        if (b >= 4) {
            // The lead comes in after four bars: a riff, then arpeggios.
            if (b < 8 || b >= 12) {
                for (int s = 0; s < 4; ++s) {
                    // Four notes per bar, so four bars play the whole melody once: bar 5 takes
                    // entries 4 to 7, which are 81, 84, 83, 79.
                    int m = melody[(b % 4) * 4 + s];
                    loop.add(t0 + s * beat, leadNote(noteFreq(m), beat * 0.8), 0.22);
                }
            } else {
                for (int s = 0; s < 16; ++s) {
                    // Goes through the three chord tones, with each second group of three an
                    // octave up: in bar 8 that is 69, 72, 76, 81, 84, 88, then 69 again.
                    int m = chords[ci][s % 3] + (s / 3 % 2) * 12;
                    loop.add(t0 + s * beat / 4, leadNote(noteFreq(m), beat / 4 * 0.7), 0.14);
                }
            }
        }
    }
    Buffer out = loop.data();
    // The layers can add up to more than 1; tanh squeezes those peaks smoothly. It must run before
    // normalise, since the level going in decides how strongly it squeezes.
    for (double& v : out) v = dm::tanh(v * 1.2);
    normalise(out, 0.65);
    return out;
}

void save(const std::string& root, const std::string& rel, Buffer b, bool loop = false) {
    // A looped sound skips the fades, because they would leave a short dip in level at each
    // repeat.
    if (!loop) fadeEnds(b);
    writeBytes(prepare(root, rel), wav(b));
}

}  // namespace

// Only queues the work: nothing is synthesised until a job's function is called with the output
// root. The short effects share one job and the much longer theme has its own.
void addSoundJobs(std::vector<Job>& jobs) {
    jobs.push_back({"effects", [](const std::string& root) {
                        save(root, game::assets::kPunchSound, punchSound());
                        save(root, game::assets::kGirlPunchSound, girlPunchSound());
                        save(root, game::assets::kKickSound, kickSound());
                        save(root, game::assets::kZapSound, zapSound());
                        save(root, game::assets::kPainSound, painSound());
                        // The four files match the four note rows in chimeSound.
                        for (int i = 0; i < 4; ++i) save(root, game::assets::kPowerLevelSounds[i], chimeSound(i));
                        const double roar[3] = {600, 1000, 2400}, oh[3] = {450, 800, 2600};
                        save(root, game::assets::kMonsterThrowSounds[0], growl(95, 41, 0.6, roar));
                        save(root, game::assets::kMonsterThrowSounds[1], growl(70, 43, 0.7, oh));
                        save(root, game::assets::kBluePowerSound, bluePowerSound());
                        save(root, game::assets::kGirlPowerSound, shoutSound());
                        save(root, game::assets::kJumpSound, jumpSound());
                        save(root, game::assets::kMakerSting, stingSound());
                    }});
    jobs.push_back({game::assets::kFightMusic,
                    [](const std::string& root) { save(root, game::assets::kFightMusic, fightTheme(), true); }});
}

}  // namespace ag
