"""The fake tracking services as the driver sees them: a process told what
to answer through its standard input, reporting each request it received."""

import queue
import subprocess
import threading
import time
import urllib.parse
from dataclasses import dataclass

from desktop import Failure, wait_until

# The parameter that carries the waybill number on each path.
NUMBER_PARAMETER = {
    "/autonumber/autoComNum": "text",
    "/query": "postid",
    "/API/kd.php": "Express",
    "/s": "wd",
    "/express/api/express": "nu",
}


@dataclass
class Request:
    host: str
    method: str
    target: str
    cookie: str

    @property
    def path(self):
        return urllib.parse.urlsplit(self.target).path

    def parameter(self, name):
        values = urllib.parse.parse_qs(urllib.parse.urlsplit(self.target).query)
        return values.get(name, [""])[0]

    @property
    def number(self):
        """The waybill number this request asks about; None for the start page."""
        name = NUMBER_PARAMETER.get(self.path)
        return self.parameter(name) if name else None

    def cookie_value(self, name):
        for pair in self.cookie.split(";"):
            key, _, value = pair.strip().partition("=")
            if key == name:
                return value
        return None


class FakeServices:
    def __init__(self, program, ca_file, log_path):
        self._log = open(log_path, "w", encoding="utf-8")
        self._process = subprocess.Popen(
            [program, ca_file],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=self._log,
            text=True,
            encoding="utf-8",
        )
        self._replies = queue.Queue()
        self._requests = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        self._expect_reply("ready", 10)

    def _read(self):
        for line in self._process.stdout:
            line = line.rstrip("\n")
            self._log.write(line + "\n")
            self._log.flush()
            if line.startswith("request\t"):
                fields = line.split("\t")[1:]
                fields += [""] * (4 - len(fields))
                with self._lock:
                    self._requests.append(Request(*fields[:4]))
            else:
                self._replies.put(line)
        self._replies.put("ended")

    def _expect_reply(self, expected, timeout):
        try:
            reply = self._replies.get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"the fake services did not answer within {timeout} s") from None
        if reply != expected:
            raise Failure(f"the fake services said {reply!r} instead of {expected!r}")

    def command(self, *fields):
        self._process.stdin.write("\t".join(fields) + "\n")
        self._process.stdin.flush()
        self._expect_reply("ok", 10)

    def set_token(self, token):
        self.command("token", token)

    def set_steps(self, number, steps):
        """steps: (time, context) pairs, newest first."""
        self.command("steps", number, *[field for step in steps for field in step])

    def set_fault(self, number, fault, route=None):
        """fault: none, error, garbage, empty, hang or drop; route: None for
        every request with the number, or detection, query, api, search,
        express."""
        self.command("fault", number, fault, *([route] if route else []))

    def set_hang(self, seconds):
        self.command("hang", str(int(seconds * 1000)))

    def requests(self):
        with self._lock:
            return list(self._requests)

    def mark(self):
        """Returns a mark for requests_since."""
        return len(self.requests())

    def requests_since(self, mark):
        return self.requests()[mark:]

    def wait_for_request(self, what, since, accept, timeout=10.0):
        """Returns the first request after `since` that accept() takes."""
        return wait_until(
            what,
            lambda: next((r for r in self.requests_since(since) if accept(r)), None),
            timeout,
        )

    def settle(self, quiet=0.5, timeout=10.0):
        """Waits until no request has come for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count = self.mark()
        calm_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.mark()
            if now != count:
                count, calm_since = now, time.monotonic()
            elif time.monotonic() - calm_since >= quiet:
                return
        raise Failure("the fake services kept receiving requests")

    def stop(self):
        self._process.stdin.close()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
        self._log.close()
