#!/usr/bin/env python3
"""The web build played as a phone is held: a thumb on the joystick and the other on the
buttons, a page sent behind another tab, a slow or a fast display. Headless Chromium as in
browser_test.py (844 x 390 CSS pixels at 3x, touch), the game's trace from the console.

Usage: phone_test.py --site DIR --game NATIVE_BINARY [--case NAME ...]
Exits 77 (skipped) with a message when Chromium or the built site is missing."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
from browser_test import check  # noqa: E402

RIGHT = (198.4, 224)
PUNCH = (896, 244)
ROUND_START = 150  # frames from the fight scene to the round's start


def open_fight(s, *extra):
    """A fight of yoran against lumek, from its versus screen, once its round has started."""
    s.open("--seed=1", "--trace=-", "--fight=yoran,lumek", "--dump-every=1", *extra)
    fight = s.scene("HelloWorld", timeout=40)
    s.until_frame(fight["frame"] + ROUND_START + 5, timeout=30)
    return fight


def states(s, first=0):
    return [e for e in s.phone.trace() if e.get("event") == "state" and e.get("scene") == "HelloWorld"
            and e["frame"] >= first]


def case_thumbs(s):
    """One thumb holds right, the other taps punch (a wobble of a pixel now and then): the
    direction stays held through every tap, a tap that meets the fighter between two walking
    steps punches at once and one during a step does nothing; a touch the browser takes back
    (touchcancel) lets go like a lifted finger."""
    open_fight(s, "--record=/save/thumbs.txt")
    s.phone.touch("touchStart", [(1, *RIGHT)])
    time.sleep(0.3)
    held_from = states(s)[-1]["frame"] + 1
    deadline = time.monotonic() + 8
    taps = 0
    while time.monotonic() < deadline:
        s.phone.touch("touchStart", [(1, *RIGHT), (2, *PUNCH)])
        if taps % 3 == 0:
            s.phone.touch("touchMove", [(1, *RIGHT), (2, PUNCH[0] + 1.4, PUNCH[1])])
        time.sleep(0.02)
        s.phone.touch("touchEnd", [(2, *PUNCH)])  # the points that are lifted
        time.sleep(0.02)
        taps += 1
    time.sleep(0.2)
    held_to = states(s)[-1]["frame"]
    s.phone.send("Input.dispatchTouchEvent", {"type": "touchCancel", "touchPoints": []})
    time.sleep(0.3)

    by_frame = {e["frame"]: e for e in states(s)}
    held = [by_frame[f] for f in range(held_from, held_to + 1) if f in by_frame]
    check(len(held) > 300, f"too few state lines while right was held ({len(held)})")
    dropped = [e["frame"] for e in held if not e["right"]]
    check(not dropped, f"the walk was dropped by the other thumb at frames {dropped[:10]}")
    walked = held[-1]["fighterSpriteX"] - held[0]["fighterSpriteX"]
    check(walked > 200, f"the fighter walked only {walked:.0f} units in {len(held) / 60:.1f} s")

    record = s.phone.evaluate("FS.readFile('/save/thumbs.txt', {encoding: 'utf8'})")
    punch_taps = [int(m.group(1)) for m in re.finditer(r"^frame (\d+) began \d+ (\d+(?:\.\d+)?) ", record, re.M)
                  if abs(float(m.group(2)) - PUNCH[0]) < 20]
    punched = {e["frame"] for e in s.phone.trace() if e.get("event") == "routine"
               and e.get("name") == "makeFighterPunch" and e.get("side") == "fighter"}
    between = during = 0
    for frame in punch_taps:
        before = by_frame.get(frame - 1)
        check(before is not None, f"no state line before the tap at frame {frame}")
        if before["fighterIdle"]:
            between += 1
            check(frame in punched, f"a tap at frame {frame}, between two steps, did not punch")
        else:
            during += 1
            check(frame not in punched, f"a tap at frame {frame}, during a step, punched")
    print(f"  {len(punch_taps)} taps on punch ({taps} sent): {between} between two steps (each punched), "
          f"{during} during a step; walked {walked:.0f} units")
    check(len(punch_taps) == taps and taps >= 10, f"{len(punch_taps)} of {taps} taps reached the game")

    after = states(s, held_to + 1)
    check(after and not after[-1]["right"], "the joystick's touch, taken back by the browser, still held right")


def audio_buffers(s):
    return s.phone.evaluate("window.tfAudio && Object.assign({}, window.tfAudio)")


def case_sound(s):
    """With the page hidden no sound plays (the audio output is suspended, no buffer carries
    sound), and it plays again once the page shows."""
    s.open("--seed=1", "--trace=-", "--fight=yoran,lumek")
    s.scene("FightAgainst", timeout=40)
    ready = s.poll("!!(window.Module && Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode)", 20)
    check(ready, "the game opened no sound output")
    # Counts the output's buffers, and those with sound in them.
    s.phone.evaluate("""(() => {
      const node = Module.SDL2.audio.scriptProcessorNode, fill = node.onaudioprocess;
      window.tfAudio = {buffers: 0, loud: 0};
      node.onaudioprocess = (e) => {
        fill(e);
        const data = e.outputBuffer.getChannelData(0);
        window.tfAudio.buffers++;
        if (data.some((v) => v !== 0)) window.tfAudio.loud++;
      };
    })()""")
    s.phone.tap(568, 600)  # the first touch lets the sound start
    s.scene("HelloWorld", timeout=30)  # the fight music
    time.sleep(1)
    playing = audio_buffers(s)
    check(s.phone.evaluate("Module.SDL2.audioContext.state") == "running", "the sound never started")
    check(playing["loud"] > 0, f"no sound while shown: {playing}")
    s.hide(True)
    time.sleep(0.3)
    state = s.phone.evaluate("Module.SDL2.audioContext.state")
    start = audio_buffers(s)
    time.sleep(2)
    hidden = audio_buffers(s)
    s.hide(False)
    time.sleep(1)
    shown = audio_buffers(s)
    print(f"  hidden: context {state}, {hidden['loud'] - start['loud']} of {hidden['buffers'] - start['buffers']} "
          f"buffers with sound; shown again: {shown['loud'] - hidden['loud']} of {shown['buffers'] - hidden['buffers']}")
    check(state == "suspended", f"the audio output is {state} while hidden")
    check(hidden["loud"] == start["loud"], "sound played while the page was hidden")
    check(s.phone.evaluate("Module.SDL2.audioContext.state") == "running", "the sound did not come back")
    check(shown["loud"] > hidden["loud"], "no sound after the page showed again")


def controls_on_screen(s, *extra):
    """The fight's controls as the trace's tree gives them a few seconds into the round: each
    node with a touch zone, its picture's box and its zone in CSS pixels of the page."""
    s.open("--seed=1", "--trace=-", "--fight=yoran,lumek", "--tree-at=7.5", *extra)
    tree = s.phone.wait_trace(lambda e: e.get("event") == "tree", 40)
    check(tree and tree["scene"] == "HelloWorld", f"no tree of the fight (trace: {s.tail()})")
    left, top, w, h = s.phone.viewport()

    def css(box):  # design [x, y, w, h] (y up) to CSS [x0, y0, x1, y1] (y down)
        x, y, bw, bh = box
        return (left + x * w / 1136, top + (640 - y - bh) * h / 640, left + (x + bw) * w / 1136,
                top + (640 - y) * h / 640)

    found = []

    def walk(node):
        if "zone" in node:
            found.append((node.get("picture", node["class"]), css(node["world"]), css(node["zone"])))
        for child in node.get("children", []):
            walk(child)

    for node in tree["nodes"]:
        walk(node)
    return found


def case_zones(s):
    """On the phone every control's touch zone is at least 48 CSS pixels across each way (the
    pictures stay as they are drawn): the joystick's pad, the attack buttons, the block area,
    the pause button and the pause menu's four (back, resume, settings, play again)."""
    controls = controls_on_screen(s)
    check(len(controls) == 11, f"{len(controls)} controls with a touch zone, not 11")
    for name, picture, zone in controls:
        zw, zh = zone[2] - zone[0], zone[3] - zone[1]
        print(f"  {name}: picture {picture[2] - picture[0]:.0f} x {picture[3] - picture[1]:.0f}, "
              f"zone {zw:.0f} x {zh:.0f} CSS px")
        check(zw >= 47.9 and zh >= 47.9, f"{name}: a touch zone of {zw:.1f} x {zh:.1f} CSS pixels")
    shot = s.phone.screenshot()
    with open(os.path.join(s.scratch, "..", "tf-phone-zones.png"), "wb") as f:
        f.write(shot)


def case_insets(s):
    """With a notch on each side and a home bar (safe-area insets of 47, 47 and 21 CSS pixels)
    no control lies in the unsafe strips: letterboxed at 844 x 390, and stretched at 740 x 390
    (within 10 % of 16:9)."""
    insets = {"top": 0, "left": 47, "bottom": 21, "right": 47}
    for width in (844, 740):
        s.phone.WIDTH = width
        s.phone.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": s.phone.HEIGHT, "deviceScaleFactor": s.phone.SCALE, "mobile": True,
            "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
        s.phone.send("Emulation.setSafeAreaInsetsOverride", {"insets": insets})
        controls = controls_on_screen(s)
        read = s.phone.evaluate("JSON.stringify(Module.tfSafeInsets)")
        check(len(controls) == 11, f"{len(controls)} controls with a touch zone, not 11")
        safe = (insets["left"], insets["top"], width - insets["right"], s.phone.HEIGHT - insets["bottom"])
        for name, (x0, y0, x1, y1), _ in controls:
            check(x0 >= safe[0] - 0.5 and y0 >= safe[1] - 0.5 and x1 <= safe[2] + 0.5 and y1 <= safe[3] + 0.5,
                  f"at {width} x {s.phone.HEIGHT}: {name} at [{x0:.0f}, {y0:.0f}, {x1:.0f}, {y1:.0f}] "
                  f"is outside the safe area {safe} (the page read {read})")
        print(f"  {width} x {s.phone.HEIGHT}: the page read the insets {read}; every control inside {safe}")
        shot = s.phone.screenshot()
        with open(os.path.join(s.scratch, "..", f"tf-phone-insets-{width}.png"), "wb") as f:
            f.write(shot)


# Counts the page's frame callbacks (window.tfFrames, and their times in tfFrameTimes); at `hz`,
# the callbacks come from a timer at that rate instead of the display's.
FRAME_CALLBACKS = """(() => {
  const hz = %s, display = window.requestAnimationFrame.bind(window);
  window.tfFrames = 0;
  window.tfFrameTimes = [];
  let next = 0;
  window.requestAnimationFrame = (f) => {
    const call = () => {
      window.tfFrames++;
      if (window.tfFrameTimes.length < 100000) window.tfFrameTimes.push(performance.now());
      f(performance.now());
    };
    if (!hz) return display(() => call());
    const now = performance.now();
    next = Math.max(next + 1000 / hz, now);
    return setTimeout(call, next - now);
  };
})()"""


def game_speed(s, seconds):
    """Over `seconds` of a fight: game seconds per wall second, from the state lines' frames and
    their arrival in the console (the page's own clock); the page's frames a second; and the
    most game time the page's callbacks allowed (four frames a callback at most, past that time
    slips: a machine that gives the page fewer than 15 frames a second, or long gaps, cannot
    keep to wall time by design)."""
    s.phone.console_start = len(s.browser.events)
    first = s.phone.evaluate("window.tfFrames")
    time.sleep(seconds)
    stamps = s.phone.evaluate("window.tfFrameTimes.slice(%d)" % first)
    lines = [(t, text) for kind, text, t in s.phone.console() if kind == "log" and '"event":"state"' in text]
    check(len(lines) > 10 and len(stamps) > 10, "no state lines or no frame callbacks")
    frame = lambda text: int(re.match(r'\{"frame":(\d+)', text).group(1))  # noqa: E731
    (t0, a), (t1, b) = lines[0], lines[-1]
    allowed = sum(min(later - earlier, 4000 / 60) for earlier, later in zip(stamps, stamps[1:]))
    return ((frame(b) - frame(a)) / 60 / ((t1 - t0) / 1000), len(stamps) / seconds,
            allowed / (stamps[-1] - stamps[0]))


def case_realtime(s):
    """Game time keeps to wall time within 5 %: under CPU x4 throttling (the page's frames come
    late and fewer), and with the page's frames at 120 a second."""
    for what, hz, cpu, seconds in (("CPU x4", 0, 4, 30), ("frames at 120 Hz", 120, 1, 15)):
        s.phone.send("Emulation.setCPUThrottlingRate", {"rate": cpu})
        script = s.phone.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_CALLBACKS % hz})
        open_fight(s, "--bot=masher")
        speed, rate, most = game_speed(s, seconds)
        s.phone.send("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
        s.phone.send("Emulation.setCPUThrottlingRate", {"rate": 1})
        print(f"  {what}: {rate:.0f} page frames a second, {speed:.3f} game seconds a second "
              f"(the four-frame cap allowed {min(most, 1):.3f})")
        if hz:
            check(rate > 0.9 * hz, f"the page's frames came {rate:.0f} times a second, not {hz}")
        check(abs(speed - min(most, 1)) <= 0.05,
              f"{what}: the fight ran at {speed:.3f} times real time, its callbacks allowed {min(most, 1):.3f}")


CASES = {"thumbs": case_thumbs, "zones": case_zones, "insets": case_insets, "sound": case_sound,
         "realtime": case_realtime}

if __name__ == "__main__":
    sys.exit(browser_test.main(CASES))
