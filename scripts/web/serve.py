#!/usr/bin/env python3
"""`make web-serve`: serves build-web/site over HTTP and prints where to open it."""
import argparse
import functools
import http.server
import os
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # A rebuilt game is picked up at the next reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--site", default="build-web/site")
    parser.add_argument("--port", type=int, default=int(os.environ.get("PORT", "8080")))
    parser.add_argument("--bind", default=os.environ.get("BIND", "0.0.0.0"),
                        help="address to listen on (0.0.0.0: phones on the same network can connect)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"web-serve: no site in {args.site}: run make web first")
    handler = functools.partial(Handler, directory=args.site)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f"Towerball: http://localhost:{args.port}/", flush=True)
        if args.bind == "0.0.0.0":
            print(f"On a phone on the same network: http://{socket.gethostname()}:{args.port}/ "
                  "(or this machine's address in place of its name)", flush=True)
        print("Flags go in the query string, e.g. ?lang=ru or ?autoplay&seed=5&levels=2. Ctrl+C stops.",
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
