#!/usr/bin/env python3
"""The web build's figures: the program's and the data's size compressed (gzip -9, as a web
server sends them), the time from a page load to the first menu frame in headless Chromium as
a phone (first visit, nothing cached; median of five), and the game's frames a second in a
fight (a bot mashing the buttons; five seconds). Prints each against its limit and exits 1
when one is missed.

Usage: bench/web_bench.py [SITE_DIR]   (default: build-web/site, made by scripts/build-web)"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

PROGRAM_LIMIT = 1.5e6  # bytes, compressed
DATA_LIMIT = 6e6
LOAD_LIMIT = 1.5  # seconds
FPS_GOAL = 60
FPS_FLOOR = 57  # what counts as holding 60: a frame dropped now and then


def compressed(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def first_menu_frame(server):
    """Seconds from the start of the navigation to the menu's first frame (the trace's scene
    line for the menu is written in the frame that shows it)."""
    browser = cdp.Browser()
    try:
        phone = cdp.Phone(browser)
        phone.open(server.url + "?--seed=1&--trace=-")
        menu = browser.wait_for(lambda _: next((t for kind, text, t in phone.console()
                                                if '"scene":"MenuScene"' in text), None), 30)
        if menu is None:
            raise RuntimeError("the menu never showed")
        start = phone.evaluate("performance.timeOrigin")
        return (menu - start) / 1000
    finally:
        browser.close()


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
    site = sys.argv[1] if len(sys.argv) > 1 else "build-web/site"
    if not os.path.isfile(os.path.join(site, "twelvefists.wasm")):
        print(f"web_bench: no web build in {site} (scripts/build-web makes it)")
        return 2
    if not cdp.find_chromium():
        print("web_bench: no Chromium (scripts/install-deps-web installs it)")
        return 2
    program = compressed(os.path.join(site, "twelvefists.wasm")) + compressed(os.path.join(site, "twelvefists.js"))
    data = compressed(os.path.join(site, "twelvefists.data"))
    server = cdp.Server(site)
    try:
        loads = [first_menu_frame(server) for _ in range(5)]
        fps = fight_fps(server)
    finally:
        server.close()
    load = statistics.median(loads)
    results = [
        ("program (wasm + js, gzip)", f"{program / 1e6:.2f} MB", f"< {PROGRAM_LIMIT / 1e6:.1f} MB", program < PROGRAM_LIMIT),
        ("data (gzip)", f"{data / 1e6:.2f} MB", f"< {DATA_LIMIT / 1e6:.0f} MB", data < DATA_LIMIT),
        ("page load to first menu frame", f"{load:.2f} s (of {', '.join(f'{x:.2f}' for x in loads)})",
         f"< {LOAD_LIMIT} s", load < LOAD_LIMIT),
        ("frames a second in a fight", f"{fps:.1f}", f"{FPS_GOAL}", fps >= FPS_FLOOR),
    ]
    for name, value, limit, ok in results:
        print(f"{name:32} {value:34} limit {limit:10} {'ok' if ok else 'MISSED'}")
    missed = [name for name, _, _, ok in results if not ok]
    print("verdict: " + ("all within their limits" if not missed else "missed: " + ", ".join(missed)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
