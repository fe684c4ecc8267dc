#!/usr/bin/env python3
"""The player on a private session bus, driven with playerctl as the desktop's media
controls would: status, pause, play, play-pause, metadata, next and previous recorded
minute, stop, and quit over the bus. The control socket shows what the window did.

usage: mpris_e2e.py PLAYER STORE_WRITER ARTIFACT_DIR
Runs itself again inside dbus-run-session. Exits 77 (skipped) when dbus-run-session
or playerctl are not installed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import (Failed, connect_when_ready, fail_with_player_log, make_store,  # noqa: E402
                        need_tools, player_environment, stop_process, wait_for)

player_path, mkstore, artifacts = sys.argv[1:4]
need_tools("dbus-run-session", "dbus-send", "playerctl")
if os.environ.get("TAVI_MPRIS_TEST_BUS") != "private":
    env = dict(os.environ, TAVI_MPRIS_TEST_BUS="private")
    sys.exit(subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env).returncode)

shutil.rmtree(artifacts, ignore_errors=True)
os.makedirs(artifacts)
work = tempfile.mkdtemp(prefix="tavi-mpris-")
store = os.path.join(work, "store")
control = os.path.join(work, "control.sock")
player = None


def log(text):
    print(text, flush=True)


def playerctl(*arguments):
    result = subprocess.run(["playerctl", "--player=taviplayer"] + list(arguments),
                            capture_output=True, text=True, timeout=30)
    return result.stdout.strip() if result.returncode == 0 else None


def reaches(mpris_status, mirror):
    return playerctl("status") == mpris_status and client.status()["state"] == mirror


try:
    with open(os.path.join(artifacts, "mkstore.log"), "w") as mklog:
        make_store(mkstore, store, mklog)
    with open(os.path.join(artifacts, "player.log"), "w") as player_log:
        player = subprocess.Popen([player_path, "--ipc-server", control, store],
                                  env=player_environment(QT_QPA_PLATFORM="offscreen",
                                                         XDG_CONFIG_HOME=os.path.join(work, "config")),
                                  stdout=player_log, stderr=subprocess.STDOUT)
    client = connect_when_ready(control, player)
    wait_for(lambda: "taviplayer" in (subprocess.run(["playerctl", "--list-all"], capture_output=True,
                                                     text=True).stdout), 30, "the player on the bus")
    wait_for(lambda: reaches("Playing", 1), 60, "Playing")
    log("ok: playerctl sees the player playing")

    steps = [("pause", "Paused", 10), ("play", "Playing", 1), ("play-pause", "Paused", 10),
             ("play-pause", "Playing", 1)]
    for command, mpris_status, mirror in steps:
        if playerctl(command) is None:
            raise Failed(f"playerctl {command} failed")
        wait_for(lambda: reaches(mpris_status, mirror), 30, f"{mpris_status} after {command}")
        log(f"ok: playerctl {command}: {mpris_status}, the window's transport state {mirror}")

    def time_title():
        title = playerctl("metadata", "xesam:title") or ""
        return re.fullmatch(r"2026-03-01 09:0\d:\d\d", title) and title
    title = wait_for(time_title, 30, "the picture's time as the title")
    url = playerctl("metadata", "xesam:url")
    if url != "file://" + store:
        raise Failed(f"the URL is {url!r}")
    log(f"ok: metadata: title {title}, url {url}")

    def shows(minute):
        text = client.status()["time_text"] or ""
        return text.startswith(minute) and text
    playerctl("next")
    log("ok: next shows " + wait_for(lambda: shows("2026-03-01 09:05:"), 60, "the minute after"))
    wait_for(lambda: (playerctl("metadata", "xesam:title") or "").startswith("2026-03-01 09:05:"), 30,
             "the title of the new minute")
    playerctl("previous")
    log("ok: previous shows " + wait_for(lambda: shows("2026-03-01 09:00:"), 60, "the minute before"))

    playerctl("stop")
    wait_for(lambda: reaches("Stopped", 9), 30, "Stopped")
    if playerctl("play") is not None and client.status()["state"] != 9:
        raise Failed("play started a stopped player (the window's play button refuses that)")
    log("ok: stop; play is then refused as the window's button refuses it")

    subprocess.run(["dbus-send", "--session", "--type=method_call", "--dest=org.mpris.MediaPlayer2.taviplayer",
                    "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"], check=True, timeout=30)
    status = player.wait(60)
    player = None
    if status != 0:
        raise Failed(f"the player exited with status {status}")
    log("ok: Quit on the bus closes the player")
except Failed as failure:
    print(f"FAILED: {failure}")
    fail_with_player_log(artifacts)
finally:
    stop_process(player)
    shutil.rmtree(work, ignore_errors=True)
