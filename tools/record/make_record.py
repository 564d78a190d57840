#!/usr/bin/env python3
"""Records protocol sessions of an engine with their exact replies.

Plays random, seeded sessions against the fixed-budget engine the way
managers and careless users drive it: every board size, every command,
BOARD blocks that extend, repeat and replace the game, take-backs, refusals,
odd numbers, long lines, binary garbage, games played to five in a row and
to a full board. A mirror of the position decides which moves are legal and
what each command must be answered; any reply it did not foresee stops the
recording (the engine or the mirror is wrong).

Each session is then run once more with its whole input written at once; the
replies must be the same bytes (the engine depends on its input alone).

    tools/record/make_record.py build/release/pbrain-quarn-fixed \
        tests/record/sessions.txt [--sessions 320] [--seed 1]

Record format: a header line "=== <number> <summary>" per session, then its
input lines "> text" (each sent with LF; ">| text" is sent without a line
end, at the end of input) and reply lines "< text" (each received with CR LF).
Bytes outside printable ASCII, and the backslash, are written as \\xNN.
"""

import argparse
import random
import subprocess
import sys

NO_BOARD = "ERROR No board yet: START must come first"
OUTSIDE = "ERROR The point is outside the board"
OCCUPIED = "ERROR The point is already occupied"
BAD_SIZE = "ERROR The board must be 5x5 .. 20x20"
NO_STONE = "ERROR There is no stone to take back"
FULL = "ERROR No empty point is left"
FAREWELL = "MESSAGE See you in hell!"
NUMBER_CAP = 1 << 40


def escape(data: bytes) -> str:
    out = []
    for b in data:
        if 0x20 <= b < 0x7F and b != 0x5C:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def parse_number(field: str):
    """The engine's number reading: (value for coordinates, whole-field flag)."""
    i = 0
    while i < len(field) and field[i] == " ":
        i += 1
    hexa = False
    negative = False
    if i < len(field):
        c = field[i]
        if c in "$xX":
            hexa = True
            i += 1
        elif c == "0" and i + 1 < len(field) and field[i + 1] in "xX":
            hexa = True
            i += 2
        elif c in "+-":
            negative = c == "-"
            i += 1
    digits = "0123456789ABCDEFabcdef" if hexa else "0123456789"
    value = 0
    count = 0
    while i < len(field) and field[i] in digits:
        if value < NUMBER_CAP:
            value = value * (16 if hexa else 10) + int(field[i], 16)
        count += 1
        i += 1
    whole = count > 0 and i == len(field)
    return (-value if negative and whole else value), whole


def cut_field(text: str):
    comma = text.find(",")
    if comma < 0:
        return "", text
    return text[:comma], text[comma + 1:]


class Unforeseen(Exception):
    pass


class Session:
    """One engine process, the mirror of its position, and the transcript."""

    def __init__(self, engine: str, rng: random.Random):
        self.proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0)
        self.rng = rng
        self.events = []  # ('>', bytes incl. line end) or ('<', bytes incl. CR LF)
        self.ready = False
        self.size = 0
        self.stones = []  # (x, y, colour) in the order placed; colour 1 = engine
        self.taken = {}
        self.pending_message = 0  # MESSAGE lines owed for invalid INFO values
        self.ended = False

    # -- raw input and output -------------------------------------------
    def write(self, line: bytes, end=b"\n"):
        self.events.append((">", line + end))
        self.proc.stdin.write(line + end)

    def read(self) -> str:
        data = b""
        while not data.endswith(b"\n"):
            c = self.proc.stdout.read(1)
            if not c:
                raise Unforeseen("engine closed its output; sent %r" % self.events[-1:])
            data += c
        self.events.append(("<", data))
        if not data.endswith(b"\r\n"):
            raise Unforeseen("bare line end: %r" % data)
        return data[:-2].decode("latin-1")

    def reply(self) -> str:
        """The reply to the last command, after the MESSAGE lines owed."""
        while self.pending_message:
            line = self.read()
            if not line.startswith("MESSAGE '"):
                raise Unforeseen("expected an INFO message, got %r" % line)
            self.pending_message -= 1
        return self.read()

    def expect(self, wanted: str):
        got = self.reply()
        if got != wanted:
            raise Unforeseen("sent %r, expected %r, got %r" % (self.events[-2][1], wanted, got))

    # -- the mirror ------------------------------------------------------
    def empty_points(self):
        return [(x, y) for y in range(self.size) for x in range(self.size)
                if (x, y) not in self.taken]

    def place(self, x, y, colour):
        self.stones.append((x, y, colour))
        self.taken[(x, y)] = colour

    def clear(self):
        self.stones = []
        self.taken = {}

    def full(self):
        return len(self.stones) >= self.size * self.size

    def five(self):
        """Colour with five or more in a row through the last stone, or 0."""
        if not self.stones:
            return 0
        x, y, c = self.stones[-1]
        for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
            n = 1
            for sign in (1, -1):
                k = 1
                while self.taken.get((x + sign * k * dx, y + sign * k * dy)) == c:
                    n += 1
                    k += 1
            if n >= 5:
                return c
        return 0

    def take_engine_move(self):
        """Reads a move reply and places it; returns False on a full board."""
        if self.full():
            self.expect(FULL)
            return False
        got = self.reply()
        try:
            x, y = (int(v) for v in got.split(","))
        except ValueError:
            raise Unforeseen("expected a move, got %r" % got)
        if not (0 <= x < self.size and 0 <= y < self.size) or (x, y) in self.taken:
            raise Unforeseen("illegal move %r" % got)
        self.place(x, y, 1)
        return True

    # -- commands ----------------------------------------------------------
    def fmt(self, word: str) -> str:
        """The command word in a random case now and then."""
        r = self.rng.random()
        if r < 0.1:
            return word.lower()
        if r < 0.15:
            return "".join(c.lower() if self.rng.random() < 0.5 else c for c in word)
        return word

    def send(self, text: str, crlf=None):
        if crlf is None:
            crlf = self.rng.random() < 0.1
        self.write(text.encode("latin-1"), b"\r\n" if crlf else b"\n")

    def point_text(self, x, y):
        r = self.rng.random()
        if r < 0.85:
            return "%d,%d" % (x, y)
        if r < 0.9:
            return "$%X,%d" % (x, y)
        if r < 0.95:
            return " %d, 0x%x" % (x, y)
        return "+%d,%d" % (x, y)

    def start(self, n=None):
        if n is None:
            n = self.rng.randint(5, 20)
        self.send(self.fmt("START") + " " + str(n))
        self.expect("OK")
        self.ready = True
        self.size = n
        self.clear()

    def bad_start(self):
        text = self.rng.choice(["4", "21", "0", "", "-15", "abc", "100000000000", "4294967301",
                                "65551", "$4"])
        self.send(self.fmt("START") + (" " + text if text else ""))
        self.expect(BAD_SIZE)

    def no_board_probe(self):
        kind = self.rng.choice(["TURN 1,1", "BEGIN", "PLAY 0,0", "TAKEBACK", "RESTART", "BOARD"])
        if kind == "BOARD":
            self.send(self.fmt("BOARD"))
            self.send("1,1,1")
            self.send(self.fmt("DONE"))
        else:
            self.send(self.fmt(kind.split()[0]) + kind[len(kind.split()[0]):])
        self.expect(NO_BOARD)

    def opponent_point(self):
        empty = self.empty_points()
        if not empty:
            return None
        if self.stones and self.rng.random() < 0.8:
            near = [(x, y) for (x, y) in empty
                    if any(abs(x - sx) <= 2 and abs(y - sy) <= 2 for sx, sy, _ in self.stones)]
            if near:
                return self.rng.choice(near)
        return self.rng.choice(empty)

    def turn(self):
        p = self.opponent_point()
        if p is None:
            return False
        self.send(self.fmt("TURN") + " " + self.point_text(*p))
        self.place(p[0], p[1], 2)
        return self.take_engine_move()

    def begin(self):
        self.send(self.fmt("BEGIN"))
        return self.take_engine_move()

    def play(self):
        p = self.opponent_point()
        if p is None:
            return
        text = self.point_text(*p)
        self.send(self.fmt("PLAY") + " " + text)
        self.expect(text.upper())
        self.place(p[0], p[1], 1)

    def takeback(self):
        arg = self.rng.choice(["", "", "", " 3,4", " junk"])
        self.send(self.fmt("TAKEBACK") + arg)
        if not self.stones:
            self.expect(NO_STONE)
            return
        self.expect("OK")
        x, y, _ = self.stones.pop()
        del self.taken[(x, y)]

    def restart(self):
        self.send(self.fmt("RESTART"))
        self.expect("OK")
        self.clear()

    def board_block(self, stones, extra_lines=()):
        self.send(self.fmt("BOARD"))
        for x, y, c in stones:
            self.send("%d,%d,%d" % (x, y, c))
        for line in extra_lines:
            self.send(line)
        self.send(self.fmt("DONE"))

    def board_extend(self):
        stones = list(self.stones)
        for _ in range(self.rng.choice([1, 1, 1, 2, 3])):
            p = self.opponent_point()
            if p is None:
                break
            self.place(p[0], p[1], 2 if self.rng.random() < 0.8 else 1)
            stones.append((p[0], p[1], self.taken[p]))
        self.board_block(stones)
        self.take_engine_move()

    def board_repeat(self):
        self.board_block(self.stones)
        self.take_engine_move()

    def board_replace(self):
        stones = list(self.stones)
        if stones and self.rng.random() < 0.4:
            self.rng.shuffle(stones)
        else:
            self.clear()
            stones = []
            count = self.rng.randint(0, max(0, min(30, self.size * self.size - 1)))
            colour = self.rng.choice([1, 2])
            for _ in range(count):
                p = self.opponent_point()
                self.place(p[0], p[1], colour)
                stones.append((p[0], p[1], colour))
                colour = 3 - colour
        self.clear()
        for x, y, c in stones:
            self.place(x, y, c)
        self.board_block(stones)
        self.take_engine_move()

    def board_bad(self):
        stones = list(self.stones)
        fault = self.rng.choice(["outside", "repeat", "colour", "garbage"])
        n = self.size
        if fault == "outside":
            bad = self.rng.choice(["%d,0,2" % n, "0,%d,1" % n, "-1,3,2", "4294967296,0,2"])
            reason = "is outside the board"
        elif fault == "repeat":
            if not self.stones:
                return self.turn_refused()
            x, y, c = self.rng.choice(self.stones)
            bad = "%d,%d,%d" % (x, y, 3 - c)
            reason = "repeats a point"
        else:
            p = self.rng.choice(self.empty_points() or [(0, 0)])
            if fault == "garbage":
                # A field missing is 0: these all end with a colour of 0, 3 or 7.
                bad = self.rng.choice(["junk", "7", "1,2,3,4", "%d,%d,,1" % p])
            else:
                bad = "%d,%d,%s" % (p[0], p[1], self.rng.choice(["3", "0", "", "x"]))
            reason = "has a colour other than 1 or 2"
        cut = self.rng.randint(0, len(stones))
        lines = ["%d,%d,%d" % s for s in stones[:cut]] + [bad] + \
                ["%d,%d,%d" % s for s in stones[cut:]]
        self.send(self.fmt("BOARD"))
        for line in lines:
            self.send(line)
        self.send(self.fmt("DONE"))
        got = self.reply()
        if not got.startswith("ERROR BOARD line ") or reason not in got:
            raise Unforeseen("bad BOARD line %r answered %r" % (bad, got))

    def turn_refused(self):
        n = self.size
        if self.stones and self.rng.random() < 0.5:
            x, y, _ = self.rng.choice(self.stones)
            self.send(self.fmt("TURN") + " %d,%d" % (x, y))
            self.expect(OCCUPIED)
        else:
            text = self.rng.choice(["%d,0" % n, "0,%d" % n, "-1,0", "0,65543", "65536,0",
                                    "4294967296,1", "99999999999999999999,2", "$FFFF,0"])
            word = self.rng.choice(["TURN", "PLAY"])
            self.send(self.fmt(word) + " " + text)
            self.expect(OUTSIDE)

    def info(self):
        key = self.rng.choice(["timeout_turn", "timeout_match", "time_left", "max_memory",
                               "game_type", "rule", "evaluate", "folder"])
        if self.rng.random() < 0.3 and key in ("timeout_turn", "timeout_match", "time_left",
                                               "max_memory"):
            value = self.rng.choice(["abc", "12x", "99999999999", "1.5", "", "-2147483649",
                                     "0x", "5 000"])
            self.send(self.fmt("INFO") + " " + key + " " + value)
            self.pending_message += 1
        else:
            values = ["0", "1000", "5000", "2147483647", "-1", "$FF", " 350000000", "0x7d0"]
            if key in ("game_type", "rule", "evaluate", "folder"):
                values += ["C:\\x", "1,2", "abc"]
            self.send(self.fmt("INFO") + " " + key + " " + self.rng.choice(values))

    def about(self):
        self.send(self.fmt("ABOUT"))
        self.about_reply()

    def about_reply(self):
        got = self.reply()
        if not got.startswith('name="quarn"'):
            raise Unforeseen("ABOUT answered %r" % got)

    def unknown(self):
        r = self.rng.random()
        if r < 0.25:
            text = self.rng.choice(["", "TURNX 1,1", " TURN 1,1", "DONE", "HELLO", "BEGINS",
                                    "START15", "ENDX", "INFOX A 1"])
            self.send(text)
        elif r < 0.5:
            # A long line: only its first 90 characters count.
            text = "UNKNOWN" + "x" * self.rng.randint(84, 300) + "TURN 1,1"
            self.send(text)
        elif r < 0.75:
            raw = bytes(self.rng.choice([0, 1, 0x1A, 0x7F, 0x80, 0xFF, 0x0D, 0x20, 0x41,
                                         self.rng.randint(0, 255)])
                        for _ in range(self.rng.randint(1, 120)))
            raw = raw.replace(b"\n", b"")
            if raw.upper().split(b" ")[0] in (b"BOARD", b"INFO", b"END"):
                raw = b"?" + raw
            self.write(b"Q" + raw)
        else:
            self.send("ABOUTX junk")
        self.expect("UNKNOWN")

    def finish(self):
        """END, end of input, or end of input inside a BOARD block."""
        r = self.rng.random()
        if r < 0.7:
            self.send(self.fmt("END"))
            self.expect(FAREWELL)
        elif r < 0.85 or not self.ready:
            pass  # the manager closes the pipe
        elif r < 0.93:
            self.send(self.fmt("BOARD"))
            self.send("0,0,1")
        else:
            self.write(b"ABOUT", b"")  # last line without its line end
            self.proc.stdin.close()
            self.about_reply()
        if not self.proc.stdin.closed:
            self.proc.stdin.close()
        while self.pending_message:
            if not self.read().startswith("MESSAGE '"):
                raise Unforeseen("expected an INFO message")
            self.pending_message -= 1
        rest = self.proc.stdout.read()
        if rest:
            raise Unforeseen("output after the end: %r" % rest)
        self.events.append(("=", b""))
        if self.proc.wait() != 0:
            raise Unforeseen("exit status %d" % self.proc.returncode)


def play_game(s: Session, style: str):
    """A game from the current (usually empty) position to a five or a full board."""
    if style == "full":
        until_five = False
    else:
        until_five = True
    if not s.stones and s.rng.random() < 0.5:
        s.begin()
    while True:
        if until_five and s.five():
            return
        if s.full():
            return
        r = s.rng.random()
        if r < 0.75:
            if not s.turn():
                return
        elif r < 0.82:
            s.board_extend()
        elif r < 0.85:
            s.takeback()
        elif r < 0.88:
            s.info()
        elif r < 0.9:
            s.turn_refused()
        elif r < 0.92:
            s.play()
        elif r < 0.94:
            s.board_repeat()
        else:
            if not s.turn():
                return


def full_board_ending(s: Session):
    """Fills the board to its last point or two and probes the refusals there."""
    if s.full():
        s.takeback()
    while len(s.stones) < s.size * s.size - 1:
        p = s.opponent_point()
        s.send(s.fmt("PLAY") + " %d,%d" % p)
        s.expect("%d,%d" % p)
        s.place(p[0], p[1], 1)
    last = s.empty_points()[0]
    r = s.rng.random()
    if r < 0.4:
        # The opponent's stone on the last point stays; only the move is refused.
        s.send(s.fmt("TURN") + " %d,%d" % last)
        s.place(last[0], last[1], 2)
        s.expect(FULL)
    elif r < 0.7:
        s.begin()  # the engine takes the last point
        s.begin()  # nothing left
    else:
        s.board_repeat()
    s.takeback()
    s.begin()


def run_session(number: int, engine: str, seed: int):
    rng = random.Random(seed * 1000003 + number)
    s = Session(engine, rng)
    size = 5 + number % 16
    parts = []
    try:
        if number % 7 == 0:
            for _ in range(rng.randint(1, 3)):
                s.no_board_probe()
            parts.append("before-start")
        if number % 5 == 0:
            s.bad_start()
            parts.append("bad-start")
        for _ in range(rng.randint(0, 2)):
            s.info()
        s.start(size)
        games = rng.randint(1, 3)
        for g in range(games):
            style = rng.choice(["five", "five", "five", "full"])
            if size > 10:
                style = "five"
            if size <= 7 and number % 3 == 0:
                style = "full"
            parts.append(style)
            if rng.random() < 0.2:
                s.board_replace()
                parts.append("board")
            play_game(s, style)
            for _ in range(rng.randint(0, 3)):
                action = rng.choice([s.takeback, s.takeback, s.board_replace, s.board_bad,
                                     s.turn_refused, s.about, s.unknown, s.info, s.play,
                                     s.board_repeat, s.bad_start])
                if action in (s.board_repeat,) and s.full():
                    continue
                if action == s.play and s.full():
                    continue
                if action == s.turn_refused and s.full() and rng.random() < 0.5:
                    continue
                action()
            if size <= 8 and number % 4 == 1 and g == 0:
                full_board_ending(s)
                parts.append("last-point")
            if g + 1 < games:
                if rng.random() < 0.5:
                    s.restart()
                else:
                    size = rng.randint(5, 20)
                    s.start(size)
        for _ in range(rng.randint(0, 2)):
            rng.choice([s.about, s.unknown, s.info])()
        s.finish()
    except Unforeseen as e:
        s.proc.kill()
        raise Unforeseen("session %d: %s" % (number, e))
    return "%dx%d %s" % (5 + number % 16, 5 + number % 16, " ".join(parts)), s.events


def replay_at_once(engine: str, events) -> bytes:
    data = b"".join(e[1] for e in events if e[0] == ">")
    return subprocess.run([engine], input=data, stdout=subprocess.PIPE, check=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("engine")
    parser.add_argument("record")
    parser.add_argument("--sessions", type=int, default=320)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    lines = [
        "# Frozen record of the fixed-budget engine's replies, made by",
        "# tools/record/make_record.py. Replayed by tests/record/replay_test.cpp.",
    ]
    for number in range(1, args.sessions + 1):
        summary, events = run_session(number, args.engine, args.seed)
        expected = b"".join(e[1] for e in events if e[0] == "<")
        if replay_at_once(args.engine, events) != expected:
            sys.exit("session %d: replies differ when the input comes at once" % number)
        lines.append("=== %04d %s" % (number, summary))
        for kind, data in events:
            if kind == ">":
                if data.endswith(b"\n"):
                    lines.append("> " + escape(data[:-1]))
                else:
                    lines.append(">| " + escape(data))
            elif kind == "<":
                lines.append("< " + escape(data[:-2]))
        if number % 20 == 0:
            print("%d sessions" % number, file=sys.stderr)
    with open(args.record, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
