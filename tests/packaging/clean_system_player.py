#!/usr/bin/env python3
"""The installed player inside a clean system (chroot ROOT), without video output on
Qt's off-screen window system, driven from outside through its control socket: it opens
the store, get-status answers with playback running, every channel's picture count goes
on, and quit ends it with status 0.

usage: clean_system_player.py ROOT STORE_IN_ROOT ARTIFACT_DIR"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from ipc_client import Failed, connect_when_ready, fail_with_player_log, stop_process, wait_for  # noqa: E402

root, store, artifacts = sys.argv[1:4]
control = "/tmp/tavi/control.sock"
player = None


def status_when(client, condition):
    status = client.status()
    return condition(status) and status


try:
    player_log = open(os.path.join(artifacts, "player.log"), "w")
    player = subprocess.Popen(
        ["chroot", root, "/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=/tmp/home",
         "LANG=C.UTF-8", "XDG_RUNTIME_DIR=/tmp/run", "QT_QPA_PLATFORM=offscreen",
         "TAVI_RENDERER=none", "TAVI_AUDIO=none", "TAVI_LOG_MESSAGES=1",
         "tavi-player", "--ipc-server", control, store],
        stdout=player_log, stderr=subprocess.STDOUT)
    client = connect_when_ready(root + control, player, 60)

    playing = wait_for(lambda: status_when(client, lambda s: s["state_name"] == "Play" and
                                           s["time"] is not None), 60, "playback with a picture")
    if playing["renderer"] != "none":
        raise Failed(f"the renderer is {playing['renderer']!r}, not none")
    print(f"ok: the player plays {playing['store']} at {playing['time_text']}, "
          f"pictures per channel {playing['pictures']}", flush=True)

    before = playing["pictures"]
    channels = [n for n, count in enumerate(before) if count > 0]
    if len(channels) != 4:
        raise Failed(f"pictures came in channels {channels}, not the store's four")
    advanced = wait_for(lambda: status_when(client, lambda s: all(
        s["pictures"][n] >= before[n] + 10 for n in channels)), 60,
        "ten more pictures in every channel")
    print(f"ok: pictures counted per channel {advanced['pictures']}", flush=True)

    client.ok("quit")
    status = player.wait(60)
    player = None
    if status != 0:
        raise Failed(f"the player exited with status {status}")
    print("ok: the player quit with status 0", flush=True)
except Failed as failure:
    print(f"FAILED: {failure}")
    fail_with_player_log(artifacts)
finally:
    stop_process(player)
