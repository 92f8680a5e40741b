// Game time kept to wall time in fixed steps: how many frames of 1/60 s a turn of the window's
// loop (or a browser's frame callback) runs, so that a slow display or a busy machine does not
// slow the fight down and a fast display does not speed it up. Only the last frame of a turn
// is drawn. Headless runs never use it: they step one frame at a time, as fast as they can.
#pragma once

namespace app {

class FrameClock {
public:
    // `step`: seconds of game time a frame; `most`: frames a turn may run before time slips.
    explicit FrameClock(double step = 1.0 / 60, int most = 4) : _step(step), _most(most) {}

    // The next frame is due at `now` (seconds on any steady clock).
    void restart(double now) { _next = now; }
    // The frames due at `now`, each counted once: a frame counts as due when it is at most
    // `slack` seconds early (a display's callbacks come a little early or late). Past `most`
    // frames the rest are dropped and game time slips behind. With `atLeastOne` (a loop paced
    // by the display's blank) a turn runs one frame even when none is due yet, and game time
    // is never more than a frame ahead of the clock.
    int due(double now, double slack = 0, bool atLeastOne = false);
    // Seconds until the next frame is due (negative when it is late).
    double secondsUntilDue(double now) const { return _next - now; }
    double step() const { return _step; }

private:
    double _step;
    int _most;
    double _next = 0;
};

}  // namespace app
