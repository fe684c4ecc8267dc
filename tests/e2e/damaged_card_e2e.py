#!/usr/bin/env python3
"""The real player (no video output, Qt's off-screen window system) on a damaged card:
file pair 2 of three one-minute pairs has no index. A seek into its minute plays on from
the next readable pair, and the read-out, the status query and standard error say what
was skipped; after stop, the transport commands that would move nothing are refused.

usage: damaged_card_e2e.py PLAYER STORE_WRITER ARTIFACT_DIR"""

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
work = tempfile.mkdtemp(prefix="tavi-damaged-")
store = os.path.join(work, "store")
control = os.path.join(work, "control.sock")
player_log_path = os.path.join(artifacts, "player.log")
player = None
SKIPPED = "skipped 09:01:00-09:02:00: file 2 has no index"


def log(text):
    print(text, flush=True)


def status_when(client, condition):
    status = client.status()
    return condition(status) and status


def logged(text):
    with open(player_log_path) as f:
        return text in f.read()


try:
    with open(os.path.join(artifacts, "mkstore.log"), "w") as mklog:
        subprocess.run([mkstore, store, "--channels", "2", "--size", "160x96", "--fps", "5",
                        "--file-seconds", "60", "--missing-index", "2", "--quiet",
                        "--recording", "2026-03-01 09:00:00+180"],
                       check=True, stdout=mklog, stderr=subprocess.STDOUT)
    environment = player_environment(QT_QPA_PLATFORM="offscreen", TAVI_RENDERER="none",
                                     XDG_CONFIG_HOME=os.path.join(work, "config"))
    environment.pop("DISPLAY", None)
    player_log = open(player_log_path, "w")
    player = subprocess.Popen([player_path, "--ipc-server", control, store], env=environment,
                              stdout=player_log, stderr=subprocess.STDOUT)
    client = connect_when_ready(control, player, 60)
    wait_for(lambda: status_when(client, lambda s: s["state_name"] == "Play" and
                                 s["time"] is not None), 60, "playback with a picture taken")
    log("ok: playing from 09:00")

    # Minute 09:01 is file pair 2's, which has no index.
    client.ok("seek-recorded-minute", "2026-03-01 09:00:00", "forward")
    moved = wait_for(lambda: status_when(client, lambda s: (s["time_text"] or "") >= "2026-03-01 09:02:00"
                                         and s["notice"] == SKIPPED), 60,
                     "play from 09:02 with the skip on the read-out")
    if moved["state_name"] != "Play" or moved["engine_state_name"] != "Play":
        raise Failed(f"after the seek the status shows {moved}")
    later = wait_for(lambda: status_when(client, lambda s: s["time"] > moved["time"]), 30,
                     "the time on screen to move on")
    wait_for(lambda: logged("tavi-player: " + SKIPPED), 30, "the skip on standard error")
    log(f"ok: the seek into 09:01 plays on at {later['time_text']} and says \"{SKIPPED}\"")

    # The notice goes after a few seconds; playback goes on.
    wait_for(lambda: status_when(client, lambda s: s["notice"] == ""), 30, "the notice to go")
    log("ok: the notice has gone")

    client.ok("stop")
    wait_for(lambda: status_when(client, lambda s: s["engine_state_name"] == "Stopped"), 30,
             "the engine to stop")
    for command in ("reverse", "fast-forward", "step-forward", "slow-backward", "play"):
        reply = client.request(command)
        if not reply["error"].startswith("refused"):
            raise Failed(f"{command} after stop answered {reply}")
    stopped = client.status()
    if stopped["state"] != 9 or stopped["engine_state"] != 9:
        raise Failed(f"after the refused commands the status shows {stopped}")
    log("ok: after stop reverse, fast, step, slow and play are refused; both states Stopped")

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
