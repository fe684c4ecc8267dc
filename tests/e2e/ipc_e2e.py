#!/usr/bin/env python3
"""Drives the real player under Xvfb through its control socket: the socket file, a
seek to a recorded minute seen in the status, seeks to a second, one channel alone on screen, the
refusals of the transport commands, the engine's side data matching the store, a
flood of malformed requests from several clients while it plays, and quit.

usage: ipc_e2e.py PLAYER STORE_WRITER STORE_TOOL ARTIFACT_DIR
Exits 77 (skipped) when Xvfb or ImageMagick are not installed."""

import datetime
import json
import os
import random
import select
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import (Client, Failed, connect_when_ready, fail_with_player_log, make_store,  # noqa: E402
                        need_tools, player_environment, stop_process, wait_for)

player_path, mkstore, store_tool, artifacts = sys.argv[1:5]
need_tools("Xvfb", "xdpyinfo", "import", "convert")
shutil.rmtree(artifacts, ignore_errors=True)
os.makedirs(artifacts)
work = tempfile.mkdtemp(prefix="tavi-ipc-")
store = os.path.join(work, "store")
control = os.path.join(work, "control.sock")
screen = os.path.join(work, "screen.ppm")
xvfb = player = None
shots = 0

# The playback area and its six tiles in the window (client coordinates).
AREA = (5, 325, 660, 430)
TILES = [(5, 325, 330, 286), (335, 325, 330, 286), (5, 611, 165, 143),
         (170, 611, 165, 143), (335, 611, 165, 143), (500, 611, 165, 143)]


def log(text):
    print(text, flush=True)


def start_display():
    """An Xvfb on a display it picks itself. Another test starting its own at the same
    moment may take the same number, so a server that dies at once is started again."""
    for _ in range(5):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24",
                                   "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        # Read up to the newline: closing early would break the pipe under Xvfb's writes.
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 30)[0]:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        number = number.decode().strip()
        display = ":" + number

        def answers():
            if server.poll() is not None:
                return "gone"
            probe = subprocess.run(["xdpyinfo", "-display", display], capture_output=True)
            return "up" if probe.returncode == 0 else None
        if number and wait_for(answers, 30, "Xvfb to answer") == "up":
            return server, display
        stop_process(server)
    raise Failed("Xvfb did not start")


def grab():
    subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", screen], check=True)


def keep(name):
    global shots
    shots += 1
    subprocess.run(["convert", screen, os.path.join(artifacts, f"{shots:02d}-{name}.png")], check=True)


def mean_colour(rect):
    """Mean red, green and blue (0 to 255) of a rectangle of the last grab."""
    x, y, w, h = rect
    text = subprocess.run(["convert", screen, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "1x1!",
                           "-format", "%[fx:255*r] %[fx:255*g] %[fx:255*b]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    return [float(v) for v in text.split()]


def distance(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def clock_offset(status):
    """Display time minus the recorder's wall clock read as UTC, from one status."""
    shown = datetime.datetime.strptime(status["time_text"], "%Y-%m-%d %H:%M:%S")
    return status["time"] - int(shown.replace(tzinfo=datetime.timezone.utc).timestamp())


def display_time(text, offset):
    wall = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S").replace(tzinfo=datetime.timezone.utc)
    return int(wall.timestamp()) + offset


def shown_minute(client, minute):
    status = client.status()
    return (status["time_text"] or "").startswith(minute) and status


def store_side_data():
    """Every side-data block on the store's key frames, as the player reports them."""
    dump = subprocess.run([store_tool, "read", store, "--at", "2026-03-01 09:00:00", "--ops", "nextkey*4000"],
                          capture_output=True, text=True, check=True).stdout
    blocks = set()
    for line in dump.splitlines():
        record = json.loads(line)
        side = record.get("side")
        if record.get("ok") and record.get("kind") == "video" and side:
            blocks.add((side["gpsValid"] != 0, side["latitude"], side["longitude"], side["heading"],
                        side["speed"], side["accelX"], side["accelY"], side["accelZ"]))
    return blocks


def as_tuple(data):
    return (data["fix"], data["latitude"], data["longitude"], data["heading"], data["speed"],
            data["accel_x"], data["accel_y"], data["accel_z"])


def malformed_lines(rng):
    """Lines that must each get one error reply and change nothing, and a few well-formed
    status requests among them."""
    valid = ['{"command": ["get-status"]}', '{"command": ["select-channel", 3]}',
             '{"command": ["seek-recorded-minute", "2026-03-01 09:05:00", "forward"]}']
    lines = []
    for _ in range(400):
        kind = rng.randrange(8)
        if kind == 0:
            noise = bytes(rng.randrange(1, 256) for _ in range(rng.randrange(1, 200)))
            lines.append(b"#" + noise.replace(b"\n", b"?"))
        elif kind == 1:
            text = rng.choice(valid)
            lines.append(text[:rng.randrange(1, len(text) - 1)].encode())
        elif kind == 2:
            lines.append(b"[" * rng.randrange(100, 5000))
        elif kind == 3:
            lines.append(json.dumps({"command": [rng.choice(["select-channel", "open", "seek-recorded-minute",
                                                             "pause", "play", "get-status"]),
                                                 rng.choice([None, -1, 99, 2.5, "x", [], {}, True])] *
                                    rng.randrange(1, 4)}).encode())
        elif kind == 4:
            lines.append(rng.choice([b"{}", b"null", b"42", b'"text"', b'{"command": {}}',
                                     b'{"command": [null]}', b'{"command": ["\\u0000"]}']))
        elif kind == 5:
            lines.append(json.dumps({"command": ["no-such-" + str(rng.randrange(10 ** 6))]}).encode())
        elif kind == 6:  # well formed, with a long id: answered, id and all
            lines.append(json.dumps({"command": ["get-status"], "request_id": "i" * rng.randrange(1, 2000)}).encode())
        else:
            lines.append(b"x" * rng.randrange(65537, 140000))  # over the limit
    return lines


def flood(path, seed, results):
    """One client: sends its lines, then reads exactly one reply for each."""
    rng = random.Random(seed)
    lines = malformed_lines(rng)
    client = Client(path, timeout=120)
    sender = threading.Thread(target=lambda: [client.send_line(line) for line in lines])
    sender.start()
    replies = [client.read_message() for _ in lines]
    sender.join()
    client.close()
    results[seed] = list(zip(lines, replies))


try:
    with open(os.path.join(artifacts, "mkstore.log"), "w") as mklog:
        make_store(mkstore, store, mklog)
    xvfb, display = start_display()
    os.environ["DISPLAY"] = display
    player_log = open(os.path.join(artifacts, "player.log"), "w")

    # --- a path that holds another file is refused, and the file is left alone --------
    notes = os.path.join(work, "notes.txt")
    with open(notes, "w") as f:
        f.write("keep me")
    refused = subprocess.run([player_path, "--ipc-server", notes, store], env=player_environment(),
                             capture_output=True, text=True, timeout=60)
    if refused.returncode != 1 or "not a socket" not in refused.stderr or open(notes).read() != "keep me":
        raise Failed(f"a regular file as the socket path: status {refused.returncode}, {refused.stderr!r}")
    log("ok: a file that is not a socket is refused and kept")

    # Stretched pictures: the playback area's colour is compared with a tile's, whose
    # shapes differ.
    config = os.path.join(work, "config")
    os.makedirs(os.path.join(config, "TaviPlayer"), exist_ok=True)
    with open(os.path.join(config, "TaviPlayer", "TaviPlayer.conf"), "w") as f:
        f.write("[Options]\nStretchPictures=1\n")
    player = subprocess.Popen([player_path, "--ipc-server", control, store],
                              env=player_environment(XDG_CONFIG_HOME=config),
                              stdout=player_log, stderr=subprocess.STDOUT)
    client = connect_when_ready(control, player)
    mode = os.stat(control).st_mode & 0o777
    if mode != 0o600:
        raise Failed(f"the socket file has mode {mode:o}")
    log("ok: the control socket is private (0600)")

    playing = wait_for(lambda: (lambda s: s["state"] == 1 and s["time"] is not None and s)(client.status()),
                       60, "playback with a picture on screen")
    offset = clock_offset(playing)
    log(f"ok: playing, picture at {playing['time_text']}")

    # --- seek to a recorded minute -----------------------------------------------------
    client.ok("seek-recorded-minute", "2026-03-01 09:00:30", "forward")
    seen = wait_for(lambda: shown_minute(client, "2026-03-01 09:05:"), 60, "the picture of 09:05")
    grab()
    keep("seek-forward-0905")
    log(f"ok: seek forward from 09:00:30 shows {seen['time_text']}")
    client.ok("seek-recorded-minute", display_time("2026-03-01 09:12:00", offset), "backward")
    seen = wait_for(lambda: shown_minute(client, "2026-03-01 09:10:"), 60, "the picture of 09:10")
    log(f"ok: seek backward from 09:12:00 (a display time) shows {seen['time_text']}")
    reply = client.request("seek-recorded-minute", "2026-03-01 09:10:00", "forward")
    if "no recorded minute" not in reply["error"]:
        raise Failed(f"a seek past the last recording answered {reply}")
    wait_for(lambda: client.status()["state"] == 9, 30, "the stop after a seek that finds nothing")
    log("ok: nothing after the last minute: playback stops and the reply says so")

    # --- seek to a second: from the stopped playback, then while playing -----------------
    for at, start in (("2026-03-01 09:05:25", "stopped"), ("2026-03-01 09:00:20", "playing")):
        data = client.ok("seek", at)
        if data.get("time_text") != at:
            raise Failed(f"seek {at} answered {data}")
        minute = at[:17]
        first = wait_for(lambda: (lambda s: s["state"] == 1 and (s["time_text"] or "").startswith(minute)
                                  and s)(client.status()), 60, f"a picture of {minute} after seek {at}")
        # The first picture seen there is of that second or just after it (play goes on
        # meanwhile), never one from the start of its minute.
        if not at <= first["time_text"] <= minute + "39":
            raise Failed(f"seek {at} ({start}) showed {first['time_text']} first")
        log(f"ok: seek {at} while {start} plays from {first['time_text']}")
    if "nothing is recorded" not in client.request("seek", "2026-03-01 09:03:00")["error"]:
        raise Failed("a seek to a minute without a recording was not refused")

    # --- one channel alone ---------------------------------------------------------------
    client.ok("open", store)
    wait_for(lambda: (lambda s: s["state"] == 1 and s["time"] is not None)(client.status()), 60,
             "playback after opening again")
    # Channel 5 is the one camera of the store whose scene (and so its mean colour) no
    # other camera shares; pictures need a moment to reach every tile after the start.
    tiles = []

    def six_tiles_drawn():
        grab()
        tiles[:] = [mean_colour(rect) for rect in TILES]
        return all(distance(tile, [0, 0, 0]) > 40 for tile in tiles)
    wait_for(six_tiles_drawn, 60, "pictures in the six tiles")
    keep("six-tiles")
    if "1 to 6" not in client.request("select-channel", 7)["error"]:
        raise Failed("select-channel 7 was not refused")
    client.ok("select-channel", 5)

    def channel_five_alone():
        # The playback area's colour is far closer to tile 5's than to any other's.
        grab()
        area = mean_colour(AREA)
        distances = [distance(area, tile) for tile in tiles]
        others = distances[:4] + distances[5:]
        return distances[4] * 2 < min(others) and distances
    distances = wait_for(channel_five_alone, 30, "channel 5 filling the playback area")
    keep("channel-5-alone")
    status = client.status()
    if status["layout"] != 1 or status["channel"] != 5:
        raise Failed(f"after select-channel 5 the status shows {status}")
    log("ok: select-channel 5 shows channel 5 alone (colour distance to each tile: " +
        ", ".join(f"{d:.0f}" for d in distances) + ")")
    client.ok("layout")

    # --- refusals, as the buttons refuse ----------------------------------------------
    def answer(command):
        return client.request(command)["error"]
    table = [("play", "refused"), ("pause", "success"), ("pause", "success"), ("play", "success"),
             ("fast-forward", "success"), ("play", "success"), ("stop", "success"),
             ("play", "refused"), ("pause", "refused"), ("capture", "refused"), ("reverse", "refused"),
             ("fast-forward", "refused"), ("step-forward", "refused"), ("slow-backward", "refused"),
             ("play", "refused")]
    for command, expected in table:
        got = answer(command)
        if not got.startswith(expected):
            raise Failed(f"{command}: expected {expected}, got {got}")
    log("ok: transport answers: " + ", ".join(f"{c} {e}" for c, e in table))
    after_stop = client.status()
    if after_stop["state"] != 9 or after_stop["engine_state"] != 9:
        raise Failed(f"after stop and the refused commands the status shows {after_stop}")

    # --- the engine's messages --------------------------------------------------------
    client.ok("open", store)
    observer = Client(control)
    observer.ok("observe")
    events = observer.collect_events(8)
    blocks = store_side_data()
    side = [e["data"] for e in events if e["event"] == "side-data"]
    strangers = [d for d in side if as_tuple(d) not in blocks]
    if len(side) < 4 or strangers:
        raise Failed(f"{len(side)} side-data events, {len(strangers)} not in the store: {strangers[:3]}")
    log(f"ok: observe delivered {len(side)} side-data blocks, each one found in the store "
        f"({len(set(as_tuple(d) for d in side))} different)")
    observer.close()

    # --- a flood of malformed requests while playing -------------------------------------
    before = client.status()
    if before["state"] != 1:
        raise Failed(f"not playing before the flood: {before}")
    results = {}
    silent = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)  # sends, never reads
    silent.connect(control)
    silent.setblocking(False)
    cut_off = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)  # leaves in mid-line
    cut_off.connect(control)
    cut_off.sendall(b'{"command": ["get-sta')
    cut_off.close()
    threads = [threading.Thread(target=flood, args=(control, seed, results)) for seed in range(6)]
    for t in threads:
        t.start()
    for _ in range(3000):
        try:
            silent.send(b'{"command": ["get-status"]}\n' * 50)
        except BlockingIOError:
            break
    for t in threads:
        t.join(300)
    if len(results) != 6:
        raise Failed("a flooding client got no answer to every line")
    total = 0
    for pairs in results.values():
        for line, reply in pairs:
            total += 1
            well_formed = line.startswith(b'{"command": ["get-status"], "request_id"')
            if well_formed != (reply.get("error") == "success"):
                raise Failed(f"{line[:80]!r} answered {str(reply)[:200]}")
            if well_formed and json.loads(line)["request_id"] != reply.get("request_id"):
                raise Failed("a long request id came back changed")
    latencies = []
    for _ in range(20):
        start = time.monotonic()
        after = client.status()
        latencies.append((time.monotonic() - start) * 1000)
    if after["state"] != 1 or player.poll() is not None:
        raise Failed(f"after the flood: {after}")
    grab()
    keep("after-flood")
    log(f"ok: {total} malformed, truncated and over-long lines (a few well-formed among them) "
        f"from 6 clients answered one by one while playing; "
        f"get-status afterwards in {statistics.median(latencies):.2f} ms median, "
        f"{max(latencies):.2f} ms at most")
    silent.close()

    # --- quit ---------------------------------------------------------------------------
    client.ok("quit")
    status = player.wait(60)
    player = None
    if status != 0:
        raise Failed(f"the player exited with status {status}")
    if os.path.exists(control):
        raise Failed("the socket file is still there after quit")
    log("ok: quit closes the player and removes the socket file")
    log(f"screenshots: {artifacts}")
except Failed as failure:
    print(f"FAILED: {failure}")
    try:
        grab()
        keep("FAILED")
    except Exception:  # the display may be gone
        pass
    fail_with_player_log(artifacts)
finally:
    stop_process(player)
    stop_process(xvfb)
    shutil.rmtree(work, ignore_errors=True)
