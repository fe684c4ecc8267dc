#!/usr/bin/env python3
"""The real player without video output (TAVI_RENDERER=none) on Qt's off-screen window
system: no X server, no OpenGL. It opens a small store and plays; through the control
socket the test pauses, plays again and watches every channel's picture count go on
while nothing is drawn, with the rest of the window answering as always; refused opens
are answered at once; then stop and quit.

usage: null_renderer_e2e.py PLAYER STORE_WRITER ARTIFACT_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import (Failed, connect_when_ready, fail_with_player_log,  # noqa: E402
                        player_environment, stop_process, wait_for)

player_path, mkstore, artifacts = sys.argv[1:4]
shutil.rmtree(artifacts, ignore_errors=True)
os.makedirs(artifacts)
work = tempfile.mkdtemp(prefix="tavi-null-")
store = os.path.join(work, "store")
control = os.path.join(work, "control.sock")
player = None


def log(text):
    print(text, flush=True)


def status_when(client, condition):
    status = client.status()
    return condition(status) and status


try:
    with open(os.path.join(artifacts, "mkstore.log"), "w") as mklog:
        subprocess.run([mkstore, store, "--channels", "6", "--size", "320x176", "--fps", "10",
                        "--file-seconds", "30", "--quiet", "--recording", "2026-03-01 09:00:00+30"],
                       check=True, stdout=mklog, stderr=subprocess.STDOUT)
    # Settings of the test's own, so that a renderer chosen in the user's settings cannot
    # get in the way.
    environment = player_environment(QT_QPA_PLATFORM="offscreen", TAVI_RENDERER="none",
                                     XDG_CONFIG_HOME=os.path.join(work, "config"))
    environment.pop("DISPLAY", None)
    player_log = open(os.path.join(artifacts, "player.log"), "w")
    player = subprocess.Popen([player_path, "--ipc-server", control, store], env=environment,
                              stdout=player_log, stderr=subprocess.STDOUT)
    client = connect_when_ready(control, player, 60)

    playing = wait_for(lambda: status_when(client, lambda s: s["state_name"] == "Play" and
                                           s["time"] is not None), 60, "playback with a picture taken")
    if playing["renderer"] != "none":
        raise Failed(f"the renderer is {playing['renderer']!r}, not none")
    log(f"ok: playing without video output, picture at {playing['time_text']}")

    client.ok("pause")
    paused = wait_for(lambda: status_when(client, lambda s: s["engine_state_name"] == "Paused"), 30,
                      "the engine to pause")
    log(f"ok: paused at {paused['time_text']}, pictures per channel {paused['pictures']}")

    client.ok("play")
    before = paused["pictures"]
    advanced = wait_for(lambda: status_when(client, lambda s: all(
        now >= then + 10 for now, then in zip(s["pictures"], before))), 60,
        "ten more pictures in every channel")
    if any(advanced["pictures_drawn"]):
        raise Failed(f"pictures were drawn: {advanced['pictures_drawn']}")
    if advanced["time"] <= paused["time"]:
        raise Failed(f"the time on screen stayed at {paused['time_text']}: {advanced['time_text']}")
    log(f"ok: played on: pictures per channel {advanced['pictures']}, drawn {advanced['pictures_drawn']}, "
        f"time {advanced['time_text']}")

    # The rest of the window answers as with pictures: one channel alone, six tiles again.
    selected = client.ok("select-channel", 4)
    if selected["layout"] != 1 or selected["channel"] != 4:
        raise Failed(f"select-channel 4 answered {selected}")
    if client.ok("layout")["layout"] != 6:
        raise Failed("the layout button did not return to six tiles")
    log("ok: channel 4 alone and six tiles again")

    # Opens the window refuses are answered at once with the reason and show no box:
    # a box would hold the reply until a person closed it, and a box for each refusal
    # would stack up in the window.
    garbage = os.path.join(work, "garbage.bkt")
    with open(garbage, "wb") as f:
        f.write(b"not a recording " * 64)
    no_store = os.path.join(work, "no-store")
    os.makedirs(no_store)
    client.sock.settimeout(10)
    for _ in range(100):
        for path, reason in ((garbage, "cannot be opened: The data file cannot be played"),
                             (no_store, "There is no valid recorded files.")):
            error = client.request("open", path).get("error", "")
            if reason not in error:
                raise Failed(f"open {path} answered {error!r}")
    client.sock.settimeout(30)
    if client.status()["store"] != store:
        raise Failed("a refused open changed the store")
    log("ok: 200 refused opens answered at once with their reasons")

    client.ok("stop")
    stopped = wait_for(lambda: status_when(client, lambda s: s["engine_state_name"] == "Stopped"), 30,
                       "the engine to stop")
    log(f"ok: stopped with pictures per channel {stopped['pictures']}")

    client.ok("quit")
    status = player.wait(60)
    player = None
    if status != 0:
        raise Failed(f"the player exited with status {status}")
    log("ok: quit")
except Failed as failure:
    print(f"FAILED: {failure}")
    fail_with_player_log(artifacts)
finally:
    stop_process(player)
    shutil.rmtree(work, ignore_errors=True)
