#!/usr/bin/env python3
"""Soak of the real player window through its control socket. Not a test: it runs for
minutes.

The window runs without video output (TAVI_RENDERER=none) on Qt's off-screen window
system, on a six-camera store. For MINUTES a driver sends random commands: transport,
layouts, channels, seeks, status, and opens of the store and of paths the window refuses
(a folder that is no store, a text file, a data file that holds no recording, a path
that is not there). Meanwhile clients connect and say nothing, or start a line they never end,
sometimes more than there are places; an observer reads the engine's events throughout.
Every request must be answered within ANSWER_LIMIT seconds, the clients that say nothing
must be told and dropped after the idle time-out, a newcomer must be served even when
every place was taken, and the observer must never be dropped. At the end the window
must answer get-status and quit with status 0. Prints the resident memory over the run
and its trend: the median of the last quarter of the samples against that of the second
quarter (the first quarter still fills caches).

usage: bench/window/ipc_soak.py [--minutes N] [--seed S] [--idle-seconds T]
                                [--build DIR]          (default 10 minutes, build/)
"""

import argparse
import json
import os
import random
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from ipc_client import Client, Failed, connect_when_ready, stop_process, wait_for  # noqa: E402

ANSWER_LIMIT = 10  # seconds a reply may take, even under load
RSS_EVERY = 5      # seconds between memory samples

parser = argparse.ArgumentParser()
parser.add_argument("--minutes", type=float, default=10)
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--idle-seconds", type=int, default=20)
parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
args = parser.parse_args()
player_path = os.path.join(args.build, "app", "tavi-player")
mkstore = os.path.join(args.build, "tools", "mkstore", "tavi-mkstore")
rng = random.Random(args.seed)
work = tempfile.mkdtemp(prefix="tavi-soak-")
control = os.path.join(work, "control.sock")
counts = {"requests": 0, "opens": 0, "refused opens": 0, "idle clients": 0,
          "closed as idle": 0, "turned away": 0, "newcomer retries": 0, "events": 0}
lock = threading.Lock()
player = None


def log(text):
    print(time.strftime("%H:%M:%S ") + text, flush=True)


def count(name, n=1):
    with lock:
        counts[name] += n


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def make_fixture():
    store = os.path.join(work, "store")
    subprocess.run([mkstore, store, "--channels", "6", "--size", "320x176", "--fps", "10",
                    "--file-seconds", "30", "--quiet",
                    "--recording", "2026-03-01 09:00:00+90",
                    "--recording", "2026-03-01 09:05:00+90",
                    "--recording", "2026-03-02 10:00:00+60"],
                   check=True, stdout=subprocess.DEVNULL)
    no_store = os.path.join(work, "no-store")
    os.makedirs(no_store)
    notes = os.path.join(work, "notes.txt")
    with open(notes, "w") as f:
        f.write("not a recording\n")
    # A data file that holds no recorded frame: the engine refuses it.
    garbage = os.path.join(work, "garbage.bkt")
    with open(garbage, "wb") as f:
        f.write(b"not a recording " * 64)
    refused = [no_store, notes, garbage, os.path.join(work, "gone")]
    return store, refused


def ask(client, *command):
    """A request that must be answered within ANSWER_LIMIT seconds."""
    client.sock.settimeout(ANSWER_LIMIT)
    try:
        reply = client.request(*command)
    except socket.timeout:
        raise Failed(f"no answer to {list(command)} within {ANSWER_LIMIT} s")
    count("requests")
    return reply


def random_command(store, refused):
    kind = rng.randrange(20)
    if kind < 8:
        return [rng.choice(["play", "pause", "stop", "reverse", "step-forward", "step-backward",
                            "fast-forward", "fast-backward", "slow-forward", "slow-backward"])]
    if kind < 10:
        return ["select-channel", rng.randrange(1, 7)]
    if kind < 11:
        return ["layout"]
    if kind < 13:
        minute = rng.choice(["2026-03-01 09:00:00", "2026-03-01 09:04:00", "2026-03-01 09:06:00",
                             "2026-03-02 10:00:00", "2026-03-03 00:00:00"])
        return ["seek-recorded-minute", minute, rng.choice(["forward", "backward"])]
    if kind < 14:
        return ["get-status"]
    if kind < 15:
        return ["open", store]
    return ["open", rng.choice(refused)]


class Observer(threading.Thread):
    """Observes and reads every event until told to stop; fails if it is dropped."""

    def __init__(self):
        super().__init__(daemon=True)
        self.client = Client(control)
        self.stopping = threading.Event()
        self.failure = None

    def run(self):
        try:
            if self.client.request("observe").get("error") != "success":
                raise Failed("observe was refused")
            self.client.sock.settimeout(0.5)
            while not self.stopping.is_set():
                try:
                    message = self.client.read_message()
                except socket.timeout:
                    continue
                if "event" in message:
                    count("events")
        except (Failed, OSError) as failure:
            self.failure = f"the observer was dropped: {failure}"


def idle_clients(n, unfinished):
    clients = []
    for _ in range(n):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(control)
        if unfinished:
            s.sendall(b'{"command": ["get-sta')
        clients.append(s)
    return clients


def closing_line(s):
    """What the player sent a client before it closed it, or None while it is open."""
    s.setblocking(False)
    data = b""
    try:
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return data.decode(errors="replace") or "(closed)"
            data += chunk
    except BlockingIOError:
        return None
    except ConnectionResetError:
        return data.decode(errors="replace") + "(reset)"


def newcomer_is_served():
    """A new client gets an answer, even when every place was taken a moment ago."""
    deadline = time.monotonic() + ANSWER_LIMIT
    while True:
        try:
            c = Client(control, timeout=ANSWER_LIMIT)
            reply = c.request("get-status")
            c.close()
            if reply.get("error") == "success":
                return
        except (Failed, OSError):  # turned away: every place is taken
            pass
        count("newcomer retries")
        if time.monotonic() > deadline:
            raise Failed("a new client was not served while every place was taken")
        time.sleep(0.5)


try:
    store, refused = make_fixture()
    environment = dict(os.environ)
    environment.update({"TAVI_AUDIO": "none", "TAVI_RENDERER": "none", "QT_QPA_PLATFORM": "offscreen",
                        "XDG_CONFIG_HOME": os.path.join(work, "config"),
                        "TAVI_IPC_IDLE_SECONDS": str(args.idle_seconds)})
    environment.pop("DISPLAY", None)
    player_log = open(os.path.join(work, "player.log"), "w")
    player = subprocess.Popen([player_path, "--ipc-server", control, store], env=environment,
                              stdout=player_log, stderr=subprocess.STDOUT)
    driver = connect_when_ready(control, player, 60)
    wait_for(lambda: ask(driver, "get-status")["data"]["time"] is not None, 60, "the first picture")
    observer = Observer()
    observer.start()
    log(f"soak: {args.minutes} minutes, seed {args.seed}, idle time-out {args.idle_seconds} s")

    start = time.monotonic()
    end = start + args.minutes * 60
    samples = []
    next_sample = start
    next_idle = start + 5
    waiting = []  # (socket, when it connected)
    while time.monotonic() < end:
        if player.poll() is not None:
            raise Failed(f"the player exited with status {player.returncode}")
        now = time.monotonic()
        if now >= next_sample:
            samples.append(rss_kib(player.pid))
            next_sample += RSS_EVERY
        if now >= next_idle:
            # Now and then more silent clients than there are places.
            crowd = rng.random() < 0.25
            n = 70 if crowd else rng.randrange(1, 6)
            try:
                opened = idle_clients(n, unfinished=rng.random() < 0.5)
            except OSError as error:
                raise Failed(f"cannot connect an idle client: {error}")
            waiting += [(s, now) for s in opened]
            count("idle clients", n)
            if crowd:
                time.sleep(1.5)  # the crowd is idle long enough to give its places up
                newcomer_is_served()
            next_idle = now + rng.uniform(5, 30)
        still = []
        for s, since in waiting:
            line = closing_line(s)
            if line is None:
                if time.monotonic() - since > args.idle_seconds * 2 + ANSWER_LIMIT:
                    raise Failed(f"an idle client was kept {time.monotonic() - since:.0f} s")
                still.append((s, since))
                continue
            if "no request" in line:
                count("closed as idle")
            elif "refused" in line:
                count("turned away")
            else:
                raise Failed(f"an idle client was closed with {line!r}")
            s.close()
        waiting = still
        command = random_command(store, refused)
        reply = ask(driver, *command)
        if command[0] == "open":
            if command[1] == store:
                count("opens")
            elif reply.get("error") == "success":
                raise Failed(f"open {command[1]} was taken")
            else:
                count("refused opens")
        if observer.failure:
            raise Failed(observer.failure)
        time.sleep(rng.uniform(0.02, 0.2))

    status = ask(driver, "get-status")
    if status.get("error") != "success":
        raise Failed(f"get-status at the end: {status}")
    if observer.failure or not observer.is_alive():
        raise Failed(observer.failure or "the observer stopped")
    observer.stopping.set()
    observer.join(5)
    log(f"ok: the window answers get-status at the end: {status['data']['state_name']}, "
        f"{status['data']['time_text']}")
    with lock:
        log("figures: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
    quarter = len(samples) // 4
    log(f"rss KiB: min {min(samples)}, median {int(statistics.median(samples))}, max {max(samples)} "
        f"over {len(samples)} samples (first {samples[0]}, last {samples[-1]})")
    if quarter:
        second = statistics.median(samples[quarter:2 * quarter])
        last = statistics.median(samples[-quarter:])
        log(f"rss trend: last quarter / second quarter = {last / second:.3f}")
    for s, _ in waiting:
        s.close()
    driver.ok("quit")
    code = player.wait(60)
    player = None
    if code != 0:
        raise Failed(f"the player exited with status {code} after quit")
    log("ok: quit")
except Failed as failure:
    print(f"FAILED: {failure}")
    try:
        with open(os.path.join(work, "player.log")) as f:
            print("--- player log (last lines)\n" + "".join(f.readlines()[-20:]))
    except OSError:
        pass
    sys.exit(1)
finally:
    stop_process(player)
    shutil.rmtree(work, ignore_errors=True)
