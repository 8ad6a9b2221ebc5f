"""What scripts/watch runs: follows a server's monitor port and shows the match live in a browser page served on
127.0.0.1."""

import json
import signal
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

from page import page_html
from recorder import ReplayRecorder

# tools/match is on the path through recorder.
from monitor import MonitorClient  # noqa: E402
from options import OneLineParser, port  # noqa: E402

HTTP_PORT = 8300  # the page's default port; a free one when it is taken
MONITOR_PORT = 3200  # the server's default monitor port


class LiveMatch:
    """A monitor client of the server and the frames it has given so far."""

    def __init__(self, host, monitor_port):
        self.recorder = ReplayRecorder()
        self.client = MonitorClient(monitor_port, [self.recorder], host=host)
        self.client.request_full_state()  # the team colours and numbers come only with a full state

    @property
    def connected(self):
        return self.client.connected

    def close(self):
        self.client.close()


def handler_for(live):
    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            url = urlsplit(self.path)
            if url.path == "/":
                self._send("text/html; charset=utf-8", page_html(live.recorder.data(), live=True))
            elif url.path == "/frames":
                query = parse_qs(url.query)
                data = live.recorder.data(_index(query, "from"), _index(query, "events"))
                data["connected"] = live.connected
                self._send("application/json", json.dumps(data, separators=(",", ":")))
            else:
                self.send_error(404)

        def _send(self, kind, text):
            body = text.encode()
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass  # one line per poll would bury what the terminal says

    return Handler


def _index(query, name):
    values = query.get(name, ["0"])
    return int(values[0]) if values[0].isdigit() else 0


def serve(live, http_port):
    """The page's server on 127.0.0.1 (only this machine can see it); a free port when http_port is taken."""
    try:
        server = ThreadingHTTPServer(("127.0.0.1", http_port), handler_for(live))
    except OSError:
        server = ThreadingHTTPServer(("127.0.0.1", 0), handler_for(live))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, name="watch-http", daemon=True).start()
    return server


def arguments(argv):
    parser = OneLineParser(
        prog="scripts/watch", description="Shows the match of a running SimSpark server live in the browser: "
        "a top view of the field with every robot and the ball, the score, the game time and the play mode.")
    parser.add_argument("host", nargs="?", default="127.0.0.1", help="the server's host (127.0.0.1)")
    parser.add_argument("monitor_port", nargs="?", type=port, default=MONITOR_PORT, metavar="monitor-port",
                        help=f"the server's monitor port ({MONITOR_PORT})")
    parser.add_argument("--http-port", type=port, default=HTTP_PORT,
                        help=f"the port of the page on 127.0.0.1 ({HTTP_PORT}, another when it is taken)")
    return parser.parse_args(argv)


def main(argv):
    args = arguments(argv)
    try:
        live = LiveMatch(args.host, args.monitor_port)
    except OSError as problem:
        print(f"scripts/watch: no monitor stream at {args.host}:{args.monitor_port} ({problem.strerror or problem}): "
              "is a server running there?", file=sys.stderr)
        return 1
    server = serve(live, args.http_port)
    print(f"watching {args.host}:{args.monitor_port}: open http://127.0.0.1:{server.server_address[1]}/ "
          "(Ctrl-C ends)", flush=True)
    # Ctrl-C and SIGTERM end it, also when it was started with SIGINT ignored (in the background).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
        live.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
