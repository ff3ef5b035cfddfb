# SPDX-License-Identifier: GPL-3.0-or-later
"""A local web server on 127.0.0.1 for fetch scenarios: serves the given
documents from memory and records the requests it received."""

import http.server
import threading


class LocalServer:
    def __init__(self, documents, content_type="text/plain"):
        """`documents` maps a path ("/doc.txt") to its bytes."""
        self.documents = dict(documents)
        self.content_type = content_type
        self.requests = []  # (method, path, headers) in arrival order
        self._httpd = None
        self._thread = None

    def url(self, path):
        host, port = self._httpd.server_address[:2]
        return f"http://{host}:{port}{path}"

    def __enter__(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(("GET", self.path, dict(self.headers)))
                body = server.documents.get(self.path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", server.content_type)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._thread.join(timeout=5)
