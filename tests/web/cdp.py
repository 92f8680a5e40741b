"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe, and the web
build's server on a free local port, for the browser tests and the web benchmark. Standard
library only."""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def _serve_web():
    """scripts/serve-web, the server ./play --web runs, as a module."""
    import importlib.machinery
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web")
    loader = importlib.machinery.SourceFileLoader("serve_web", path)
    spec = importlib.util.spec_from_loader("serve_web", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class Server:
    """Serves SITE on 127.0.0.1 (an unused port) as ./play --web does, and EXTRA under /_test/.
    CODINGS (a set, e.g. {"gzip"}) limits the content codings sent whatever the browser takes:
    {"gzip"} is what a phone on a home network gets over plain HTTP."""

    def __init__(self, site, extra=None, codings=None):
        site, extra = os.path.abspath(site), extra and os.path.abspath(extra)
        serve_web = _serve_web()
        base = serve_web.Handler

        class Handler(base):
            compressed = {}

            def translate_path(self, path):
                if extra and path.startswith("/_test/"):
                    return os.path.join(extra, path[len("/_test/"):].split("?")[0])
                return super().translate_path(path)

            def inside_site(self, path):
                return (extra and path.startswith(extra + os.sep)) or super().inside_site(path)

            @classmethod
            def compressed_body(cls, path, stat, taken):
                return super().compressed_body(path, stat, taken & codings if codings is not None else taken)

        Handler.compress_ahead(site)
        self.httpd = serve_web.make_server(site, "127.0.0.1", 0, Handler)
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None


class Browser:
    """Headless Chromium driven through a pipe. Nothing but 127.0.0.1 is reachable from it."""

    def __init__(self, executable=None, extra_args=()):
        executable = executable or find_chromium()
        if not executable:
            raise RuntimeError("no chromium")
        self.profile = tempfile.mkdtemp(prefix="tf-chromium-")
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()
        args = [executable, "--headless", "--remote-debugging-pipe", f"--user-data-dir={self.profile}",
                "--no-first-run", "--no-default-browser-check", "--mute-audio",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-extensions", "--metrics-recording-only",
                "--disable-features=Translate,OptimizationHints,MediaRouter,InterestFeedContentSuggestions",
                # Nothing but this machine: names resolve to nothing, and any other address
                # goes to a proxy that is not there (loopback is never proxied).
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                "--proxy-server=127.0.0.1:9",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=no-user-gesture-required", *extra_args, "about:blank"]
        # Chromium's sandbox refuses to start as root; it is only left out then.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def pipes():  # the protocol's pipe is the child's fds 3 (in) and 4 (out)
            r = fcntl.fcntl(to_chrome_r, fcntl.F_DUPFD, 10)
            w = fcntl.fcntl(from_chrome_w, fcntl.F_DUPFD, 10)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(args, preexec_fn=pipes, close_fds=False, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._next_id = 0
        self._lock = threading.Condition()
        self._replies = {}
        self.events = []  # (sessionId, method, params), in arrival order
        self._closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_chrome, 1 << 20)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._closed = True
                    self._lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                    else:
                        self.events.append((message.get("sessionId"), message["method"], message.get("params", {})))
                    self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            mid = self._next_id
        message = {"id": mid, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_chrome, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._lock:
            while mid not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise RuntimeError(f"no answer to {method}")
                self._lock.wait(left)
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def wait_for(self, predicate, timeout):
        """Waits until predicate(events) gives something true; returns it, or None at the timeout."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                found = predicate(self.events)
                if found or self._closed:
                    return found
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(min(left, 0.5))

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except RuntimeError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_chrome)
        shutil.rmtree(self.profile, ignore_errors=True)


class Phone:
    """A page in the browser as a phone shows it: 844 x 390 CSS pixels at 3x, landscape, touch."""

    WIDTH, HEIGHT, SCALE = 844, 390, 3

    def __init__(self, browser):
        self.browser = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride", {
            "width": self.WIDTH, "height": self.HEIGHT, "deviceScaleFactor": self.SCALE, "mobile": True,
            "screenOrientation": {"type": "landscapePrimary", "angle": 90}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.console_start = 0

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def open(self, url):
        self.console_start = len(self.browser.events)
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result.get("result", {}).get("value")

    def console(self):
        """The console lines since the last open(): (type, text, time of arrival)."""
        lines = []
        for session, method, params in self.browser.events[self.console_start:]:
            if session == self.session and method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
                lines.append((params.get("type"), text, params.get("timestamp")))
        return lines

    def trace(self):
        """The game's trace lines (JSON objects) written to the console since the last open()."""
        events = []
        for kind, text, _ in self.console():
            if kind == "log" and text.startswith("{"):
                try:
                    events.append(json.loads(text))
                except ValueError:
                    pass
        return events

    def wait_trace(self, predicate, timeout=30):
        """Waits for the first trace event that predicate accepts; returns it or None."""
        def found(_):
            for e in self.trace():
                if predicate(e):
                    return e
            return None
        return self.browser.wait_for(found, timeout)

    def viewport(self):
        """Where the game's picture lies on the page (CSS pixels: left, top, width, height): the
        whole page, or letterboxed when the page's shape is more than 10 % off 16:9."""
        shape = self.WIDTH / self.HEIGHT / (16 / 9)
        if abs(shape - 1) <= 0.1:
            return 0, 0, self.WIDTH, self.HEIGHT
        scale = min(self.WIDTH / 1136, self.HEIGHT / 640)
        w, h = 1136 * scale, 640 * scale
        return (self.WIDTH - w) / 2, (self.HEIGHT - h) / 2, w, h

    def css(self, x, y):
        """CSS pixels of a design point (1136 x 640, y up) on the page."""
        left, top, w, h = self.viewport()
        return left + x * w / 1136, top + (640 - y) * h / 640

    def touch(self, kind, points):
        """points: [(id, design x, design y)]; kind: touchStart, touchMove, touchEnd."""
        touch_points = []
        for tid, x, y in points:
            cx, cy = self.css(x, y)
            touch_points.append({"x": cx, "y": cy, "id": tid, "radiusX": 4, "radiusY": 4, "force": 1})
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touch_points})

    def tap(self, x, y, tid=0, hold=0.1):
        self.touch("touchStart", [(tid, x, y)])
        time.sleep(hold)
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self):
        import base64
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])
