"""A throw-away HTTP server on 127.0.0.1 for the URL loading tests.

Serves the files of the folder named by its argument. Two paths behave badly on purpose:
/__cut promises 100000 bytes and closes after 10, /__redirect/NAME answers 302 to /NAME.
It also serves as a proxy for any host (requests of the absolute form): /__whoami answers
"proxy <Proxy-Authorization>" to those and "direct" to plain requests.
Prints the port it bound, then serves until it is ended or 300 seconds have passed."""
import http.server
import sys
import threading
import urllib.parse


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
        if self.path.startswith("/__redirect/"):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len("/__redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
threading.Event().wait(300)
server.shutdown()
