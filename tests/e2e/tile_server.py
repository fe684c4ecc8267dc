#!/usr/bin/env python3
"""A map tile server for tests: answers every GET and HEAD on 127.0.0.1 with one PNG
tile, logs each request path to standard error and prints its port on the first line
of standard output.

usage: tile_server.py TILE.png
"""
import http.server
import sys

tile = open(sys.argv[1], "rb").read()


class TileHandler(http.server.BaseHTTPRequestHandler):
    def _head(self):
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(tile)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()

    def do_HEAD(self):
        self._head()

    def do_GET(self):
        self._head()
        self.wfile.write(tile)

    def log_message(self, fmt, *args):
        sys.stderr.write("tile %s\n" % self.path)
        sys.stderr.flush()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), TileHandler)
print(server.server_address[1], flush=True)
server.serve_forever()
