"""A throw-away HTTP server on 127.0.0.1 for the URL loading tests.

Serves the files of the folder named by its argument. Some paths behave badly on purpose:
/__cut promises 100000 bytes and closes after 10, /__redirect/NAME answers 302 to /NAME,
/__nolength/NAME sends the file without its length (the end of the connection ends it),
/__slow/NAME sends the file in 20 pieces over 2 seconds.
Others hold the connection for at most HOLD seconds: /__silent never answers, /__stall
promises 4096 bytes and stalls after 2048, /__trickle sends a byte every 5 ms without end,
/__slowredirect/N answers 302 after 0.9 s, to /__slowredirect/N-1 and from 0 to /__silent.
It also serves as a proxy for any host (requests of the absolute form): /__whoami answers
"proxy <Proxy-Authorization>" to those and "direct" to plain requests.
Prints the port it bound, then serves until it is ended or 300 seconds have passed."""
import http.server
import os
import sys
import threading
import time
import urllib.parse

HOLD = 60


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=sys.argv[1], **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        via_proxy = self.path.startswith("http://")
        if via_proxy:
            self.path = urllib.parse.urlsplit(self.path).path
        if self.path == "/__whoami":
            body = ("proxy " + self.headers.get("Proxy-Authorization", "") if via_proxy else "direct").encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if self.path == "/__cut":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
            return
        if self.misbehave():
            return
        if self.path.startswith("/__redirect/"):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len("/__redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()

    def misbehave(self):
        try:
            if self.path == "/__silent":
                time.sleep(HOLD)
            elif self.path == "/__stall":
                self.head(4096)
                self.wfile.write(b"s" * 2048)
                time.sleep(HOLD)
            elif self.path == "/__trickle":
                self.head(None)
                end = time.monotonic() + HOLD
                while time.monotonic() < end:
                    self.wfile.write(b"t")
                    time.sleep(0.005)
            elif self.path.startswith("/__slowredirect/"):
                time.sleep(0.9)
                step = int(self.path[len("/__slowredirect/"):])
                self.send_response(302)
                self.send_header("Location", "/__slowredirect/%d" % (step - 1) if step > 0 else "/__silent")
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif self.path.startswith("/__nolength/") or self.path.startswith("/__slow/"):
                slow = self.path.startswith("/__slow/")
                name = self.path.split("/", 2)[2]
                with open(os.path.join(sys.argv[1], name), "rb") as f:
                    data = f.read()
                self.head(len(data) if slow else None)
                pieces = 20 if slow else 1
                step = (len(data) + pieces - 1) // pieces
                for at in range(0, len(data), step):
                    self.wfile.write(data[at:at + step])
                    if slow:
                        time.sleep(0.1)
            else:
                return False
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True
        return True

    def head(self, length):
        self.send_response(200)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
threading.Event().wait(300)
server.shutdown()
