#!/usr/bin/env python3
"""Opens a page in headless Chromium and waits, in real time, until the page says it is done.

Drives Chromium through its DevTools protocol (a WebSocket; the client is written out here so that only
Python's standard library is needed). Every `--poll` seconds it evaluates the page's state
(`document.title` and `document.body.dataset`); when the `--until` expression holds for that state, it
optionally waits `--then` seconds more and takes a screenshot, prints the state as JSON and exits 0.
Exits 1 with the last state seen when `--timeout` seconds pass first or the browser dies.
"""
import argparse, base64, json, os, socket, struct, subprocess, sys, tempfile, time, urllib.request

STATE = ("JSON.stringify({url: location.href, game: typeof Module !== 'undefined', title: document.title,"
         " data: Object.assign({}, document.body ? document.body.dataset : {})})")


class DevTools:
    def __init__(self, url):
        rest = url[len("ws://"):]
        hostport, path = rest.split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise ConnectionError(reply.split(b"\r\n", 1)[0].decode())
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _send(self, text):
        data = text.encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
                                bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _message(self):
        payload = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload += self._read(n)
            if b0 & 0x80:
                return json.loads(payload)

    def call(self, method, **params):
        self.next_id += 1
        self._send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self._message()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("--profile", required=True, help="the browser's profile folder (kept across runs)")
    parser.add_argument("--until", required=True, help="Python expression over `title` and `data`")
    parser.add_argument("--timeout", type=float, default=300)
    parser.add_argument("--then", type=float, default=0, help="seconds to wait after --until holds")
    parser.add_argument("--screenshot", help="PNG file of the page once done")
    parser.add_argument("--size", default="450,800")
    parser.add_argument("--poll", type=float, default=0.25)
    parser.add_argument("--log", help="file for the browser's own log, the page's console among it")
    parser.add_argument("--js-flags", help="V8's flags, for measuring (--no-liftoff: optimised code from the start)")
    parser.add_argument("--cpu-profile", help="file for the page's CPU profile (DevTools' .cpuprofile), from "
                        "opening the page until --until holds")
    args = parser.parse_args()

    os.makedirs(args.profile, exist_ok=True)
    port_file = os.path.join(args.profile, "DevToolsActivePort")
    if os.path.exists(port_file):
        os.remove(port_file)
    command = ["chromium", "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
               f"--user-data-dir={args.profile}", f"--window-size={args.size}", "--remote-debugging-port=0",
               "--no-first-run", "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
               "--enable-logging=stderr", "about:blank"]
    if args.js_flags:
        command.insert(1, f"--js-flags={args.js_flags}")
    # Chromium's sandbox does not run as root.
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    log = open(args.log, "w+b") if args.log else tempfile.TemporaryFile()
    browser = subprocess.Popen(command, stdout=log, stderr=log)
    state = {}
    started = time.monotonic()
    try:
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if browser.poll() is not None or time.monotonic() - started > 30:
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        tools = DevTools(page["webSocketDebuggerUrl"])
        tools.call("Page.enable")
        # The window has a smallest width of its own (500 pixels); the page gets the size asked for.
        width, height = (int(v) for v in args.size.split(","))
        tools.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                   mobile=False)
        if args.cpu_profile:
            tools.call("Profiler.enable")
            tools.call("Profiler.setSamplingInterval", interval=200)
            tools.call("Profiler.start")
        opened = time.monotonic()
        tools.call("Page.navigate", url=args.url)
        while True:
            result = tools.call("Runtime.evaluate", expression=STATE, returnByValue=True)
            value = result.get("result", {}).get("value")
            if value:
                state = json.loads(value)
            # Until the game's page has replaced the blank one (or an error page), the state is not its.
            if value and state["url"] == args.url and state["game"]:
                if eval(args.until, {}, {"title": state["title"], "data": state["data"]}):
                    break
            if time.monotonic() - opened > args.timeout:
                raise TimeoutError(f"not done after {args.timeout:.0f} s")
            time.sleep(args.poll)
        state["seconds"] = round(time.monotonic() - opened, 2)
        if args.cpu_profile:
            with open(args.cpu_profile, "w") as f:
                json.dump(tools.call("Profiler.stop")["profile"], f)
        if args.then:
            time.sleep(args.then)
        if args.screenshot:
            shot = tools.call("Page.captureScreenshot", format="png")
            with open(args.screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        print(json.dumps(state))
        return 0
    except Exception as error:
        log.seek(0)
        tail = log.read().decode(errors="replace").strip().splitlines()[-5:]
        print(f"browser: {error}; the page's last state: {json.dumps(state)}", file=sys.stderr)
        print("\n".join(tail), file=sys.stderr)
        return 1
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()


if __name__ == "__main__":
    sys.exit(main())
