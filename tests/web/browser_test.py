#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium as a phone (844 x 390 CSS pixels at 3x,
landscape, touch), driven through the DevTools protocol, the game's trace read from the
console (the page passes the address's query to the game: "?--trace=-").

Usage: browser_test.py --site DIR --game NATIVE_BINARY [--case NAME ...]
Exits 77 (skipped) with a message when Chromium or the built site is missing."""
import argparse
import base64
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77

# Design points of the screens (1136 x 640, y up), as the game lays them out.
PLAY = (568, 128)
CARD_1, CARD_2 = (150, 480), (270, 480)  # the first two fighter cards
PUNCH = (896, 244)
SETTINGS, SETTINGS_BACK = (1011, 594), (568, 65)  # the menu's settings button, the panel's Back
SCALING_NEXT = (868, 520 - 4 * 54)  # ">" of the settings' fifth row
DOWN_ARROW = (112, 131)
REPLAYS = (682, 45)  # the main menu's "Replays"
FIRST_REPLAY = (318, 499)  # the replays list's first (newest) entry


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    def __init__(self, site, game, scratch):
        self.site = site
        self.game = game
        self.scratch = scratch
        self.server = cdp.Server(site, extra=scratch)
        self.browser = cdp.Browser()
        self.phone = cdp.Phone(self.browser)

    def close(self):
        self.browser.close()
        self.server.close()

    def open(self, *args):
        query = "&".join(f"{a}" for a in args)
        self.phone.open(self.server.url + ("?" + query if query else ""))

    def scene(self, name, timeout=30, after=-1):
        e = self.phone.wait_trace(lambda e: e.get("event") == "scene" and e.get("scene") == name
                                  and e["frame"] > after, timeout)
        check(e, f"the {name} screen never showed (trace: {self.tail()})")
        return e

    def tail(self, n=8):
        return [json.dumps(e) for e in self.phone.trace()[-n:]]

    def ended(self, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            status = self.phone.evaluate("window.tfExitStatus")
            if status is not None:
                return status
            time.sleep(0.1)
        raise Failure("the run never ended")

    def native_screenshot(self, name, seconds, *args):
        path = os.path.join(self.scratch, name)
        subprocess.run([self.game, "--headless", "--seed", "1", *args, "--screenshot", path, "--at", str(seconds),
                        "--seconds", str(seconds + 0.1)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return "/_test/" + name

    def difference(self, shot_png, native_url):
        """Mean difference (0 to 255) of the two pictures drawn at the design size (the page's
        shot cut to where the game's picture lies on it), and the share of pixels that differ
        by more than a quarter."""
        data = "data:image/png;base64," + base64.b64encode(shot_png).decode()
        part = [v / self.phone.WIDTH for v in self.phone.viewport()]  # of the shot's width
        return self.phone.evaluate("""(async () => {
          const load = (src) => new Promise((ok, bad) => {
            const i = new Image(); i.onload = () => ok(i); i.onerror = () => bad(new Error(src)); i.src = src; });
          const pixels = (img, part) => {
            const c = document.createElement("canvas"); c.width = 1136; c.height = 640;
            const g = c.getContext("2d"), k = img.width;
            g.drawImage(img, part[0] * k, part[1] * k, part[2] * k, part[3] * k, 0, 0, 1136, 640);
            return g.getImageData(0, 0, 1136, 640).data; };
          const [a, b] = await Promise.all([load(%s), load(%s)]);
          const x = pixels(a, %s), y = pixels(b, [0, 0, 1, 640 / 1136]);
          let sum = 0, far = 0;
          for (let i = 0; i < x.length; i += 4) {
            const d = (Math.abs(x[i] - y[i]) + Math.abs(x[i + 1] - y[i + 1]) + Math.abs(x[i + 2] - y[i + 2])) / 3;
            sum += d; if (d > 64) far++;
          }
          return {mean: sum / (x.length / 4), far: far / (x.length / 4)};
        })()""" % (json.dumps(data), json.dumps(native_url), json.dumps(part)), timeout=60)

    def until_frame(self, frame, timeout=20):
        """Waits until the game has run the given frame (its state lines, --dump-every, say so):
        a busy machine slows the page's frames, and the game's time with them."""
        e = self.phone.wait_trace(lambda e: e.get("event") == "state" and e["frame"] >= frame, timeout)
        check(e, f"the game never reached frame {frame}")

    def poll(self, expression, timeout):
        """Evaluates the expression until it is true (errors count as false); its last value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.phone.evaluate(expression)
            except RuntimeError:
                value = None
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.1)

    def routine(self, name, after, timeout):
        return self.phone.wait_trace(lambda e: e.get("event") == "routine" and e.get("name") == name
                                     and e.get("side") == "fighter" and e["frame"] > after, timeout)

    def hide(self, hidden):
        self.phone.evaluate("""(() => {
          const hidden = %s;
          Object.defineProperty(document, "hidden", {configurable: true, get: () => hidden});
          Object.defineProperty(document, "visibilityState", {configurable: true,
                                get: () => hidden ? "hidden" : "visible"});
          document.dispatchEvent(new Event("visibilitychange"));
        })()""" % ("true" if hidden else "false"))


# ---- the cases ---------------------------------------------------------------------------

def case_menu(s):
    """The menu as the page draws it is the native build's picture of the same frame (the
    same seed, stopped at frame 60); the loading screen's picture is not."""
    s.open("--seed=1", "--frames=61")
    check(s.ended() == 0, "the run did not end well")
    shot = s.phone.screenshot()
    menu = s.difference(shot, s.native_screenshot("menu.png", 1.0))
    other = s.difference(shot, s.native_screenshot("loading.png", 0.05))
    print(f"  menu against the native menu: {menu}; against the loading screen: {other}")
    # Letterboxed (the phone is 22 % wider than 16:9), the page draws the picture at about its
    # design size, and edges resampled almost 1:1 differ a little more than stretched ones.
    far = 0.005 if s.phone.viewport()[2] == s.phone.WIDTH else 0.01
    check(menu["mean"] < 4 and menu["far"] < far, f"the menu differs from the native one: {menu}")
    check(other["mean"] > 3 * menu["mean"] and other["far"] > 0.05,
          f"the comparison does not tell screens apart: {other} against {menu}")


def case_fight(s):
    """Touch from the menu into a fight: play opens the selection, two cards pick the
    fighters, the versus screen leads to the fight; a thumb on punch punches, and with a
    second thumb holding the joystick down the punch is a crouching one."""
    s.open("--seed=1", "--trace=-", "--dump-every=5")
    menu = s.scene("MenuScene")
    s.until_frame(menu["frame"] + 10)
    s.phone.tap(*PLAY)
    choose = s.scene("ChooseFighter", timeout=10, after=menu["frame"])
    s.until_frame(choose["frame"] + 30)  # past the fade
    s.phone.tap(*CARD_1)
    first = s.phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", ""), 10)
    check(first, "the first card was not picked")
    s.until_frame(first["frame"] + 50)  # the picked card grows and flies over the second
    s.phone.tap(*CARD_2)
    versus = s.scene("FightAgainst", timeout=15, after=choose["frame"])
    fight = s.scene("HelloWorld", timeout=20, after=versus["frame"])

    # The round starts 2.5 s after the fight scene; until then touches do nothing.
    punched = None
    deadline = time.monotonic() + 15
    while not punched and time.monotonic() < deadline:
        s.phone.tap(*PUNCH, tid=1, hold=0.15)
        punched = s.routine("makeFighterPunch", fight["frame"], 0.5)
    check(punched, f"a thumb on punch did not punch (trace: {s.tail()})")

    time.sleep(1)  # the punch ends
    s.phone.touch("touchStart", [(2, *DOWN_ARROW)])
    crouched = s.routine("makeFighterSit", punched["frame"], 5)
    check(crouched, "a thumb on the joystick's down arrow did not crouch")
    s.phone.touch("touchStart", [(2, *DOWN_ARROW), (3, *PUNCH)])
    low = s.routine("makeFighterSitPunch", crouched["frame"], 5)
    s.phone.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    check(low, "punch with the joystick held down gave no crouching punch")


def case_newcomer(s):
    """By touch on the phone: the settings screen (no full-screen row in a browser, so a
    tablet's scaling is the fifth row) saves its change in the storage; then a tap skips the
    wait after the second pick, and another the versus screen."""
    read = "(() => { try { return FS.readFile('/save/settings.ini', {encoding: 'utf8'}); } catch (e) { return null; } })()"
    s.open("--seed=1", "--trace=-", "--dump-every=5")
    menu = s.scene("MenuScene")
    s.until_frame(menu["frame"] + 10)
    s.phone.tap(*SETTINGS)
    time.sleep(0.3)
    s.phone.tap(*SCALING_NEXT)
    check(s.poll("(%s || '').includes('scaling = letterbox')" % read, 5),
          f"the settings screen saved no letterbox (settings: {s.phone.evaluate(read)!r})")
    # Letterboxed, the design area keeps its shape in the middle of the wider phone: the
    # same button is elsewhere on the glass. Back to stretch, where the taps below are aimed.
    w, h = s.phone.WIDTH, s.phone.HEIGHT
    scale = min(w / 1136, h / 640)
    x, y = SCALING_NEXT
    cx, cy = (w - 1136 * scale) / 2 + x * scale, (h - 640 * scale) / 2 + (640 - y) * scale
    s.phone.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
        {"x": cx, "y": cy, "id": 0, "radiusX": 4, "radiusY": 4, "force": 1}]})
    time.sleep(0.1)
    s.phone.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    check(s.poll("(%s || '').includes('scaling = stretch')" % read, 5), "the scaling did not go back to stretch")
    s.phone.tap(*SETTINGS_BACK)
    time.sleep(0.3)
    s.phone.tap(*PLAY)
    choose = s.scene("ChooseFighter", timeout=10, after=menu["frame"])
    s.until_frame(choose["frame"] + 30)
    s.phone.tap(*CARD_1)
    first = s.phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", ""), 10)
    check(first, "the first card was not picked")
    s.until_frame(first["frame"] + 30)
    s.phone.tap(*CARD_2)
    second = s.phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", "")
                                and e["frame"] > first["frame"], 10)
    check(second, "the second card was not picked")
    s.until_frame(second["frame"] + 30)
    s.phone.tap(600, 300)
    versus = s.scene("FightAgainst", timeout=10, after=choose["frame"])
    check(versus["frame"] - second["frame"] < 120, f"the wait was not skipped ({versus['frame'] - second['frame']} frames)")
    s.until_frame(versus["frame"] + 40)
    s.phone.tap(600, 300)
    fight = s.scene("HelloWorld", timeout=10, after=versus["frame"])
    check(fight["frame"] - versus["frame"] < 150, f"the versus screen was not skipped ({fight['frame'] - versus['frame']} frames)")


def case_lifecycle(s):
    """The page hidden is the game's background: on the versus screen, which opens the fight
    4.5 s (270 frames) after it shows, the frames spent hidden are added to that, no more, no
    less; shown again, the game goes on."""
    s.open("--seed=1", "--trace=-", "--fight=yoran,lumek", "--dump-every=3")
    s.scene("FightAgainst")
    time.sleep(1)

    def last_frame():  # a state line every 3 frames, also in the background
        time.sleep(0.1)
        return max(e["frame"] for e in s.phone.trace() if e.get("event") == "state")

    s.hide(True)
    hidden = last_frame()
    time.sleep(2)
    s.hide(False)
    shown = last_frame()
    fight = s.scene("HelloWorld", timeout=20)
    away = shown - hidden
    print(f"  hidden from frame {hidden} to {shown}; the fight opened at frame {fight['frame']}")
    check(away > 30, f"hardly any frames while hidden ({away})")
    check(abs(fight["frame"] - (270 + away)) <= 15,
          f"the versus screen did not freeze while hidden: fight at {fight['frame']}, {away} frames hidden")


def case_storage(s):
    """The won and lost counts live in IndexedDB: a count in the writable folder, and the
    settings the game writes there itself (M mutes, and that is kept), survive a reload."""
    ready = "window.Module && Module.tfStorageReady === true && typeof FS !== 'undefined'"
    read = "(() => { try { return FS.readFile(%s, {encoding: 'utf8'}); } catch (e) { return null; } })()"
    won, settings = json.dumps("/save/\\lastWon.txt"), json.dumps("/save/settings.ini")
    s.open("--seed=1", "--trace=-")
    s.scene("MenuScene")
    check(s.poll(ready, 5), "the storage was never ready")
    s.phone.evaluate("FS.writeFile(%s, '7')" % won)
    for kind in ("keyDown", "keyUp"):
        s.phone.send("Input.dispatchKeyEvent", {"type": kind, "key": "m", "code": "KeyM",
                                                 "windowsVirtualKeyCode": 77, **({"text": "m"} if kind == "keyDown" else {})})
    check(s.poll("(%s || '').includes('muted = yes')" % (read % settings), 5), "M wrote no settings")
    time.sleep(2.5)  # the page saves every 2 s (and when it goes away)

    s.open("--seed=1")
    time.sleep(0.5)
    check(s.poll(ready, 20), "the storage was never ready after the reload")
    kept_won, kept_settings = s.phone.evaluate(read % won), s.phone.evaluate(read % settings)
    check(kept_won == "7", f"the won count after a reload: {kept_won!r}")
    check(kept_settings and "muted = yes" in kept_settings, f"the settings after a reload: {kept_settings!r}")


def case_offline(s):
    """After the first visit the game plays without its server: the service worker has kept
    the page, the program and the data. While the server is there, a new build shows at the
    next load."""
    import shutil
    site = os.path.join(s.scratch, "site")
    shutil.copytree(s.site, site)
    s.server.close()
    s.server = cdp.Server(site)
    s.open("--seed=1", "--trace=-")
    s.scene("MenuScene")
    check(s.poll("navigator.serviceWorker.ready.then(r => !!r.active && r.active.state === 'activated')", 20),
          "no service worker took the page")
    check(s.poll("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                 ".then(l => l.flat().some(r => r.url.endsWith('/twelvefists.data')))", 20),
          "the data was not kept for offline play")
    check(s.poll("caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))"
                 ".then(l => l.flat().some(r => r.url.endsWith('/assets/res/images/ezzrak.png')))", 20),
          "the files brought after the start were not kept for offline play")

    # A new build (a new page, and so a new cache name): the next visit is answered from the
    # cache at once, the old page, while the new build is fetched behind it; the one after
    # plays the new build.
    page = os.path.join(site, "index.html")
    with open(page) as f:
        html = f.read()
    with open(page, "w") as f:
        f.write(html.replace("<body>", '<body data-build="new">'))
    worker = os.path.join(site, "sw.js")
    with open(worker) as f:
        script = f.read()
    with open(worker, "w") as f:
        f.write(script.replace('const CACHE = "twelvefists-', 'const CACHE = "twelvefists-new-'))
    s.open("--seed=1")
    check(s.poll("document.readyState === 'complete'", 10) and
          s.phone.evaluate("document.body.dataset.build") is None,
          "the visit after a new build waited for the network instead of answering from the cache")
    check(s.poll("caches.keys().then(k => k.length === 1 && k[0].startsWith('twelvefists-new-'))", 20),
          "the new build was not fetched into a cache of its own in the background")
    s.open("--seed=1")
    check(s.poll("document.body && document.body.dataset.build === 'new'", 10),
          "the new build did not show at the visit after it was fetched")

    s.server.close()
    s.open("--seed=1", "--trace=-")
    s.scene("MenuScene", timeout=30)
    # The files the page brings after the start come from the cache too.
    check(s.poll("Module.tfStream.pending().length === 0", 20),
          "without the server, the files brought after the start never came: "
          f"{s.phone.evaluate('Module.tfStream.pending()')}")


def match_lines(lines, start, length):
    """The trace lines of a replay's match (raw text, compared byte for byte), less the state
    line at the end of the run."""
    out = []
    for line in lines:
        frame = json.loads(line)["frame"]
        if start <= frame < start + length:
            out.append(line)
    return out


def replay_header(text):
    words = {l.split()[0]: l.split()[1:] for l in text.splitlines() if l and not l.startswith(("#", "frame"))}
    return int(words["start"][0]), int(words["length"][0])


def compare(want, got, what):
    check(len(want) > 50, f"{what}: the match left only {len(want)} trace lines")
    for i, (w, g) in enumerate(zip(want, got)):
        check(w == g, f"{what}: line {i} differs:\n  {w[:300]}\n  {g[:300]}")
    check(len(want) == len(got), f"{what}: {len(want)} lines against {len(got)}")


def case_replay(s):
    """A match recorded on the desktop plays in the browser from its link, and one recorded
    in the browser plays on the desktop, each to the same trace line for line."""
    seconds = "20"
    # Desktop to browser.
    native_dir = os.path.join(s.scratch, "native")
    native_trace = os.path.join(s.scratch, "native.trace")
    subprocess.run([s.game, "--headless", "--fight", "yoran,lumek", "--seed", "7", "--bot", "fighter",
                    "--seconds", seconds, "--writable-dir", native_dir, "--trace", native_trace,
                    "--dump-every", "10"], check=True, stdout=subprocess.DEVNULL)
    replays = sorted(os.listdir(os.path.join(native_dir, "replays")))
    check(replays, "the desktop kept no replay")
    replay_file = os.path.join(native_dir, "replays", replays[-1])
    link = subprocess.run([s.game, "--share", replay_file], check=True, capture_output=True,
                          text=True).stdout.strip()
    fragment = link[link.index("#replay="):]
    check(len(fragment) < 8000, f"a {seconds}-s match's link is {len(fragment)} characters")
    start, length = replay_header(open(replay_file).read())
    query = "?--trace=-&--dump-every=10"
    s.phone.open(s.server.url + query + fragment)
    check(s.ended(timeout=int(seconds) * 4 + 30) == 0, f"the browser's playback failed (trace: {s.tail()})")
    lines = [t for k, t, _ in s.phone.console() if k == "log" and t.startswith("{")]
    want = match_lines(open(native_trace).read().splitlines()[:-1], start, length)
    compare(want, match_lines(lines[:-1], start, length), "desktop to browser")
    check(s.phone.evaluate("document.getElementById('playback').hidden"), "the controls stayed after the replay")

    # Browser to desktop: the browser's replay read out of its storage.
    s.open("--fight=yoran,lumek", "--seed=3", "--bot=fighter", "--seconds=" + seconds, "--trace=-",
           "--dump-every=10")
    check(s.ended(timeout=int(seconds) * 4 + 30) == 0, "the browser's match failed")
    browser_lines = [t for k, t, _ in s.phone.console() if k == "log" and t.startswith("{")]
    text = s.phone.evaluate("(function(){var d='/save/replays/';var n=FS.readdir(d).filter(function(f){"
                            "return f.endsWith('.replay');}).sort();return n.length?FS.readFile(d+n[n.length-1],"
                            "{encoding:'utf8'}):null;})()")
    check(text, "the browser kept no replay in its storage")
    browser_replay = os.path.join(s.scratch, "browser.replay")
    with open(browser_replay, "w") as f:
        f.write(text)
    played = os.path.join(s.scratch, "played.trace")
    subprocess.run([s.game, "--headless", "--replay", browser_replay, "--trace", played, "--dump-every", "10"],
                   check=True, stdout=subprocess.DEVNULL)
    start, length = replay_header(text)
    compare(match_lines(browser_lines[:-1], start, length),
            match_lines(open(played).read().splitlines()[:-1], start, length), "browser to desktop")

    # Watched from the replays list, the replay shows the same page controls, gone again
    # when the menu comes back at its end.
    s.open("--seed=1", "--trace=-", "--dump-every=5")
    menu = s.scene("MenuScene")
    s.until_frame(menu["frame"] + 30)
    controls = "document.getElementById('playback').hidden"
    check(s.phone.evaluate(controls), "the replay's controls show over the menu")
    s.phone.tap(*REPLAYS)
    s.until_frame(menu["frame"] + 90)  # past the list's fade
    s.phone.tap(*FIRST_REPLAY)
    versus = s.scene("FightAgainst", timeout=15, after=menu["frame"])
    check(s.poll("!" + controls, 5), "a replay watched from the list shows no controls")
    s.scene("MenuScene", timeout=int(seconds) * 4 + 30, after=versus["frame"])
    check(s.poll(controls, 5), "the replay's controls stayed over the menu after it")

    # A link from another version says so on the page and plays nothing.
    foreign = text.replace("\nversion ", "\nversion 9.9\n#", 1)
    data = base64.urlsafe_b64encode(zlib.compress(foreign.encode(), 9)).decode().rstrip("=")
    s.phone.open(s.server.url + "#replay=" + data)
    check(s.ended(timeout=30) == 1, "a replay of another version was played")
    shown = s.phone.evaluate("document.getElementById('status').textContent")
    check("recorded by twelvefists 9.9" in (shown or ""), f"the page said: {shown!r}")
    check(s.phone.evaluate("document.getElementById('playback').hidden"), "the replay's controls stayed")

    # A kept replay cut short, touched in the list, is said on the screen over the list (the
    # player sees no standard error), naming the file; the list stays.
    s.open("--seed=1", "--trace=-", "--dump-every=5", "--tree-at=8")
    menu = s.scene("MenuScene")
    cut = s.phone.evaluate("(function(){var d='/save/replays/';var n=FS.readdir(d).filter(function(f){"
                           "return f.endsWith('.replay');}).sort();if(!n.length)return null;var f=d+n[n.length-1];"
                           "var t=FS.readFile(f,{encoding:'utf8'});FS.writeFile(f,t.slice(0,t.lastIndexOf('\\nend ')+1));"
                           "return n[n.length-1];})()")
    check(cut, "no kept replay to cut")
    s.until_frame(menu["frame"] + 30)
    s.phone.tap(*REPLAYS)
    s.until_frame(menu["frame"] + 90)
    s.phone.tap(*FIRST_REPLAY)
    said = s.phone.wait_trace(lambda e: e.get("event") == "log" and cut in e.get("text", "")
                              and "cut short" in e.get("text", ""), 15)
    check(said, f"the cut replay was not refused (trace: {s.tail()})")
    tree = s.phone.wait_trace(lambda e: e.get("event") == "tree", 30)
    check(tree, "no tree at 8 s")
    shown = json.dumps(tree)
    check("Cannot play this replay" in shown and cut in shown, "the refusal is not on the screen")
    check(not any(e.get("event") == "scene" and e.get("scene") == "FightAgainst" for e in s.phone.trace()),
          "the cut replay was played")


def case_address(s):
    """An address the game cannot take says what is wrong on the page, naming the part of the
    address: a stray "%" before the game is even loaded, a bad option as the game reports it."""
    cases = [  # query, what the page must name
        ("?%", "\u201c%\u201d"),
        ("?--seed=1&--trace=%", "--trace=%"),
        ("?--seed=1&--bogus", "--bogus"),
        ("?--seed=x", "--seed=x"),
        # the page has nowhere to put a screenshot (nor a PNG writer)
        ("?--screenshot=a.png&--at=1", "--screenshot=a.png"),
    ]
    for query, named in cases:
        s.phone.open(s.server.url + query)
        text = s.poll("(() => { const e = document.getElementById('status');"
                      " return e && e.className === 'problem' ? e.textContent : null; })()", 20)
        print(f"  {query}: {text}")
        check(text and "not right" in text and named in text, f"{query}: the page said {text!r}")


def case_progress(s):
    """While the program and its data come in (on a slower network, 3 Mb/s: the page's first
    download is about 1 MB, over in under a second at 9), the page shows its own bar with the
    megabytes and the percentage, rising; gone once the game draws."""
    import re
    s.phone.send("Network.enable")
    s.phone.send("Network.emulateNetworkConditions", {"offline": False, "latency": 40,
                                                       "downloadThroughput": 3e6 / 8, "uploadThroughput": 1e6 / 8})
    s.open("--seed=1", "--trace=-")
    read = "(() => { const p = document.getElementById('progress'); return p ? p.textContent : null; })()"
    seen = []
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not any(e.get("scene") == "MenuScene" for e in s.phone.trace()):
        text = s.phone.evaluate(read)
        if text and (not seen or seen[-1] != text):
            seen.append(text)
        time.sleep(0.05)
    print(f"  {len(seen)} progress texts, from {seen[:1]} to {seen[-1:]}")
    shares = [int(m.group(1)) for m in (re.search(r"MB of [0-9.]+ MB, (\d+) %", t) for t in seen) if m]
    check(len(shares) >= 3, f"the page showed no rising progress with its megabytes and percentage: {seen}")
    # The bar's last value, kept by the page when the program starts (the bar may be shown at
    # its end for less than a poll's time before the game draws over it).
    last = s.phone.evaluate("window.tfProgress ? [window.tfProgress.bytes, window.tfProgress.total] : null")
    check(last and last[1] > 0 and last[0] >= last[1], f"the bar's last value was {last}, not the whole download")
    check(shares == sorted(shares) and shares[-1] >= 50, f"the percentage did not rise: {shares}")
    s.scene("MenuScene", timeout=30)
    check(s.poll("!document.getElementById('progress')", 5), "the progress stayed over the game")


class HeldFiles:
    """The page's requests of the files it brings after the start (site/assets/...), held in
    the browser (the DevTools protocol's Fetch domain) until the test lets each go."""

    def __init__(self, s, kept_lists=()):
        self.s = s
        self.kept_lists = kept_lists  # frame lists held; the others go at once
        self.seen = []  # asset paths in the order the page asked for them
        self.ids = {}  # path -> the held request's id
        self.start = len(s.browser.events)
        s.phone.send("Fetch.enable", {"patterns": [{"urlPattern": "*/assets/*", "requestStage": "Request"}]})

    def poll(self):
        # The events so far, once: one that comes while they are read is read next time (an
        # index taken after the loop skipped it, and its request stayed held for good).
        events = self.s.browser.events[self.start:]
        self.start += len(events)
        for session, method, params in events:
            if session == self.s.phone.session and method == "Fetch.requestPaused":
                path = params["request"]["url"].split("/assets/", 1)[1]
                if path.endswith(".plist") and path not in self.kept_lists:
                    self.s.phone.send("Fetch.continueRequest", {"requestId": params["requestId"]})
                elif path not in self.ids and path not in self.seen:
                    self.seen.append(path)
                    self.ids[path] = params["requestId"]
        return self.seen

    def wait(self, count, timeout=20):
        deadline = time.monotonic() + timeout
        while len(self.poll()) < count and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.seen

    def release(self, path):
        self.s.phone.send("Fetch.continueRequest", {"requestId": self.ids.pop(path)})


def sheet(stem):
    return f"res/images/{stem}.png"


def case_stream(s):
    """The page starts the game with the menu's files; the fighters' sheets come while the
    player is on the menu, the two picked first, and no match opens before its files are in
    (every request of a file brought later is held here until the test lets it go)."""
    # The loading screen waits for the frame lists, its bar showing their download.
    last_list = "res/images/medro.plist"
    held = HeldFiles(s, kept_lists=(last_list,))
    s.open("--seed=1", "--trace=-", "--dump-every=5")
    loading = s.scene("LoadScene", timeout=60)
    held.wait(1)
    s.until_frame(loading["frame"] + 120)
    state = [e for e in s.phone.trace() if e.get("event") == "state"][-1]
    check(state["scene"] == "LoadScene" and 50 < state["progressValue"] < 100,
          f"the loading screen did not wait for a frame list with its bar part way: {state}")
    shots = {"loading": s.phone.screenshot()}
    held.release(last_list)
    held.seen.remove(last_list)
    menu = s.scene("MenuScene", timeout=20)
    coming = s.phone.evaluate("['yoran', 'lumek', 'ezzrak'].map(f => Module.tfStream.coming('res/images/' + f + '.png'))")
    check(coming == [True, True, True], f"the menu showed with the sheets not coming, or already in: {coming}")
    first = held.wait(3)[:3]  # the page brings three at a time
    check(first[:2] == ["res/images/backscape/kelvarroBack.png", "res/images/backscape/text-select-hero.png"],
          f"the selection's backdrop was not asked for first: {first}")
    shots["menu"] = s.phone.screenshot()

    s.until_frame(menu["frame"] + 10)
    s.phone.tap(*PLAY)
    choose = s.scene("ChooseFighter", timeout=10, after=menu["frame"])
    s.until_frame(choose["frame"] + 30)
    s.phone.tap(*CARD_1)  # yoran
    picked = s.phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", ""), 10)
    check(picked, "the first card was not picked")
    s.until_frame(picked["frame"] + 50)
    s.phone.tap(*CARD_2)  # lumek
    second = s.phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", "")
                                and e["frame"] > picked["frame"], 10)
    check(second, "the second card was not picked")
    # Past the 3-s wait after the second pick: the screen waits for the held files.
    s.until_frame(second["frame"] + 4 * 60, timeout=30)
    shots["waiting"] = s.phone.screenshot()
    check(not any(e.get("scene") == "FightAgainst" for e in s.phone.trace()),
          "the versus screen opened before the fighters' sheets were in")

    # The three held first requests go; the next two are the picked fighters' sheets.
    for path in first:
        held.release(path)
    order = held.wait(5)
    check(order[3:5] == [sheet("yoran"), sheet("lumek")], f"the picked sheets were not brought first: {order}")

    # Everything but lumek's sheet and the fight's music goes: nothing opens, the wait shows
    # the download, and no other fighter's sheet is asked for while the match's files come.
    music = "res/sounds/orvalenshutheme1.mp3"
    held_back = (sheet("lumek"), music)
    held.release(sheet("yoran"))
    stems = ["orvid", "nivrek", "dravon", "hakkor", "iruun", "medro", "ulbek", "wobba", "quorran", "ezzrak"]
    splash = ["images/lumeqa.jpg", "images/menu/vossarinelogo.png", "images/menu/vossarinelogoball.png"]
    later = [sheet(f) for f in stems] + splash  # not a match's
    left = "Module.tfStream.pending().filter(p => !%s.includes(p)).sort().join()" % json.dumps(later)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and s.phone.evaluate(left) != ",".join(sorted(held_back)):
        held.poll()
        for path in [p for p in held.ids if p not in held_back]:
            held.release(path)
        time.sleep(0.1)
    check(s.phone.evaluate(left) == ",".join(sorted(held_back)),
          f"the match's other files never came in: {s.phone.evaluate(left)}")
    time.sleep(1)
    shots["held"] = s.phone.screenshot()
    check(not any(p in later for p in held.poll()), f"another fighter's sheet came before the match: {held.seen}")
    check(not any(e.get("scene") == "FightAgainst" for e in s.phone.trace()),
          "the versus screen opened without lumek's sheet")

    # Lumek's sheet in: the versus screen, which waits for the music past its 4.5 s.
    held.release(sheet("lumek"))
    versus = s.scene("FightAgainst", timeout=20, after=second["frame"])
    s.until_frame(versus["frame"] + 6 * 60, timeout=30)
    shots["versus"] = s.phone.screenshot()
    check(not any(e.get("scene") == "HelloWorld" for e in s.phone.trace()),
          "the fight began without its music")
    held.release(music)
    s.scene("HelloWorld", timeout=20, after=versus["frame"])
    time.sleep(1)
    shots["fight"] = s.phone.screenshot()

    # The fight has begun: the other fighters' sheets come now.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and s.phone.evaluate("Module.tfStream.pending().length"):
        held.poll()
        for path in list(held.ids):
            held.release(path)
        time.sleep(0.1)
    check(not s.phone.evaluate("Module.tfStream.pending().length"), "the other sheets never came after the fight began")
    if os.environ.get("TF_WEB_SHOTS"):
        for name, png in shots.items():
            with open(os.path.join(os.environ["TF_WEB_SHOTS"], f"stream-{name}.png"), "wb") as f:
                f.write(png)


def case_missing(s):
    """A file brought after the start that the server does not have: the page says which, and
    the game goes on running (no hang with nothing said, no crash)."""
    held = HeldFiles(s)
    s.open("--seed=1", "--trace=-", "--dump-every=5")
    first = held.wait(1, timeout=60)[0]  # (the frame lists let go meanwhile)
    menu = s.scene("MenuScene", timeout=30)
    s.phone.send("Fetch.fulfillRequest", {"requestId": held.ids.pop(first), "responseCode": 404,
                                          "responsePhrase": "Not Found", "body": ""})
    said = s.poll("(() => { const p = document.getElementById('status'); "
                  "return p && p.className === 'problem' ? p.textContent : null; })()", 10)
    print(f"  the page says: {said}")
    check(said and first in said and "404" in said, f"the page did not name the missing file: {said}")
    s.until_frame(menu["frame"] + 60)  # the game still runs


def case_formats(s):
    """The page decodes WebP only: a PNG or a JPEG where a picture is (here the two fighters'
    sheets, as a server with unpacked files would send them) is refused with a message naming
    the file and the format, and the match goes on without those pictures."""
    def png(w, h):
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        rows = b"".join(b"\0" + b"\x80\x40\x20\xff" * w for _ in range(h))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    sent = {  # file -> (body, the format the refusal must name)
        sheet("yoran"): (png(64, 64), "a PNG picture"),
        sheet("lumek"): (b"\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xd9",
                         "a JPEG picture"),
    }
    held = HeldFiles(s)
    s.open("--seed=1", "--trace=-", "--dump-every=5", "--fight=yoran,lumek")
    deadline = time.monotonic() + 90
    fight = None
    while not fight and time.monotonic() < deadline:  # every file let go as it is asked for
        held.poll()
        for path in list(held.ids):
            if path in sent:
                s.phone.send("Fetch.fulfillRequest", {"requestId": held.ids.pop(path), "responseCode": 200,
                                                      "body": base64.b64encode(sent[path][0]).decode()})
            else:
                held.release(path)
        fight = next((e for e in s.phone.trace() if e.get("event") == "scene" and e.get("scene") == "HelloWorld"),
                     None)
        time.sleep(0.05)
    check(fight, f"the fight never began (trace: {s.tail()})")
    for path, (_, named) in sent.items():
        e = s.phone.wait_trace(lambda e: e.get("event") == "asset-error" and e.get("file") == path, 20)
        print(f"  {path}: {e and e.get('reason')}")
        check(e and named in e["reason"] and "WebP" in e["reason"], f"{path}: refused as {e}")
    s.until_frame(fight["frame"] + 120)  # the match goes on


def case_no_webgl(s):
    """A browser with WebGL turned off (the page carries no other way to draw): the page says
    why the game cannot run there, instead of a black screen."""
    browser = cdp.Browser(extra_args=["--disable-3d-apis"])
    try:
        phone = cdp.Phone(browser)
        phone.open(s.server.url)
        deadline, said = time.monotonic() + 30, None
        while not said and time.monotonic() < deadline:
            said = phone.evaluate("(() => { const p = document.getElementById('status'); "
                                  "return p && p.className === 'problem' ? p.textContent : null; })()")
            time.sleep(0.1)
        print(f"  the page says: {said}")
        check(said and "WebGL" in said and "cannot draw" in said, f"the page said {said!r}")
    finally:
        browser.close()


def rebased(lines, kinds_left_out=("state", "tree")):
    """Trace lines as events, their frames counted from the first versus screen's."""
    events = [json.loads(l) for l in lines if l.startswith("{")]
    events = [e for e in events if e.get("event") not in kinds_left_out]
    start = next(e["frame"] for e in events if e.get("event") == "scene" and e.get("scene") == "FightAgainst")
    out = []
    for e in events:
        if e["frame"] >= start:
            out.append(dict(e, frame=e["frame"] - start))
    return out


def case_watch_waits(s):
    """A replay watched from the list while a sheet its match needs is still coming: the list
    shows the wait and the download's share, the playback has not begun; Escape gives the wait
    up; once the sheet is in, the playback is the desktop's, frame for frame."""
    native_dir = os.path.join(s.scratch, "native")
    subprocess.run([s.game, "--headless", "--fight", "yoran,lumek", "--seed", "7", "--bot", "fighter",
                    "--seconds", "15", "--writable-dir", native_dir], check=True, stdout=subprocess.DEVNULL)
    name = sorted(os.listdir(os.path.join(native_dir, "replays")))[-1]
    text = open(os.path.join(native_dir, "replays", name)).read()
    _, length = replay_header(text)
    # The desktop's watch of it from the list.
    script = os.path.join(s.scratch, "list.script")
    with open(script, "w") as f:
        f.write("at 1 tap 681.6 44.8\nat 2.5 tap 318 499.2\n")
    native_trace = os.path.join(s.scratch, "native.trace")
    subprocess.run([s.game, "--headless", "--seed", "1", "--writable-dir", native_dir, "--script", script,
                    "--seconds", str(6 + length / 60), "--trace", native_trace], check=True, stdout=subprocess.DEVNULL)
    want = [e for e in rebased(open(native_trace).read().splitlines()) if e["frame"] < length]

    held_sheet = sheet("lumek")
    held = HeldFiles(s)
    trees = "&".join(f"--tree-at={t}" for t in range(4, 60, 2))

    def let_go():  # everything else comes: only the sheet stays held
        held.poll()
        for path in [p for p in held.ids if p != held_sheet]:
            held.release(path)

    s.open("--seed=1", "--trace=-", "--dump-every=5", trees)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and not any(e.get("scene") == "MenuScene" for e in s.phone.trace()):
        let_go()
        time.sleep(0.1)
    menu = s.scene("MenuScene", timeout=5)
    s.phone.evaluate("(function(t){try{FS.mkdir('/save/replays');}catch(e){}FS.writeFile('/save/replays/%s', t);})(%s)"
                     % (name, json.dumps(text)))
    s.until_frame(menu["frame"] + 30)
    let_go()
    s.phone.tap(*REPLAYS)
    s.until_frame(menu["frame"] + 90)
    let_go()
    check(s.phone.evaluate("Module.tfStream.coming(%s)" % json.dumps(held_sheet)), "the held sheet came")
    s.phone.tap(*FIRST_REPLAY)
    tapped = [e for e in s.phone.trace() if e.get("event") == "state"][-1]["frame"]

    def waiting_tree(after):
        e = s.phone.wait_trace(lambda e: e.get("event") == "tree" and e["frame"] > after, 15)
        return e and "Bringing the fighters in..." in json.dumps(e)

    check(waiting_tree(tapped), f"the list shows no wait for the replay's files (trace: {s.tail()})")
    s.until_frame(tapped + 4 * 60, timeout=30)
    let_go()
    shot = s.phone.screenshot()
    check(not any(e.get("scene") == "FightAgainst" for e in s.phone.trace()),
          "the playback began before its match's files were in")
    state = [e for e in s.phone.trace() if e.get("event") == "state"][-1]
    check(state["scene"] == "ReplaysScene", f"the list did not stay while waiting: {state}")

    # Escape gives the wait up and the list stays; a touch on the replay waits again.
    for kind in ("keyDown", "keyUp"):
        s.phone.send("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                "windowsVirtualKeyCode": 27})
    given_up = [e for e in s.phone.trace() if e.get("event") == "state"][-1]["frame"]
    e = s.phone.wait_trace(lambda e: e.get("event") == "tree" and e["frame"] > given_up + 10, 15)
    check(e and "Bringing the fighters in..." not in json.dumps(e) and "yoran vs lumek" in json.dumps(e),
          "Escape did not give the wait up, the list staying")
    s.phone.tap(*FIRST_REPLAY)
    again = [e for e in s.phone.trace() if e.get("event") == "state"][-1]["frame"]
    check(waiting_tree(again), "a second touch on the replay shows no wait")
    check(not any(e.get("scene") == "FightAgainst" for e in s.phone.trace()), "the playback began while held")

    held.release(held_sheet)
    deadline = time.monotonic() + length / 60 * 4 + 60
    while time.monotonic() < deadline and not any(e.get("scene") == "MenuScene" and e["frame"] > again
                                                  for e in s.phone.trace()):
        let_go()
        time.sleep(0.1)
    versus = s.scene("FightAgainst", timeout=1, after=again)
    s.scene("MenuScene", timeout=1, after=versus["frame"])
    lines = [t for k, t, _ in s.phone.console() if k == "log" and t.startswith("{")]
    got = [e for e in rebased(lines) if e["frame"] < length]
    print(f"  {len(want)} trace lines of the match compared")
    check(len(want) > 50, f"the desktop's watch left only {len(want)} trace lines")
    for i, (w, g) in enumerate(zip(want, got)):
        check(w == g, f"the playback after the wait differs from the desktop's at line {i}:\n  {w}\n  {g}")
    check(len(want) == len(got), f"{len(want)} lines against {len(got)}")
    if os.environ.get("TF_WEB_SHOTS"):
        with open(os.path.join(os.environ["TF_WEB_SHOTS"], "watch-waiting.png"), "wb") as f:
            f.write(shot)


CASES = {"formats": case_formats, "nowebgl": case_no_webgl, "stream": case_stream, "watch": case_watch_waits, "missing": case_missing, "address": case_address, "progress": case_progress, "replay": case_replay, "menu": case_menu, "offline": case_offline, "fight": case_fight, "newcomer": case_newcomer, "lifecycle": case_lifecycle, "storage": case_storage}


def main(cases=None):
    cases = cases or CASES
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--game", required=True, help="the native build's twelvefists")
    parser.add_argument("--case", action="append", choices=sorted(cases))
    args = parser.parse_args()
    if not cdp.find_chromium():
        print("SKIPPED: no Chromium (scripts/install-deps-web installs it)")
        return SKIP
    if not os.path.isfile(os.path.join(args.site, "twelvefists.wasm")):
        print(f"SKIPPED: no web build in {args.site} (scripts/build-web makes it)")
        return SKIP
    passed = failed = 0
    for name in args.case or sorted(cases):
        with tempfile.TemporaryDirectory(prefix="tf-web-") as scratch:
            session = Session(args.site, args.game, scratch)
            try:
                cases[name](session)
                passed += 1
                print(f"ok: {name}")
            except Exception as e:  # a failure, or the browser giving up: both fail the case
                failed += 1
                print(f"FAILED: {name}: {e}")
                if not isinstance(e, Failure):
                    traceback.print_exc()
            finally:
                session.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
