#include "app/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace app {

int FrameClock::due(double now, double slack, bool atLeastOne) {
    int frames = now + slack < _next ? 0 : int(std::floor((now + slack - _next) / _step)) + 1;
    if (frames > _most) {
        // A stall (a hidden page, a machine that gave the game no time): catch up a little,
        // then let the rest go rather than race.
        _next = now + _step;
        return _most;
    }
    if (frames == 0 && atLeastOne) frames = 1;
    _next += frames * _step;
    if (atLeastOne) _next = std::min(_next, now + _step);
    return frames;
}

}  // namespace app
