#!/usr/bin/env python3
"""Serves the browser build on one address, as a plain file server, and logs every request to stderr.

With `--answers FOLDER`, a file of that folder answers both GET and POST to its name (ahead of the
build's own files): a services file there can point the page's online services at canned answers on
this same server. Each POST's body is logged after its request line.
"""
import argparse, functools, http.server, os, sys


class Handler(http.server.SimpleHTTPRequestHandler):
    answers = None

    def translate_path(self, path):
        if self.answers:
            name = os.path.basename(path.split("?", 1)[0])
            candidate = os.path.join(self.answers, name)
            if name and os.path.isfile(candidate):
                return candidate
        return super().translate_path(path)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0)).decode(errors="replace")
        path = self.translate_path(self.path)
        if self.answers and os.path.dirname(path) == self.answers:
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        else:
            self.send_error(404)
        sys.stderr.write(f"POST body: {body}\n")

    def log_request(self, code="-", size="-"):
        sys.stderr.write(f"{self.command} {self.path} {getattr(code, 'value', code)}\n")
        sys.stderr.flush()

    def log_message(self, format, *args):
        sys.stderr.write(format % args + "\n")
        sys.stderr.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--directory", required=True)
    parser.add_argument("--answers")
    args = parser.parse_args()
    Handler.answers = os.path.abspath(args.answers) if args.answers else None
    handler = functools.partial(Handler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
