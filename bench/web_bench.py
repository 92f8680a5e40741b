#!/usr/bin/env python3
"""The web build's figures as a player on a phone meets them, in headless Chromium as a phone
with the DevTools protocol's CPU and network throttling, each run in a fresh profile:

- progress: from the start of the navigation to the page's own progress bar on screen;
- first menu: to the menu's first frame (the trace's scene line is written in that frame);
- first fight: from the second fighter picked by touch (menu, play, two cards) to the fight's
  first frame (the versus screen's 4.5 s included);
- bytes: what came over the network, compressed, until that fight;
- second visit: the page opened again once the service worker has kept the site, to the
  menu's first frame; also with every request taking 3 s.

The profiles are interleaved, each repeated (--repeats, default 3); the median is printed,
with the repeats, as a table, each figure against its budget on the slow-4G profile. Also:
the program's and the data's sizes compressed as scripts/serve-web sends them (brotli to a browser
that takes it, as this one does; gzip to one that takes only that, as over plain HTTP), the
sizes by kind (program, pictures, sounds, the rest) and the frames a second in a fight (a bot mashing the buttons; five seconds, unthrottled). Exits 1
when a budget is missed.

Usage: bench/web_bench.py [SITE_DIR] [--repeats N] [--profiles NAME,...] [--gzip-only]
(default: build-web/site, made by scripts/build-web)"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

PROGRAM_LIMIT = 1.5e6  # bytes, compressed
DATA_LIMIT = 6e6
FPS_GOAL = 60
FPS_FLOOR = 57  # what counts as holding 60: a frame dropped now and then

# name, CPU slow-down, download bits a second (0: unthrottled), round-trip latency in ms
PROFILES = [
    ("x1, none", 1, 0, 0),
    ("x4, 9 Mb/s, 40 ms", 4, 9e6, 40),
    ("x4, 1.6 Mb/s, 150 ms (slow 4G)", 4, 1.6e6, 150),
]
BUDGET_PROFILE = PROFILES[2][0]
BUDGETS = {  # figure -> (limit, unit) on the slow-4G profile
    "progress": (1.0, "s"),
    "first menu": (6.0, "s"),
    "first fight": (15.0, "s"),
    "bytes": (2.5, "MB"),
    "second visit": (1.5, "s"),
    "second visit, 3 s a request": (1.5, "s"),
}

# Design points (1136 x 640, y up), as the game lays them out.
PLAY = (568, 128)
CARD_1, CARD_2 = (150, 480), (270, 480)


def compressed(path, coding, handler=cdp._serve_web().Handler):
    """The file's size as scripts/serve-web sends it to a browser taking CODING (and gzip)."""
    return len(handler.compressed_body(path, os.stat(path), {coding, "gzip"})[1])


# What the page's asset tree holds, by kind: its pictures and sounds are told by content (the
# page's have WebP and Ogg under the game's PNG, JPEG and MP3 names).
def asset_kinds(tree):
    """{kind: bytes, each file gzip -9} of the asset tree the site's data was packed from."""
    kinds = {"pictures": 0, "sounds": 0, "rest": 0}
    for folder, _, files in os.walk(tree):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            picture = data[:8] == b"\x89PNG\r\n\x1a\n" or data[:3] == b"\xff\xd8\xff" or \
                (data[:4] == b"RIFF" and data[8:12] == b"WEBP")
            sound = data[:4] in (b"OggS", b"fLaC", b"ID3\x03", b"ID3\x04") or \
                (data[:4] == b"RIFF" and data[8:12] == b"WAVE")
            kinds["pictures" if picture else "sounds" if sound else "rest"] += len(gzip.compress(data, 9))
    return kinds


def throttle(phone, cpu, bits, latency):
    phone.send("Network.enable")
    phone.send("Emulation.setCPUThrottlingRate", {"rate": cpu})
    phone.send("Network.emulateNetworkConditions", {
        "offline": False, "latency": latency,
        "downloadThroughput": bits / 8 if bits else -1, "uploadThroughput": bits / 8 / 4 if bits else -1})


def scene_at(phone, name, timeout, after=0):
    """The console time (ms since the epoch) of the scene line of NAME, or None."""
    return phone.browser.wait_for(lambda _: next((t for kind, text, t in phone.console()
                                                  if f'"scene":"{name}"' in text and t > after), None), timeout)


def frame_of(phone, name):
    for e in phone.trace():
        if e.get("event") == "scene" and e.get("scene") == name:
            return e["frame"]
    return None


def until_frame(phone, frame, timeout):
    phone.wait_trace(lambda e: e.get("event") == "state" and e["frame"] >= frame, timeout)


def received(browser, session, until_ms):
    """Bytes over the network (compressed, headers included) of the page's requests done by
    the time given (ms since the epoch)."""
    total = 0
    start_wall = {}
    for s, method, params in list(browser.events):
        if s != session:
            continue
        if method == "Network.requestWillBeSent":
            start_wall[params["requestId"]] = params["wallTime"] * 1000 - params["timestamp"] * 1000
        elif method == "Network.loadingFinished":
            offset = start_wall.get(params["requestId"])
            if offset is None or offset + params["timestamp"] * 1000 <= until_ms:
                total += params.get("encodedDataLength", 0)
    return total


def visit(server, profile, second_latency=None):
    """One fresh profile's first visit (to a fight by touch) and second visit."""
    _, cpu, bits, latency = profile
    browser = cdp.Browser()
    out = {}
    try:
        phone = cdp.Phone(browser)
        throttle(phone, cpu, bits, latency)
        phone.open(server.url + "?--seed=1&--trace=-&--dump-every=5")
        menu = scene_at(phone, "MenuScene", 120)
        if menu is None:
            raise RuntimeError("the menu never showed")
        origin = phone.evaluate("performance.timeOrigin")
        shown = phone.evaluate("(performance.getEntriesByName('tf-progress')[0] || {}).startTime")
        out["progress"] = shown / 1000 if shown is not None else float("nan")
        out["first menu"] = (menu - origin) / 1000

        # Play, then two cards, as a thumb would.
        until_frame(phone, frame_of(phone, "MenuScene") + 10, 30)
        phone.tap(*PLAY)
        if scene_at(phone, "ChooseFighter", 30) is None:
            raise RuntimeError("the selection never showed")
        until_frame(phone, frame_of(phone, "ChooseFighter") + 30, 30)
        phone.tap(*CARD_1)
        zap = phone.wait_trace(lambda e: e.get("event") == "sound" and "zap" in e.get("file", ""), 30)
        if not zap:
            raise RuntimeError("the first card was not picked")
        until_frame(phone, zap["frame"] + 50, 30)
        picked = time.time() * 1000
        phone.tap(*CARD_2)
        fight = scene_at(phone, "HelloWorld", 120, after=picked)
        if fight is None:
            raise RuntimeError("the fight never started")
        out["first fight"] = (fight - picked) / 1000
        out["bytes"] = received(browser, phone.session, fight) / 1e6

        # The service worker has kept the site: the next visit, from its cache.
        kept = "caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => c.keys()))))" \
               ".then(l => l.flat().some(r => r.url.endsWith('/twelvefists.data')))"
        deadline = time.monotonic() + 120
        while not phone.evaluate(kept) and time.monotonic() < deadline:
            time.sleep(0.5)
        for name, lat in (("second visit", latency), ("second visit, 3 s a request", second_latency)):
            if lat is None:
                continue
            throttle(phone, cpu, bits, lat)
            phone.open(server.url + "?--seed=1&--trace=-")
            menu = scene_at(phone, "MenuScene", 120)
            if menu is None:
                raise RuntimeError(f"the menu never showed at the {name}")
            out[name] = (menu - phone.evaluate("performance.timeOrigin")) / 1000
    finally:
        browser.close()
    return out


def fight_fps(server, seconds=5):
    browser = cdp.Browser()
    try:
        phone = cdp.Phone(browser)
        phone.open(server.url + "?--seed=1&--trace=-&--fight=yoran,lumek&--bot=masher&--dump-every=1")
        fight = phone.wait_trace(lambda e: e.get("scene") == "HelloWorld", 30)
        if not fight:
            raise RuntimeError("the fight never started")
        time.sleep(3)  # past the round start

        def frame():
            states = [e["frame"] for e in phone.trace() if e.get("event") == "state"]
            return states[-1] if states else 0

        first, t0 = frame(), time.monotonic()
        time.sleep(seconds)
        return (frame() - first) / (time.monotonic() - t0)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default="build-web/site")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--profiles", help="names' starts, comma-separated (default: all)")
    parser.add_argument("--gzip-only", action="store_true",
                        help="serve gzip even to a browser that takes brotli (a phone on a home network, over plain HTTP)")
    args = parser.parse_args()
    site = args.site
    if not os.path.isfile(os.path.join(site, "twelvefists.wasm")):
        print(f"web_bench: no web build in {site} (scripts/build-web makes it)")
        return 2
    if not cdp.find_chromium():
        print("web_bench: no Chromium (scripts/install-deps-web installs it)")
        return 2
    profiles = PROFILES
    if args.profiles:
        wanted = args.profiles.split(",")
        profiles = [p for p in PROFILES if any(p[0].startswith(w) for w in wanted)]
    program, data = ({c: sum(compressed(os.path.join(site, f), c) for f in files) for c in ("br", "gzip")}
                     for files in (("twelvefists.wasm", "twelvefists.js"), ("twelvefists.data",)))
    server = cdp.Server(site, codings={"gzip"} if args.gzip_only else None)
    results = {p[0]: [] for p in profiles}
    try:
        for _ in range(args.repeats):
            for p in profiles:  # interleaved, so that the machine's load falls on all alike
                results[p[0]].append(visit(server, p, 3000 if p[0] == BUDGET_PROFILE else None))
        fps = fight_fps(server)
    finally:
        server.close()

    figures = ["progress", "first menu", "first fight", "bytes", "second visit", "second visit, 3 s a request"]
    print(f"{'CPU / network':32}" + "".join(f"  {f:>36}" for f in figures))
    missed = []
    for name, runs in results.items():
        row = f"{name:32}"
        for figure in figures:
            values = [r[figure] for r in runs if figure in r]
            if not values:
                row += f"  {'':>36}"
                continue
            unit = "MB" if figure == "bytes" else "s"
            cell = f"{statistics.median(values):.2f} {unit} ({', '.join(f'{v:.2f}' for v in values)})"
            if name == BUDGET_PROFILE and figure in BUDGETS:
                limit = BUDGETS[figure][0]
                ok = statistics.median(values) <= limit
                cell += " ok" if ok else " MISSED"
                if not ok:
                    missed.append(f"{figure} ({statistics.median(values):.2f} {unit}, budget {limit} {unit})")
            row += f"  {cell:>36}"
        print(row)
    print(f"budgets on {BUDGET_PROFILE}: " +
          ", ".join(f"{f} {lim} {unit}" for f, (lim, unit) in BUDGETS.items()))
    sizes = [
        ("program (wasm + js)", program, PROGRAM_LIMIT),
        ("data (first package)", data, DATA_LIMIT),
    ]
    for name, size, limit in sizes:
        ok = max(size.values()) < limit
        print(f"{name:32} {size['br'] / 1e6:.3f} MB brotli, {size['gzip'] / 1e6:.3f} MB gzip "
              f"(limit {limit / 1e6:.1f} MB) {'ok' if ok else 'MISSED'}")
        if not ok:
            missed.append(name)
    tree = os.path.join(site, "..", "assets")
    if os.path.isdir(tree):
        kinds = asset_kinds(tree)
        print(f"{'by kind (each file gzip -9)':32} program {program['gzip'] / 1e6:.2f} MB, " +
              ", ".join(f"{k} {v / 1e6:.2f} MB" for k, v in kinds.items()) +
              f"; all {(program['gzip'] + sum(kinds.values())) / 1e6:.2f} MB")
    print(f"{'frames a second in a fight':32} {fps:.1f} (goal {FPS_GOAL}) {'ok' if fps >= FPS_FLOOR else 'MISSED'}")
    if fps < FPS_FLOOR:
        missed.append("frames a second")
    print("verdict: " + ("all within their limits" if not missed else "missed: " + "; ".join(missed)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
