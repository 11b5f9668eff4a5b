#!/usr/bin/env python3
"""Drives the real server over loopback: the crash-safety test and the soak.

  load.py crash BINARY [--rounds N] [--players N]
      Saves in bursts (alias changes acknowledged by a save, board writes, autosaves) and
      kills the server with SIGKILL at a random moment; after every kill the next boot must
      find every file whole (nothing set aside as corrupt, no stale temporary left) and
      every player must log in holding at least the last save acknowledged before the kill.
  load.py soak BINARY [--clients N] [--minutes M]
      N players walking, talking, fighting, shopping, renting and coming back, mailing and
      writing on the board, a few sending random bytes and over-long lines; reports resident
      size by minute, the longest pass the server logged, and checks the data at the end.
"""
import argparse
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PASSWORD = "secret1"


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def lay_out(work):
    lib = os.path.join(work, "lib")
    shutil.copytree(os.path.join(ROOT, "lib"), lib)
    shutil.copytree(os.path.join(ROOT, "sample"), lib, dirs_exist_ok=True)
    os.makedirs(os.path.join(work, "log"), exist_ok=True)
    return lib


class Server:
    def __init__(self, binary, lib, port, log_path):
        self.binary, self.lib, self.port, self.log_path = binary, lib, port, log_path
        self.proc = None

    def start(self):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        self.log = open(self.log_path, "ab")
        self.proc = subprocess.Popen([self.binary, "-d", self.lib, str(self.port)],
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     cwd=os.path.dirname(self.lib), env=env)
        deadline = time.time() + 60
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("server ended at boot, see " + self.log_path)
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.5).close()
                return
            except OSError:
                time.sleep(0.2)
        raise RuntimeError("server never listened")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.log.close()

    def stop(self):
        """Ends the server as the operator does (SIGINT) and returns its exit code."""
        self.proc.send_signal(signal.SIGINT)
        try:
            rc = self.proc.wait(120)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            rc = -9
        self.log.close()
        return rc

    def rss_kb(self):
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.proc.pid) as f:
            parts = f.read().rsplit(")", 1)[1].split()
        return (int(parts[11]) + int(parts[12])) / os.sysconf("SC_CLK_TCK")


class Client:
    def __init__(self, port, name):
        self.port, self.name = port, name
        self.sock = None
        self.buf = b""

    def connect(self):
        self.sock = socket.create_connection(("127.0.0.1", self.port), 60)
        self.buf = b""

    def send(self, line):
        if isinstance(line, str):
            line = line.encode()
        self.sock.sendall(line + b"\r\n")

    def send_raw(self, data):
        self.sock.sendall(data)

    def expect(self, *texts, timeout=20):
        want = [t.encode() for t in texts]
        deadline = time.time() + timeout
        while True:
            for t in want:
                at = self.buf.find(t)
                if at >= 0:
                    self.seen = self.buf[:at + len(t)].decode(errors="replace")
                    self.buf = self.buf[at + len(t):]
                    return t.decode()
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("%s waited for %r, has %r" % (self.name, texts, self.buf[-300:]))
            self.sock.settimeout(left)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                raise ConnectionError("%s: closed while waiting for %r, had %r"
                                      % (self.name, texts, self.buf[-300:]))
            self.buf += data
            if b"Huh?!?" in self.buf:
                raise AssertionError("%s got Huh?!?: %r" % (self.name, self.buf[-300:]))
            if len(self.buf) > 1 << 20:
                self.buf = self.buf[-4096:]

    def drain(self):
        self.sock.setblocking(False)
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    raise ConnectionError(self.name + ": closed")
                self.buf = (self.buf + data)[-8192:]
        except BlockingIOError:
            pass
        finally:
            self.sock.setblocking(True)

    def create(self):
        self.connect()
        for prompt, reply in (("By what name do you wish to be known? ", self.name),
                              ("Did I get that right, ", "y"),
                              ("Give me a password for ", PASSWORD),
                              ("Please retype password: ", PASSWORD),
                              ("What is your sex (M/F)? ", "m"),
                              ("\n\rRace: ", "h"),
                              ("*** PRESS RETURN: ", "")):
            self.expect(prompt, timeout=60)
            self.send(reply)
        self.expect("Make your choice: ", timeout=60)
        self.send("1")
        self.expect("> ", timeout=60)

    def login(self):
        self.connect()
        self.expect("By what name do you wish to be known? ", timeout=60)
        self.send(self.name)
        self.expect("Password: ", timeout=60)
        self.send(PASSWORD)
        got = self.expect("*** PRESS RETURN: ", "Make your choice: ", "Reconnecting.",
                          "corrupt", timeout=60)
        if got == "corrupt":
            raise AssertionError(self.name + ": player file refused as corrupt")
        if got == "*** PRESS RETURN: ":
            self.send("")
            got = self.expect("Make your choice: ", timeout=60)
        if got == "Make your choice: ":
            self.send("1")
        self.expect("> ", timeout=60)

    def command(self, line, *answers, timeout=20):
        self.send(line)
        return self.expect(*answers, timeout=timeout) if answers else None

    def close(self):
        if self.sock is None:
            return
        try:
            self.sock.close()
        except OSError:
            pass
        self.sock = None


def player_names(n, prefix):
    # Letters only, as the name rules allow; a fixed suffix keeps them apart from the sample.
    letters = "abcdefghijklmnopqrstuvwxyz"
    out = []
    for i in range(n):
        a, b = divmod(i, 26)
        out.append(prefix + letters[a % 26] + letters[b])
    return out


def check_data(lib):
    """Nothing set aside as corrupt and no save temporary left behind."""
    faults = []
    for dirpath, _, files in os.walk(lib):
        for f in files:
            if f.endswith(".bad") or re.search(r"\.tmp[A-Za-z0-9]{6}$", f):
                faults.append(os.path.relpath(os.path.join(dirpath, f), lib))
    return faults


def sanitizer_reports(log_path):
    with open(log_path, "rb") as f:
        text = f.read().decode(errors="replace")
    return [l for l in text.splitlines()
            if "ERROR: AddressSanitizer" in l or "runtime error:" in l
            or "ERROR: LeakSanitizer" in l]


# ---------------------------------------------------------------------------
# Crash safety

def crash(args):
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="vrell-crash-")
    lib = lay_out(work)
    port = free_port()
    log_path = os.path.join(work, "server.log")
    names = player_names(args.players, "Crash")
    confirmed = {n: 0 for n in names}   # last counter a save acknowledged
    sent = {n: 0 for n in names}        # last counter sent at all
    server = Server(args.binary, lib, port, log_path)
    server.start()
    clients = [Client(port, n) for n in names]
    for c in clients:
        c.create()
        c.close()
    failures = []
    for rnd in range(1, args.rounds + 1):
        if rnd > 1:
            server.start()
        lost = []
        clients = [Client(port, n) for n in names]
        for c in clients:
            c.login()
            # Every save acknowledged before the last kill is on file.
            c.command("alias", "Currently defined aliases are:")
            c.expect("> ")
            text = c.seen
            m = re.search(r"ctr\s*:\s*say (\d+)", text)
            have = int(m.group(1)) if m else 0
            if have < confirmed[c.name] or have > sent[c.name]:
                lost.append("%s has %d, saved %d, sent %d"
                            % (c.name, have, confirmed[c.name], sent[c.name]))
            confirmed[c.name] = have
        stop = threading.Event()
        lock = threading.Lock()

        def burst(c, writer):
            try:
                if writer:
                    c.command("north", "> ")
                    c.command("up", "> ")
                while not stop.is_set():
                    with lock:
                        sent[c.name] += 1
                        n = sent[c.name]
                    c.command("alias ctr say %d" % n, "Alias defined.")
                    c.command("save", "Saving ")
                    with lock:
                        confirmed[c.name] = max(confirmed[c.name], n)
                    if writer and n % 3 == 0:
                        c.command("write board burst %d" % n, "Terminate with a @.", "> ")
                        c.send("a line of round %d" % rnd)
                        c.send("@")
                    c.command("alias ctr%d look" % (n % 3), "Alias defined.")
            except (OSError, TimeoutError, ConnectionError, AssertionError):
                pass  # the kill cuts every connection

        threads = [threading.Thread(target=burst, args=(c, i % 4 == 0), daemon=True)
                   for i, c in enumerate(clients)]
        for t in threads:
            t.start()
        time.sleep(rng.uniform(1.0, args.burst))
        server.kill()
        stop.set()
        for t in threads:
            t.join(5)
        for c in clients:
            c.close()
        # The next boot must clean what the kill left half-done.
        server.start()
        faults = check_data(lib)
        reports = sanitizer_reports(log_path)
        server.kill()
        line = "round %d: %d saves confirmed in all, %d lost, faults %s" % (
            rnd, sum(confirmed.values()), len(lost), faults or "none")
        print(line, flush=True)
        failures += lost + faults + reports
    server.start()
    for c in [Client(port, n) for n in names]:
        c.login()
        c.close()
    rc = server.stop()
    failures += sanitizer_reports(log_path) + check_data(lib)
    if failures:
        print("CRASHTEST FAILED:\n  " + "\n  ".join(failures))
        print("data kept in " + work)
        return 1
    print("crashtest: %d kill rounds, %d players, no save lost, every file whole (exit %d)"
          % (args.rounds, len(names), rc))
    shutil.rmtree(work, ignore_errors=True)
    return 0


# ---------------------------------------------------------------------------
# Soak

MOBS = ["guard", "janitor", "cat", "dummy", "postmaster"]
SAYINGS = ["say hello there", "gossip anyone about?", "shout hey", "smile", "laugh",
           "emote waves.", "who", "score", "look", "exits", "inventory", "equipment", "time"]


def soak_client(c, rng, stop, stats, kind):
    try:
        c.login() if c.exists else c.create()
        c.exists = True
        while not stop.is_set():
            r = rng.random()
            if kind == "noise":
                if r < 0.5:
                    c.send_raw(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200))))
                else:
                    c.send("x" * rng.randrange(300, 5000))
                c.send("look")
            elif r < 0.35:
                c.send(rng.choice(["north", "south", "east", "west", "up", "down"]))
            elif r < 0.6:
                c.send(rng.choice(SAYINGS))
            elif r < 0.7:
                c.send("kill " + rng.choice(MOBS))
            elif r < 0.75:
                c.send(rng.choice(["list", "buy bread", "sell bread", "value bread"]))
            elif r < 0.8:
                c.send("write board soak note")
                c.send("soak text")
                c.send("@")
            elif r < 0.84:
                c.send("mail " + rng.choice(stats["names"]))
                c.send("soak mail")
                c.send("@")
                c.send("receive")
            elif r < 0.88:
                c.send(rng.choice(["save", "alias s%d look" % rng.randrange(5), "flee"]))
            elif r < 0.9:
                # Leave (rent where a receptionist stands, quit elsewhere) and come back.
                c.send("rent")
                c.send("quit")
                time.sleep(0.5)
                c.close()
                c.login()
                stats["returns"] += 1
            else:
                c.send("recall")
            stats["lines"] += 1
            c.drain()
            time.sleep(rng.uniform(0.5, 1.5))
    except (OSError, TimeoutError, ConnectionError) as e:
        if not stop.is_set():
            stats["errors"].append(str(e)[:200])
            # Dead in a fight or thrown out: come back as a player would.
            time.sleep(1)
            if not stop.is_set():
                try:
                    c.close()
                    soak_client(c, rng, stop, stats, kind)
                except Exception as e2:  # noqa: BLE001
                    stats["errors"].append(str(e2)[:200])
    except AssertionError as e:
        stats["huh"].append(str(e)[:300])


def soak(args):
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="vrell-soak-")
    lib = lay_out(work)
    port = free_port()
    log_path = os.path.join(work, "server.log")
    server = Server(args.binary, lib, port, log_path)
    server.start()
    names = player_names(args.clients, "Soak")
    stats = {"lines": 0, "returns": 0, "errors": [], "huh": [], "names": names}
    clients = []
    for n in names:
        c = Client(port, n)
        c.exists = False
        clients.append(c)
    # Every prompt waits for a pulse: the players are made side by side.
    def make(c):
        try:
            c.create()
            c.exists = True
        except Exception as e:  # noqa: BLE001
            stats["errors"].append("create %s: %s" % (c.name, str(e)[:150]))
        if c.sock:
            c.close()
    makers = [threading.Thread(target=make, args=(c,)) for c in clients]
    # The server takes new connections once a pulse from a short queue: a few at a time.
    for t in makers:
        t.start()
        time.sleep(0.1)
    for t in makers:
        t.join()
    # The longest stretch the server ran without sleeping, sampled every 10 ms: a pass
    # longer than that shows as one unbroken stretch of CPU.
    busy = {"longest": 0.0, "over": 0}
    def sample():
        tick = os.sysconf("SC_CLK_TCK")
        path = "/proc/%d/stat" % server.proc.pid
        run = 0.0
        prev_cpu, prev_t = None, None
        while not stop.is_set():
            try:
                with open(path) as f:
                    parts = f.read().rsplit(")", 1)[1].split()
            except OSError:
                return
            cpu = (int(parts[11]) + int(parts[12])) / tick
            t = time.monotonic()
            if prev_cpu is not None:
                if cpu - prev_cpu >= 0.9 * (t - prev_t):
                    run += t - prev_t
                    busy["longest"] = max(busy["longest"], run)
                else:
                    if run > 0.25:
                        busy["over"] += 1
                    run = 0.0
            prev_cpu, prev_t = cpu, t
            time.sleep(0.01)
    stop = threading.Event()
    threading.Thread(target=sample, daemon=True).start()
    threads = []
    for i, c in enumerate(clients):
        kind = "noise" if i % 32 == 0 else "player"
        t = threading.Thread(target=soak_client,
                             args=(c, random.Random(rng.random()), stop, stats, kind),
                             daemon=True)
        threads.append(t)
        t.start()
        time.sleep(0.1)
    start = time.time()
    rss = {}
    cpu_prev, t_prev = server.cpu_seconds(), time.time()
    loads = []
    minute = 0
    while time.time() - start < args.minutes * 60:
        time.sleep(5)
        if server.proc.poll() is not None:
            break
        now = time.time()
        cpu = server.cpu_seconds()
        loads.append((cpu - cpu_prev) / (now - t_prev))
        cpu_prev, t_prev = cpu, now
        m = int((now - start) // 60)
        if m > minute:
            minute = m
            rss[m] = server.rss_kb()
            print("minute %d: rss %d kB, cpu %.0f%%, %d lines sent, %d returns"
                  % (m, rss[m], 100 * loads[-1], stats["lines"], stats["returns"]), flush=True)
    alive = server.proc.poll() is None
    stop.set()
    for t in threads:
        t.join(10)
    for c in clients:
        c.close()
    rc = server.stop() if alive else server.proc.returncode
    faults = check_data(lib)
    reports = sanitizer_reports(log_path)
    # Every character loads again.
    server = Server(args.binary, lib, port, log_path)
    server.start()
    unloadable = []
    for n in names:
        c = Client(port, n)
        try:
            c.login()
        except Exception as e:  # noqa: BLE001
            unloadable.append("%s: %s" % (n, str(e)[:120]))
        c.close()
    rc2 = server.stop()
    reports += sanitizer_reports(log_path)
    first = rss.get(2) or rss.get(min(rss) if rss else 0, 0)
    last = rss[max(rss)] if rss else 0
    growth = (last - first) / first * 100 if first else 0.0
    print("soak: %d clients, %.1f minutes, %d lines sent, %d leave-and-return"
          % (args.clients, (time.time() - start) / 60, stats["lines"], stats["returns"]))
    print("soak: rss minute 2 %d kB, last minute %d kB (%+.1f %%); mean cpu %.0f%%, "
          "longest unbroken CPU stretch %.0f ms, stretches over 250 ms %d"
          % (first, last, growth, 100 * sum(loads) / max(1, len(loads)),
             1000 * busy["longest"], busy["over"]))
    print("soak: server exit %s / %s; client errors %d; sanitizer reports %d; damaged files %s; "
          "characters that did not load %d"
          % (rc, rc2, len(stats["errors"]), len(reports), faults or "none", len(unloadable)))
    for e in stats["errors"][:10] + stats["huh"][:10] + reports[:10] + unloadable[:10]:
        print("  " + e)
    ok = (alive and not reports and not faults and not unloadable and not stats["huh"]
          and abs(growth) <= 10 and busy["longest"] <= 0.25)
    print("soak " + ("PASSED" if ok else "FAILED") + "; data in " + work)
    return 0 if ok else 1


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="what", required=True)
    c = sub.add_parser("crash")
    c.add_argument("binary")
    c.add_argument("--rounds", type=int, default=20)
    c.add_argument("--players", type=int, default=12)
    c.add_argument("--burst", type=float, default=6.0, help="longest burst before a kill, s")
    c.add_argument("--seed", type=int, default=1)
    s = sub.add_parser("soak")
    s.add_argument("binary")
    s.add_argument("--clients", type=int, default=256)
    s.add_argument("--minutes", type=float, default=10)
    s.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    a.binary = os.path.abspath(a.binary)
    return crash(a) if a.what == "crash" else soak(a)


if __name__ == "__main__":
    sys.exit(main())
