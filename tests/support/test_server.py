#!/usr/bin/python3
"""Loopback HTTP/HTTPS server for the download tests.

Usage: test_server.py CERT_DIR
Makes a self-signed certificate with openssl in CERT_DIR, starts a plain
server, a second plain server (another port, for cross-port redirects), an
HTTPS server and a silent TCP port (accepts, never answers), all on
127.0.0.1 with ephemeral ports, and prints one line
"ports HTTP HTTP2 HTTPS SILENT". Runs until its stdin closes.
"""
import gzip
import http.server
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

PORTS = {}
GATES = {}
GATES_LOCK = threading.Lock()
ARRIVED = set()


def gate(name):
    with GATES_LOCK:
        return GATES.setdefault(name, threading.Event())


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, ctype="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def route(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        if path.startswith("/ok"):
            self.send_body(200, b"hello from the test server\n")
        elif path == "/empty":
            self.send_body(200, b"")
        elif path == "/404":
            self.send_body(404, b"<html><head><title>Missing</title></head>"
                           b"<body><p>Not found here</p></body></html>", "text/html")
        elif path == "/delay-headers":
            time.sleep(int(query.get("ms", ["3000"])[0]) / 1000)
            self.send_body(200, b"late\n")
        elif path == "/slow-body":
            parts = [b"part one\n", b"part two\n", b"part three\n"]
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(sum(len(p) for p in parts)))
            self.end_headers()
            for p in parts:
                self.wfile.write(p)
                self.wfile.flush()
                time.sleep(0.4)
        elif path.startswith("/redirect/"):
            n = int(path[len("/redirect/"):])
            if n == 0:
                self.send_body(200, b"arrived\n")
            else:
                self.send_body(302, b"", extra=[("Location", "/redirect/%d" % (n - 1))])
        elif path == "/to-other-port":
            self.send_body(302, b"", extra=[("Location", "http://127.0.0.1:%d/echo" % PORTS["http2"])])
        elif path.startswith("/hold/"):
            # Sends the body only once /release/<name> was asked (or after
            # 60 s). The headers go out at once, so that the client's
            # response-header limit never ends a held download early.
            name = path[len("/hold/"):]
            with GATES_LOCK:
                ARRIVED.add(name)
            body = b"held text\n"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.flush()
            gate(name).wait(60)
            self.wfile.write(body)
        elif path.startswith("/arrived/"):
            with GATES_LOCK:
                seen = path[len("/arrived/"):] in ARRIVED
            self.send_body(200, b"yes" if seen else b"no")
        elif path.startswith("/release/"):
            gate(path[len("/release/"):]).set()
            self.send_body(200, b"released\n")
        elif path == "/to-file":
            self.send_body(302, b"", extra=[("Location", "file:///etc/passwd")])
        elif path.startswith("/echo"):
            lines = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            self.send_body(200, lines.encode("utf-8"))
        elif path == "/gzip":
            body = b"compressed text body\n" * 20
            if "gzip" in self.headers.get("Accept-Encoding", ""):
                self.send_body(200, gzip.compress(body), extra=[("Content-Encoding", "gzip")])
            else:
                self.send_body(200, body)
        elif path == "/big":
            # An endless body: the client has to stop it.
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(1 << 40))
            self.end_headers()
            chunk = b"x" * 65536
            while True:
                self.wfile.write(chunk)
        else:
            self.send_body(404, b"no such route\n")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def silent_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(16)
    held = []

    def accept():
        while True:
            conn, _ = s.accept()
            held.append(conn)  # keep it open, never answer

    threading.Thread(target=accept, daemon=True).start()
    return s.getsockname()[1]


def main():
    cert_dir = sys.argv[1]
    cert = os.path.join(cert_dir, "cert.pem")
    key = os.path.join(cert_dir, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    plain = Server(("127.0.0.1", 0), Handler)
    plain2 = Server(("127.0.0.1", 0), Handler)
    tls = Server(("127.0.0.1", 0), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    tls.socket = ctx.wrap_socket(tls.socket, server_side=True)
    PORTS["http2"] = plain2.server_address[1]
    for s in (plain, plain2, tls):
        serve(s)
    print("ports %d %d %d %d" % (plain.server_address[1], plain2.server_address[1],
                                 tls.server_address[1], silent_port()), flush=True)
    sys.stdin.read()  # until the test closes our stdin (or dies)
    os._exit(0)


if __name__ == "__main__":
    main()
