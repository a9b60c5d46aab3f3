"""A local HTTP endpoint for upload tests.

Usage: upload_server.py DIR. Prints the port it listens on, then stores the body of every PUT
or POST under DIR, named after the request path and query ("/up/a?x=1" -> "up_a_x=1").
The path "/fail" answers 500 with the body "nope".
"""
import http.server
import os
import sys
import threading
import time

DIR = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def store(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/fail":
            self.send_response(500)
            self.end_headers()
            self.wfile.write(b"nope")
            return
        name = self.path.strip("/").replace("/", "_").replace("?", "_")
        with open(os.path.join(DIR, self.command + "_" + name), "wb") as out:
            out.write(body)
        self.send_response(200)
        self.end_headers()
        self.wfile.write(b"ok")

    do_PUT = store
    do_POST = store

    def log_message(self, *args):
        pass


def exit_with_parent(parent):
    # A test that crashes never stops its server: it ends when the test's process is gone.
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=exit_with_parent, args=(os.getppid(),), daemon=True).start()
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
