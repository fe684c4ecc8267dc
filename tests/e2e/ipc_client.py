"""A client of the player's control socket for the end-to-end tests, and the waiting
helpers they share: every wait polls a condition until a generous limit."""

import json
import os
import socket
import subprocess
import sys
import time


class Failed(Exception):
    pass


def wait_for(condition, limit, what):
    """Polls `condition` every 0.1 s; returns its first true value, fails after `limit` s."""
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"waited {limit} s for {what}")
        time.sleep(0.1)


class Client:
    """One connection. Replies are matched by request id; events are kept in order."""

    def __init__(self, path, timeout=30):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.connect(path)
        self.buffer = b""
        self.events = []
        self.next_id = 1

    def close(self):
        self.sock.close()

    def send_line(self, data):
        self.sock.sendall(data + b"\n")

    def read_message(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise Failed("the player closed the connection")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(line)

    def request(self, *command):
        request_id = self.next_id
        self.next_id += 1
        self.send_line(json.dumps({"command": list(command), "request_id": request_id}).encode())
        while True:
            message = self.read_message()
            if "event" in message:
                self.events.append(message)
            elif message.get("request_id") == request_id:
                return message

    def ok(self, *command):
        reply = self.request(*command)
        if reply.get("error") != "success":
            raise Failed(f"{command[0]}: {reply.get('error')}")
        return reply.get("data", {})

    def status(self):
        return self.ok("get-status")

    def collect_events(self, seconds):
        """Reads events for `seconds`, then returns every event seen so far."""
        deadline = time.monotonic() + seconds
        self.sock.settimeout(0.2)
        try:
            while time.monotonic() < deadline:
                try:
                    message = self.read_message()
                except socket.timeout:
                    continue
                if "event" in message:
                    self.events.append(message)
        finally:
            self.sock.settimeout(30)
        return self.events


def connect_when_ready(path, player, limit=30):
    def attempt():
        if player.poll() is not None:
            raise Failed(f"the player exited with status {player.returncode}")
        try:
            return Client(path)
        except OSError:
            return None
    return wait_for(attempt, limit, f"the control socket {path}")


def make_store(mkstore, folder, log):
    """Three forty-second recordings five minutes apart on one day, six cameras."""
    subprocess.run(
        [mkstore, folder, "--channels", "6", "--size", "320x176", "--fps", "10",
         "--file-seconds", "40", "--quiet",
         "--recording", "2026-03-01 09:00:00+40",
         "--recording", "2026-03-01 09:05:00+40",
         "--recording", "2026-03-01 09:10:00+40"],
        check=True, stdout=log, stderr=subprocess.STDOUT)


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(77)


def need_tools(*tools):
    for tool in tools:
        if subprocess.run(["sh", "-c", f"command -v {tool}"], stdout=subprocess.DEVNULL).returncode:
            skip(f"{tool} is not installed (scripts/setup.sh installs it)")


def fail_with_player_log(artifacts):
    """Ends a failed test with the last lines the player wrote."""
    with open(os.path.join(artifacts, "player.log")) as f:
        print("--- player log (last lines)\n" + "".join(f.readlines()[-20:]))
    sys.exit(1)


def stop_process(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def player_environment(**extra):
    env = dict(os.environ)
    env.update({"TAVI_AUDIO": "none", "TAVI_LOG_MESSAGES": "1"})
    env.update(extra)
    return env
