#!/usr/bin/env python3
"""scripts/serve-web as a phone's home network meets it: the real script on a free loopback
port, serving a small site folder with links out of it, checked with plain sockets.

Usage: serve_test.py"""
import concurrent.futures
import gzip
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAILED: {message}")


def free_port(host="127.0.0.1"):
    with socket.socket() as s:
        s.bind((host, 0))
        return s.getsockname()[1]


class Serving:
    def __init__(self, site, *args):
        self.port = free_port()
        self.site = site
        self.proc = subprocess.Popen([sys.executable, SERVE, site, "--port", str(self.port), *args],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.banner = [self.proc.stdout.readline() for _ in range(1 + (args.count("--lan")))]
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError(f"serve-web never listened: {self.stop()}")

    def get(self, path, host="127.0.0.1", encoding="identity"):
        c = http.client.HTTPConnection(host, self.port, timeout=5)
        c.request("GET", path, headers={"Accept-Encoding": encoding})
        r = c.getresponse()
        body = r.read()
        c.close()
        return (r.status, body, r.getheader("Content-Encoding")) if encoding != "identity" else (r.status, body)

    def stop(self):
        """Stops the server; its standard error."""
        self.proc.terminate()
        try:
            _, err = self.proc.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            _, err = self.proc.communicate()
        return err


def make_site(root):
    site, outside = os.path.join(root, "site"), os.path.join(root, "outside")
    os.makedirs(os.path.join(site, "icons"))
    os.makedirs(outside)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write("<html>the page</html>")
    with open(os.path.join(site, "big.data"), "wb") as f:
        f.write(os.urandom(8 << 20))
    # A program much like the real one (its instructions repeat), in the site and in a folder.
    program = b"".join(bytes([i % 7, i % 251, 0x20, 0x41]) for i in range(1 << 16))
    os.makedirs(os.path.join(site, "parts"))
    for name in ("game.wasm", os.path.join("parts", "menu.data"), os.path.join("parts", "frames.plist")):
        with open(os.path.join(site, name), "wb") as f:
            f.write(program)
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write("not for the phone")
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(site, "secret.txt"))
    os.symlink(outside, os.path.join(site, "out"))
    os.symlink("index.html", os.path.join(site, "inner.html"))  # a link inside stays served
    return site


def files_and_folders(s):
    cases = [  # path, status expected
        ("/", 200), ("/index.html", 200), ("/inner.html", 200),
        ("/secret.txt", 404), ("/out/secret.txt", 404), ("/out/", 404),
        ("/icons/", 404), ("/icons", 301),  # a folder's redirect to its slash, then no listing
        ("/../outside/secret.txt", 404), ("/%2e%2e/outside/secret.txt", 404),
        ("/index.html%00", 404), ("/icons/%00", 404),  # a NUL byte names no file
    ]
    for path, expected in cases:
        try:
            status, body = s.get(path)
        except (OSError, http.client.HTTPException) as e:
            check(False, f"{path}: no answer ({e!r})")
            continue
        check(status == expected, f"{path}: status {status}, expected {expected}")
        check(b"not for the phone" not in body, f"{path}: the file outside the site was served")


def compressed(s):
    """The program, the data and the frame lists go gzipped to a browser that takes it, plain to one that does
    not, the same bytes either way."""
    with open(os.path.join(s.site, "game.wasm"), "rb") as f:
        program = f.read()
    for path in ("/game.wasm", "/parts/menu.data", "/parts/frames.plist"):
        status, body, encoding = s.get(path, encoding="gzip, deflate")
        check(status == 200 and encoding == "gzip", f"{path}: status {status}, encoding {encoding}")
        check(encoding != "gzip" or gzip.decompress(body) == program, f"{path}: the gzipped bytes are not the file")
        check(len(body) < len(program) / 4, f"{path}: {len(body)} bytes gzipped of {len(program)}")
        check(s.get(path) == (200, program), f"{path}: not the file without compression")


def compressed_ahead(s):
    """After `serve-web --compress`, a browser taking brotli gets the .br written ahead and one
    taking only gzip the .gz, each the file's bytes; a copy older than its file (left by an
    older build) is never sent."""
    missing = [tool for tool in ("brotli", "zopfli") if not shutil.which(tool)]
    if missing:
        print(f"  SKIPPED the files compressed ahead: no {', '.join(missing)} (scripts/install-deps-web installs them)")
        return
    done = subprocess.run([sys.executable, SERVE, "--compress", s.site], capture_output=True, text=True, timeout=120)
    check(done.returncode == 0, f"--compress: status {done.returncode}, said {done.stderr!r}")
    path = os.path.join(s.site, "game.wasm")
    with open(path, "rb") as f:
        program = f.read()
    for accept, coding in (("gzip, deflate, br, zstd", "br"), ("gzip, deflate", "gzip"), ("br;q=0, gzip", "gzip")):
        status, body, encoding = s.get("/game.wasm", encoding=accept)
        check(status == 200 and encoding == coding, f"{accept}: status {status}, encoding {encoding}, not {coding}")
        with open(path + (".br" if coding == "br" else ".gz"), "rb") as f:
            check(body == f.read(), f"{accept}: not the file compressed ahead")
        plain = gzip.decompress(body) if encoding == "gzip" else subprocess.run(
            ["brotli", "--decompress", "--stdout"], input=body, capture_output=True).stdout
        check(plain == program, f"{accept}: the {encoding} bytes are not the file")
    # The file is newer than its copies: gzipped here, brotli not offered.
    os.utime(path + ".br", (0, 0))
    os.utime(path + ".gz", (0, 0))
    status, body, encoding = s.get("/game.wasm", encoding="gzip, br")
    check(status == 200 and encoding == "gzip" and gzip.decompress(body) == program,
          f"with copies older than the file: status {status}, encoding {encoding}")
    with open(path + ".gz", "rb") as f:
        check(body != f.read(), "the stale .gz was sent")


def held_open(s, payload):
    """Seconds until the server closes a connection that sent PAYLOAD and then nothing."""
    with socket.create_connection(("127.0.0.1", s.port)) as c:
        c.sendall(payload)
        start = time.monotonic()
        c.settimeout(20)
        try:
            while c.recv(4096):
                pass
        except (TimeoutError, ConnectionResetError):
            pass
        return time.monotonic() - start


def trickled(s):
    """A request sent a byte a second, never finished: dropped 10 s after it began."""
    with socket.create_connection(("127.0.0.1", s.port)) as c:
        start = time.monotonic()
        c.settimeout(1)
        request = b"GET /index.html HTTP/1.1\r\nHost: x\r\n" + b"X-Slow: " + b"a" * 30
        for byte in request:
            try:
                c.sendall(bytes([byte]))
                if c.recv(1) == b"":
                    break
            except TimeoutError:
                continue
            except OSError:
                break
        return time.monotonic() - start


def listen_overflows():
    """The kernel's count of connections a full listen queue turned away (None: not known)."""
    try:
        with open("/proc/net/netstat") as f:
            lines = [l.split() for l in f if l.startswith("TcpExt:")]
        return int(dict(zip(lines[0], lines[1]))["ListenOverflows"])
    except (OSError, KeyError, IndexError, ValueError):
        return None


def burst(s, count=300):
    """Seconds each of COUNT connections opened at once takes to get its answer."""
    def one(_):
        start = time.monotonic()
        c = http.client.HTTPConnection("127.0.0.1", s.port, timeout=10)
        c.request("GET", "/index.html")
        ok = c.getresponse().status == 200
        c.close()
        return ok, time.monotonic() - start
    with concurrent.futures.ThreadPoolExecutor(count) as pool:
        return list(pool.map(one, range(count)))


def dropped_downloads(s, count=5):
    """Clients that ask for the big file and go away at once."""
    for _ in range(count):
        c = socket.create_connection(("127.0.0.1", s.port))
        c.sendall(b"GET /big.data HTTP/1.0\r\n\r\n")
        c.recv(1024)
        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\1\0\0\0\0\0\0\0")  # reset, not a close
        c.close()
    time.sleep(1)


def main():
    with tempfile.TemporaryDirectory(prefix="tf-serve-") as root:
        site = make_site(root)

        # A missing folder: one line saying so, no traceback.
        missing = subprocess.run([sys.executable, SERVE, os.path.join(root, "nothing"), "--port", str(free_port())],
                                 capture_output=True, text=True, timeout=10)
        check(missing.returncode != 0 and "no web site in" in missing.stderr and "Traceback" not in missing.stderr,
              f"a missing site folder: status {missing.returncode}, said {missing.stderr!r}")

        s = Serving(site)
        try:
            files_and_folders(s)
            compressed(s)
            compressed_ahead(s)
            with concurrent.futures.ThreadPoolExecutor(4) as pool:
                idle = pool.submit(held_open, s, b"")
                half = pool.submit(held_open, s, b"GET /index.html HTTP/1.1\r\nHost: x\r\n")
                slow = pool.submit(trickled, s)
                overflows = listen_overflows()
                times = burst(s)
                if overflows is not None:
                    overflows = listen_overflows() - overflows
                dropped_downloads(s)
                idle, half, slow = idle.result(), half.result(), slow.result()
            check(all(ok for ok, _ in times), "a connection of the burst got no answer")
            worst = max(t for _, t in times)
            print(f"  burst of {len(times)}: slowest answer {worst:.3f} s; idle closed after {idle:.1f} s, "
                  f"half-sent after {half:.1f} s, trickled after {slow:.1f} s")
            # A connection the listen queue had no room for is turned away, counted by the
            # kernel, and retried after 1 s (then 3 s). The count says it whatever else the
            # machine is doing; the time alone could not tell a retry from a busy machine's
            # slow answer. (Quiet, the slowest answer is 0.25 to 0.4 s here.)
            if overflows is not None:
                check(overflows == 0, f"{overflows} connections of the burst found the listen queue full")
                check(worst < 3, f"the burst's slowest answer took {worst:.2f} s")
            else:
                check(worst < 0.9, f"the burst's slowest answer took {worst:.2f} s: connections were dropped and retried")
            for name, t in (("an idle connection", idle), ("a half-sent request", half), ("a trickled request", slow)):
                check(9 <= t <= 12.5, f"{name} was held for {t:.1f} s, not 10")
        finally:
            err = s.stop()
        lines = [line for line in err.splitlines() if line]
        check("Traceback" not in err, f"a traceback on standard error: {err[:2000]}")
        drops = [line for line in lines if line.startswith("serve-web: dropped")]
        check(len(drops) == len(lines), f"lines other than drops: {lines}")
        check(3 + 1 <= len(drops) <= 3 + 5, f"{len(drops)} drop lines for 3 timed-out and up to 5 gone clients: {lines}")

        # --lan ADDRESS: listens there (and on 127.0.0.1), nowhere else, and says so.
        s = Serving(site, "--lan", "127.0.0.2")
        try:
            check(f"http://127.0.0.2:{s.port}/" in s.banner[1], f"--lan printed {s.banner}")
            check(s.get("/index.html", "127.0.0.2")[0] == 200, "nothing served on the --lan address")
            check(s.get("/index.html", "127.0.0.1")[0] == 200, "nothing served on 127.0.0.1 with --lan")
            try:
                socket.create_connection(("127.0.0.3", s.port), 1).close()
                check(False, "--lan listens on every address, not only the one it printed")
            except OSError:
                pass
        finally:
            s.stop()
    print("ok" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
