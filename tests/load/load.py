#!/usr/bin/env python3
"""Drives the real server over loopback: the crash-safety test and the soak.

  load.py crash BINARY [--rounds N] [--players N]
      Saves in bursts (alias changes acknowledged by a save, rent, board notes, letters,
      clan members taken in and sent away, locker deposits and withdrawals, autosaves) and
      kills the server with SIGKILL at a random moment; after every kill the next boot must
      find every file whole (nothing set aside as corrupt, no stale temporary left) and
      every player must log in holding at least the last save acknowledged before the kill,
      the clan roster must agree with the members' files, and each object a mortal hands
      to a clan member, who moves it to and from the locker, must be in exactly one of
      the locker and the two players.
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
    def __init__(self, binary, lib, port, log_path, asan="detect_leaks=1:abort_on_error=1"):
        self.binary, self.lib, self.port, self.log_path = binary, lib, port, log_path
        self.asan = asan
        self.proc = None

    def start(self):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", self.asan)
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        self.log = open(self.log_path, "ab")
        offset = self.log.tell()
        self.proc = subprocess.Popen([self.binary, "-d", self.lib, str(self.port)],
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     cwd=os.path.dirname(self.lib), env=env)
        deadline = time.time() + 60
        while time.time() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("server ended at boot, see " + self.log_path)
            # The socket listens before the boot has read (and cleaned) the data directory.
            with open(self.log_path, "rb") as f:
                f.seek(offset)
                if b"Entering game loop." in f.read():
                    return
            time.sleep(0.2)
        raise RuntimeError("server never finished its boot, see " + self.log_path)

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

def crash_roles(names):
    """What each player of the kill test does besides its alias saves."""
    roles = {}
    for i, n in enumerate(names):
        roles[n] = ("warden" if i == 0 else "leader" if i == 1 else
                    ("writer", "renter", "joiner", "mailer")[i % 4])
    return roles


def crash_setup(args, server, lib, names, roles):
    """Players made, then (server down) given levels and credits: an immortal to found the
    clan, its founder, and players who can pay to join it again and again."""
    for c in [Client(server.port, n) for n in names]:
        c.create()
        c.close()
    server.stop()
    for n in names:
        level, credits = {"warden": (34, 0), "leader": (30, 25000000)}.get(roles[n],
                                                                         (5, 2000000000))
        subprocess.run([args.setplayer, lib, n, str(level), str(credits)], check=True)
    server.start()
    warden, leader = Client(server.port, names[0]), Client(server.port, names[1])
    warden.login()
    leader.login()
    warden.command("addclan %s wolves" % names[1], "is now leader of clan wolves")
    warden.close()
    leader.close()


# The keeper: a member who stays in the clan and moves these objects between its inventory
# and the clan locker; the supplier, a mortal outside the clan, hands them to the keeper
# and takes some back without saving, so its file may still list what the keeper stores.
# After every kill each object must be in exactly one of the locker and the two players.
KEEPER_OBJECTS = [(1003, "sword", "a short sword"), (1004, "leather", "a leather bag"),
                  (1021, "canvas", "a canvas bag"), (1025, "dagger", "an iron dagger"),
                  (1026, "helmet", "an iron helmet")]


def crash_keeper_roles(names, roles):
    """The last joiner becomes the keeper, the last mailer its supplier."""
    joiners = [n for n in names if roles[n] == "joiner"]
    mailers = [n for n in names if roles[n] == "mailer"]
    if len(joiners) < 2 or len(mailers) < 2:
        return {}
    return {joiners[-1]: "keeper", mailers[-1]: "supplier"}


def crash_keeper_setup(server, names, roles):
    keeper = next((n for n in names if roles[n] == "keeper"), None)
    if not keeper:
        return
    supplier = next(n for n in names if roles[n] == "supplier")
    warden, leader, k, s = (Client(server.port, n) for n in (names[0], names[1], keeper,
                                                             supplier))
    for c in (warden, leader, k, s):
        c.login()
    k.command("accept %s" % names[1], "You ask to join")
    leader.command("accept %s" % keeper, "You have initiated")
    warden.command("goto %s" % supplier, "> ")
    for vnum, word, _ in KEEPER_OBJECTS:
        warden.command("load obj %d" % vnum, "You create")
        warden.command("give %s %s" % (word, supplier), "You give")
    s.command("save", "Saving ")
    for c in (warden, leader, k, s):
        c.close()


def crash_keeper_check(clients, roles, rnd):
    """Each of the keeper's objects lies in exactly one place; the keeper and the supplier
    are left at the locker for the burst."""
    k = next((c for c in clients if roles[c.name] == "keeper"), None)
    if not k:
        return []
    s = next(c for c in clients if roles[c.name] == "supplier")
    for c in (k, s):
        c.command("up", "The Town Hall")
        c.command("east", "The Clan Hall")
    k.command("browse", "Your locker contains:")
    k.expect("> ")
    stored = k.seen
    held = {}
    for c in (k, s):
        c.command("inventory", "You are carrying:")
        c.expect("> ")
        held[c] = c.seen
    # The burst starts from what each is seen to hold.
    for c in (k, s):
        c.holds = {word for _, word, short in KEEPER_OBJECTS if short in held[c]}
    faults = []
    for _, _, short in KEEPER_OBJECTS:
        n = stored.count(short) + held[k].count(short) + held[s].count(short)
        if n != 1:
            faults.append("round %d: %s is in %d places (locker %d, keeper %d, supplier %d)"
                          % (rnd, short, n, stored.count(short), held[k].count(short),
                             held[s].count(short)))
    return faults


def crash_locker(keeper, supplier, stop, counts):
    """The supplier hands the keeper one object, which goes into the locker at once; every
    other turn (or when the supplier has none) the keeper hands one back, one it holds or
    else one it takes out of the locker. The supplier never saves: its file changes only
    with the keeper's writes, which must take it along while it still lists what the
    keeper got."""
    give = ("You give", "You don't seem to have", "hands full", "can't carry")
    words = [w for _, w, _ in KEEPER_OBJECTS]
    # What each holds, as seen before the burst; the answers correct it.
    supplier_has = set(getattr(supplier, "holds", words))
    keeper_has = set(getattr(keeper, "holds", ()))
    n = 0
    try:
        while not stop.is_set():
            order = words[n % len(words):] + words[:n % len(words)]
            given = next((w for w in order if w in supplier_has), None)
            if given:
                supplier_has.discard(given)
                if supplier.command("give %s %s" % (given, keeper.name), *give) == "You give":
                    counts["give"] += 1
                    keeper_has.add(given)
                    if keeper.command("deposit %s" % given, "You put", "The locker is full",
                                      "You don't have that!", "cannot be saved") == "You put":
                        counts["locker"] = counts.get("locker", 0) + 1
                        keeper_has.discard(given)
            if n % 2 or not given:
                back = next((w for w in reversed(order) if w in keeper_has), None)
                if back is None:
                    for word in reversed(order):
                        if keeper.command("withdraw %s" % word, "You get", "not in your locker",
                                          "cannot be saved") == "You get":
                            counts["locker"] = counts.get("locker", 0) + 1
                            back = word
                            break
                if back:
                    keeper_has.discard(back)
                    if keeper.command("give %s %s" % (back, supplier.name), *give) == "You give":
                        counts["give"] += 1
                        supplier_has.add(back)
            n += 1
    except (OSError, TimeoutError, ConnectionError, AssertionError):
        pass  # the kill cuts every connection


def crash_clan_check(c, names, leader, rnd):
    """clan.dat against the members' files: once every player is back in the game, the
    roster (clan.dat) and the clan marks the who list shows (the player files) agree."""
    c.command("roster wolves", "members:")
    c.expect("\n\n")
    roster = set(re.findall(r"Crash[a-z]+", c.seen))
    c.command("who", "characters displayed.")
    marked = set()
    for line in c.seen.splitlines():
        m = re.search(r"\b(Crash[a-z]+)\b", line)
        if m and "{" in line and "<Wolves>" in line:
            marked.add(m.group(1))
    marked.discard(leader)
    roster.discard(leader)
    if roster != marked:
        return ["round %d: clan.dat lists %s, the player files %s"
                % (rnd, sorted(roster), sorted(marked))]
    return []


def crash_burst(c, role, names, roles, stop, lock, sent, confirmed, counts, rnd):
    leader = next(n for n in names if roles[n] == "leader")
    joiners = [n for n in names if roles[n] == "joiner"]
    try:
        # Levels 5 to 30 enter at the town square: the board is up the stair, the
        # postmaster north of it.
        if role in ("writer", "mailer"):
            c.command("up", "> ")
        if role == "mailer":
            c.command("north", "> ")
        while not stop.is_set():
            with lock:
                sent[c.name] += 1
                n = sent[c.name]
            c.command("alias ctr say %d" % n, "Alias defined.")
            c.command("save", "Saving ")
            with lock:
                confirmed[c.name] = max(confirmed[c.name], n)
            if role == "writer" and n % 3 == 0:
                c.command("write board burst %d" % n, "Terminate with a @.", "> ")
                c.send("a line of round %d" % rnd)
                c.send("@")
                counts["board"] += 1
            elif role == "mailer":
                if c.command("mail %s" % names[(names.index(c.name) + 1) % len(names)],
                             "Write your message and type @ when done.",
                             "That mailbox is full.") != "That mailbox is full.":
                    c.send("a letter of round %d" % rnd)
                    c.send("@")
                    counts["mail"] += 1
                if n % 4 == 0:
                    c.command("receive", "hands you a piece of mail", "no mail waiting")
            elif role == "renter" and n % 2 == 0:
                if c.command("rent", "Make your choice: ", "You can only rent") != \
                        "You can only rent":
                    counts["rent"] += 1
                    c.command("1", "> ")
            elif role == "joiner":
                c.command("accept %s" % leader, "You ask to join", "You aren't a clanleader!")
            elif role == "leader":
                for j in joiners:
                    if c.command("accept %s" % j, "You have initiated", "has not asked",
                                 "already a clan member", "No one here by that name") == \
                            "You have initiated":
                        counts["clan"] += 1
                    if c.command("relinquish %s" % j, "You have kicked them out",
                                 "not a member of your clan", "No one here by that name") == \
                            "You have kicked them out":
                        counts["clan"] += 1
            c.command("alias ctr%d look" % (n % 3), "Alias defined.")
    except (OSError, TimeoutError, ConnectionError, AssertionError):
        pass  # the kill cuts every connection


TRADE_BAG = 1004     # the sample's leather bag
TRADE_MOB = 1000     # the sample's cityguard, who stays where it is loaded


def trade_names():
    """Two players who pass one bag between them and an immortal who supplies it."""
    return player_names(3, "Trade")


def objects_in_file(lib, name, vnum):
    """How many records of an object the player's file holds, read by the field tables."""
    path = None
    for dirpath, _, files in os.walk(os.path.join(lib, "plrobjs")):
        if name.lower() in files:
            path = os.path.join(dirpath, name.lower())
    if path is None:
        return 0
    with open(path, "rb") as f:
        data = f.read()
    i32 = lambda p: int.from_bytes(data[p:p + 4], "little", signed=True)
    p = i32(12)
    if i32(p) != 9012:
        raise AssertionError("%s: no object section" % name)
    p += 6
    found = 0
    while p + 4 <= len(data):
        tag = i32(p)
        p += 4
        if tag == 9013:
            return found
        if tag == 9001:
            found += i32(p) == vnum
            p += 4
        elif tag in (9011, 9003, 9004, 9005, 9006):
            p += 4
        elif tag in (9002, 9007, 9014):
            p += 4 + i32(p)
        elif tag in (9008, 9009, 9010):
            p += 2
        else:
            break
    raise AssertionError("%s: object section cut short" % name)


def trade_setup(args, server, lib):
    for c in [Client(server.port, n) for n in trade_names()]:
        c.create()
        c.close()
    server.stop()
    for n, level in zip(trade_names(), (5, 5, 34)):
        subprocess.run([args.setplayer, lib, n, str(level), "2000000"], check=True)
    server.start()


def trade_supply(clients):
    """Before the burst: the immortal joins the traders and hands out a bag when neither
    holds one. Returns the holder."""
    a, b, god = clients
    god.command("goto %s" % a.name, "> ")
    for c in (a, b):
        c.command("inventory", "You are carrying:")
        if c.expect("a leather bag", "> ") == "a leather bag":
            return c
    god.command("load obj %d" % TRADE_BAG, "You create")
    god.command("give bag %s" % a.name, "You give")
    a.command("save", "Saving ")
    god.command("save", "Saving ")
    return a


def crash_trade(clients, holder, stop, counts):
    """Gives, a drop picked up by the other, and a mobile's corpse looted: each taker saves
    at once, so a kill may come while the giver's file still lists the bag."""
    a, b, god = clients
    try:
        while not stop.is_set():
            if holder is None:
                holder = trade_supply(clients)
            other = b if holder is a else a
            # Given.
            if holder.command("give bag %s" % other.name, "You give", "You don't seem") != \
                    "You give":
                holder = None
                continue
            other.command("save", "Saving ")
            counts["give"] += 1
            holder, other = other, holder
            # Dropped and taken by the other.
            holder.command("drop bag", "You drop")
            if other.command("get bag", "You get", "You don't see") == "You get":
                other.command("save", "Saving ")
                counts["give"] += 1
                holder, other = other, holder
            else:
                holder = None
                continue
            # Given to a mobile, which dies; the other loots the corpse.
            god.command("load mob %d" % TRADE_MOB, "You create")
            holder.command("give bag cityguard", "You give")
            god.command("kill cityguard", "You chop")
            if other.command("get bag corpse", "You get", "You don't see",
                             "There doesn't seem") == "You get":
                other.command("save", "Saving ")
                counts["loot"] += 1
                holder = other
            else:
                holder = None
            god.command("purge", "The world seems a little cleaner.")
    except (OSError, TimeoutError, ConnectionError, AssertionError):
        pass  # the kill cuts every connection


def crash(args):
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="vrell-crash-")
    lib = lay_out(work)
    port = free_port()
    log_path = os.path.join(work, "server.log")
    names = player_names(args.players, "Crash")
    roles = crash_roles(names)
    roles.update(crash_keeper_roles(names, roles))
    confirmed = {n: 0 for n in names}   # last counter a save acknowledged
    sent = {n: 0 for n in names}        # last counter sent at all
    server = Server(args.binary, lib, port, log_path)
    server.start()
    crash_setup(args, server, lib, names, roles)
    crash_keeper_setup(server, names, roles)
    trade_setup(args, server, lib)
    leader = names[1]
    counts = {"rent": 0, "board": 0, "mail": 0, "clan": 0, "give": 0, "loot": 0}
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
        # The clan, once founded, outlives every kill.
        if clients[0].command("roster wolves", "LEADER: " + leader, "No clan by that name") != \
                "LEADER: " + leader:
            lost.append("round %d: the clan wolves is gone" % rnd)
        lost += crash_clan_check(clients[0], names, leader, rnd)
        lost += crash_keeper_check(clients, roles, rnd)
        traders = [Client(port, n) for n in trade_names()]
        for c in traders:
            c.login()
        holder = trade_supply(traders)
        stop = threading.Event()
        lock = threading.Lock()
        # The keeper and its supplier take turns in one thread; the others save in bursts.
        pair = [c for c in clients if roles[c.name] in ("keeper", "supplier")]
        threads = [threading.Thread(target=crash_burst,
                                    args=(c, roles[c.name], names, roles, stop, lock, sent,
                                          confirmed, counts, rnd), daemon=True)
                   for c in clients if c not in pair]
        if pair:
            keeper, supplier = sorted(pair, key=lambda c: roles[c.name] != "keeper")
            threads.append(threading.Thread(target=crash_locker,
                                            args=(keeper, supplier, stop, counts), daemon=True))
        threads.append(threading.Thread(target=crash_trade, args=(traders, holder, stop, counts),
                                        daemon=True))
        for t in threads:
            t.start()
        time.sleep(rng.uniform(1.0, args.burst))
        server.kill()
        stop.set()
        for t in threads:
            t.join(5)
        for c in clients + traders:
            c.close()
        # One bag at most: a hand-over never leaves it in two files.
        bags = sum(objects_in_file(lib, n, TRADE_BAG) for n in trade_names())
        if bags > 1:
            lost.append("round %d: the traded bag is in %d files" % (rnd, bags))
        # The next boot must clean what the kill left half-done.
        server.start()
        faults = check_data(lib)
        reports = sanitizer_reports(log_path)
        server.kill()
        line = ("round %d: %d saves confirmed in all (with %d rents, %d board notes, %d "
                "letters, %d clan changes so far), %d lost, faults %s") % (
            rnd, sum(confirmed.values()), counts["rent"], counts["board"], counts["mail"],
            counts["clan"], len(lost), faults or "none")
        line += "; %d locker moves, %d hand-overs, %d loots so far" % (
            counts.get("locker", 0), counts["give"], counts["loot"])
        print(line, flush=True)
        failures += lost + faults + reports
    server.start()
    clients = [Client(port, n) for n in names]
    for c in clients:
        c.login()
    # The last kill's objects are counted too.
    failures += crash_keeper_check(clients, roles, args.rounds + 1)
    for c in clients:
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
                # As a person would: the server sees the old connection go (within a pass)
                # before the new one arrives, so 256 players never make 257 connections.
                time.sleep(1)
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
            c.close()
            time.sleep(1)
            if not stop.is_set():
                try:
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
    # A quarantine of freed memory smaller than the default 256 MB fills within the first
    # minute, so that the resident size from minute 2 on shows the server's own growth.
    asan = "detect_leaks=1:abort_on_error=1:quarantine_size_mb=64"
    server = Server(args.binary, lib, port, log_path, asan)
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
    # The server takes one new connection a pass (four a second) from a queue of 15: faster
    # arrivals overflow it and wait on the kernel's retries.
    for t in makers:
        t.start()
        time.sleep(0.3)
    for t in makers:
        t.join()
    # The longest pass: the server's time on a CPU (schedstat, in ns) between two samples
    # that find it asleep, sampled every 2 ms. Passes closer together than a sample merge,
    # so the figure is an upper bound.
    busy = {"longest": 0.0, "over": 0}
    def sample():
        sched = "/proc/%d/schedstat" % server.proc.pid
        stat = "/proc/%d/stat" % server.proc.pid
        run, prev = 0, None
        while not stop.is_set():
            try:
                with open(sched) as f:
                    on_cpu = int(f.read().split()[0])
                with open(stat) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                return
            if prev is not None:
                step = on_cpu - prev
                run += step
                if step == 0 and state == "S":
                    busy["longest"] = max(busy["longest"], run / 1e9)
                    if run > 250e6:
                        busy["over"] += 1
                    run = 0
            prev = on_cpu
            time.sleep(0.002)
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
        time.sleep(0.3)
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
    server = Server(args.binary, lib, port, log_path, asan)
    server.start()
    unloadable = []
    def reload(n):
        # A login waits a pulse at every prompt; a refused connection is tried again.
        for attempt in range(3):
            c = Client(port, n)
            try:
                c.login()
                c.close()
                return
            except (OSError, TimeoutError, ConnectionError) as e:
                c.close()
                err = e
            except AssertionError as e:
                c.close()
                unloadable.append("%s: %s" % (n, str(e)[:120]))
                return
            time.sleep(2)
        unloadable.append("%s: %s" % (n, str(err)[:120]))
    for at in range(0, len(names), 16):
        batch = [threading.Thread(target=reload, args=(n,)) for n in names[at:at + 16]]
        for t in batch:
            t.start()
        for t in batch:
            t.join()
    rc2 = server.stop()
    reports += sanitizer_reports(log_path)
    first = rss.get(2) or rss.get(min(rss) if rss else 0, 0)
    last = rss[max(rss)] if rss else 0
    growth = (last - first) / first * 100 if first else 0.0
    print("soak: %d clients, %.1f minutes, %d lines sent, %d leave-and-return"
          % (args.clients, (time.time() - start) / 60, stats["lines"], stats["returns"]))
    print("soak: rss minute 2 %d kB, last minute %d kB (%+.1f %%); mean cpu %.0f%%, "
          "longest pass %.0f ms of CPU, passes over 250 ms %d"
          % (first, last, growth, 100 * sum(loads) / max(1, len(loads)),
             1000 * busy["longest"], busy["over"]))
    print("soak: server exit %s / %s; client errors %d; sanitizer reports %d; damaged files %s; "
          "characters that did not load %d"
          % (rc, rc2, len(stats["errors"]), len(reports), faults or "none", len(unloadable)))
    # Client errors by kind: what a client waited for when its wait timed out or its
    # connection closed, or how its connection ended; one example of each.
    kinds = {}
    for e in stats["errors"]:
        m = re.search(r"(waited for|closed while waiting for) \(?'([^']*)'", e)
        k = "%s %r" % (m.group(1), m.group(2)) if m else re.sub(r"Soak[a-z]+", "*", e)[:60]
        kinds.setdefault(k, []).append(e)
    for k, es in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        print("  %5d  %s  (e.g. %s)" % (len(es), k, es[0][:160]))
    for e in stats["huh"][:10] + reports[:10] + unloadable[:10]:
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
    c.add_argument("--setplayer", help="the set-up tool (default: beside the binary)")
    s = sub.add_parser("soak")
    s.add_argument("binary")
    s.add_argument("--clients", type=int, default=256)
    s.add_argument("--minutes", type=float, default=10)
    s.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    a.binary = os.path.abspath(a.binary)
    if a.what == "crash" and not a.setplayer:
        a.setplayer = os.path.join(os.path.dirname(a.binary), "setplayer")
    return crash(a) if a.what == "crash" else soak(a)


if __name__ == "__main__":
    sys.exit(main())
