"""The cross-promotion against a promotion server on loopback, named by the test account's settings: the first
launch asks nothing; the next launches show the ad once per "Repeat" (2), counted in the user defaults, and
then no more. The screen shows the ad's image in its middle; while it shows it takes the taps it covers, so a
tap on the field starts no run; its close button removes it from the screen, and the next tap on the field
starts one."""
import http.server
import threading

import regions
from png_pictures import write_png

FRAMES = 330
ARGS = ["--game-settings", "settings.txt"]
SEED = None
LIST_PATH = "/iphone/pushnotification/interstitiel/interstitiel.xml?app=plinkwell"
# The ad image is 240 x 200 pixels, shown at half size (120 x 100) in the middle of the 320 x 568 view; the
# close button (30 across) sits 5 inside its bottom left corner: its centre at (120, 314).
AD_SIZE = (240, 200)
CLOSE = (120, 314)
# On the second launch: a tap on the field while the ad shows, the close button, then the field again.
SECOND = ["290 screenshot shown.png views", "300 tap 160 420", "330 screenshot covered.png", "360 tap %d %d" % CLOSE,
          "410 screenshot closed.png views", "420 tap 160 420", "480 screenshot uncovered.png"]
AD_COLOUR = (200, 60, 160)
_servers = {}


class Promotion(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        server = self.server
        server.requests.append(self.path)
        if self.path == LIST_PATH:
            body = ("Id:7;Repeat:2;Link:http://page.test/7;Itunesid:;Image:%s/ad.png;Appname:promoted;"
                    % server.url).encode("ascii")
        elif self.path == "/ad.png":
            body = server.image
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def prepare(run):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Promotion)
    server.requests = []
    server.url = "http://127.0.0.1:%d" % server.server_address[1]
    write_png(run.path("ad.png"), [[AD_COLOUR] * AD_SIZE[0] for _ in range(AD_SIZE[1])])
    with open(run.path("ad.png"), "rb") as f:
        server.image = f.read()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    _servers[run.name] = server
    regions.write_settings(run, "promotionServer=%s\n" % server.url)


def ad_shows(rows):
    """The ad image over the middle of the screen (the shell draws an image in its mean colour)."""
    middle = [p for row in rows[240:295] for p in row[105:215]]  # above the marks in its bottom corners
    return sum(1 for p in middle if max(abs(a - b) for a, b in zip(p, AD_COLOUR)) <= 8) > 0.9 * len(middle)


def check(run):
    server = _servers.pop(run.name)
    try:
        return problems_of(run, server)
    finally:
        server.shutdown()
        server.server_close()


def problems_of(run, server):
    problems = []
    if server.requests:
        problems.append("the first launch asked the promotion server: %s" % server.requests)
    shown = []
    for launch, script in enumerate([SECOND, [], []], 2):
        code, log = run.launch(script, frames=500, args=ARGS)
        problems += run.launch_problems("launch %d" % launch, code, log)
        shown.append([line.split("showing the ad ", 1)[1] for line in log.splitlines() if "showing the ad " in line])
    want = [['"7" (showing 1 of 2)'], ['"7" (showing 2 of 2)'], []]
    if shown != want:
        problems.append("the launches showed %s, expected %s" % (shown, want))
    if not ad_shows(run.pixels("shown.png")):
        problems.append("the screen shows no ad in its middle while the promotion is up")
    if ad_shows(run.pixels("closed.png")):
        problems.append("the ad still shows after its close button")
    if not regions.tap_to_play_shows(run.pixels("covered.png")):
        problems.append("a tap on the field while the ad showed started a run")
    if regions.tap_to_play_shows(run.pixels("uncovered.png")):
        problems.append("after the close button the field's tap started no run: the ad still covers it")
    return problems
