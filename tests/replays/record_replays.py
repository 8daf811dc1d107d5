"""record_replays.py -- plays the real game in a virtual X server and records the test journals.

Usage: record_replays.py BUILD_DIR OUT_DIR [NAME...]   (all runs when no NAME is given)

Each run is the real binary started with --record, driven by real key events through xdotool,
exactly as a player would drive it; the scripted player of the end-to-end tests plays the runs to
the exit, and a run it loses on the way stays in the journal (the title, then a new run). A run
that fails (no window, the game ends early, a journal over 256 KB) is played again. Runs are
played in Japanese, the game's language when none is set, but those named in LANGUAGE_RUNS.
The runs named in SETTINGS_FILES start with that settings file in place; those in FIRST_STARTS
start with none, as the player's first start (the others with a settings file that sets nothing).
Beside each journal NAME.hj goes NAME.record: the clear record the run wrote (if any), and
NAME.end: how the run ended and that record's hash, as the journal's check prints them, which
the replay test compares.
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

# One run to the exit takes 50 to 100 KB; a lost run on the way adds to it, more of them on a busy
# machine, where the scripted player's keys come late.
MAX_JOURNAL_BYTES = 512 * 1024


class Run:
    def __init__(self, display, journal, language_args=(), settings=None, first_start=False):
        self.display = display
        self.journal = journal
        self.workdir = harness.make_workdir()
        if settings is not None:  # the player's settings file, in place before the game starts
            folder = os.path.join(self.workdir, "config", "haroka")
            os.makedirs(folder)
            with open(os.path.join(folder, "settings.ini"), "w") as f:
                f.write(settings)
        self.game = harness.Game(display, self.workdir, args=["--window", "--record", journal] + list(language_args),
                                 first_start=first_start)
        if self.game.find_window() is None:
            raise RuntimeError("the game window did not appear")
        time.sleep(1.0)
        self.title = self.shot("title")

    def shot(self, name):
        return self.game.screenshot(os.path.join(self.workdir, name + ".png"))

    def start_run(self):
        """Z on the title; the ready picture's 21 frames pass."""
        self.game.key("z")
        time.sleep(1.2)

    def wait_for_title(self, limit=120, during=None):
        """Waits until the title shows again (the run was lost), calling during() meanwhile."""
        start = time.time()
        while time.time() - start < limit:
            if during:
                during()
            else:
                time.sleep(0.5)
            if harness.top_differs(self.shot("now"), self.title) < 40:
                return
        raise RuntimeError("the run did not end")

    def finish(self, key="Escape"):
        self.game.key(key)
        status = self.game.wait(timeout=20)
        if status != 0:
            raise RuntimeError("the game ended with status %r" % status)


def ending(spend_shields, seconds):
    """A run to the exit keeping every shield (the best ending, then the credits) or spending
    them all (the bad ending's narration): Z after the escape, and Z again `seconds` later ends
    the game."""
    def play(run):
        harness.play_to_exit(run.game, spend_shields)
        time.sleep(0.6)
        run.game.key("z")
        time.sleep(seconds)
        run.finish("z")
    return play


class JournalTail:
    """Follows the journal as the game writes it, frame by frame (journal_format.h)."""

    def __init__(self, path):
        self.path = path
        self.pos = None

    def frames(self):
        """The frames written since the last call: for each, whether it gave sound commands."""
        with open(self.path, "rb") as f:
            data = f.read()
        if self.pos is None:
            if len(data) < 11:
                return []
            language = 2 if data[9] & 0x40 else 0  # the language's code after the seed
            self.pos = 11 + data[10] + 8 + language
            if data[9] & 0x80:  # then the player's settings, their length first
                if len(data) < self.pos + 2:
                    self.pos = None
                    return []
                self.pos += 2 + data[self.pos] + 256 * data[self.pos + 1]
        found = []
        pos = self.pos
        while pos < len(data):
            b = data[pos]
            if b <= 0x3f or 0x80 <= b <= 0x82 or b in (0xc2, 0xc3):
                size = 1
            elif b < 0x7f:
                size = 1 + b - 0x40
            elif b == 0x7f:
                size = 2 + (data[pos + 1] if pos + 1 < len(data) else 0)
            else:
                size = 9 if b == 0xc0 else 13
            if pos + size > len(data):
                break
            pos += size
            if b in (0xc0, 0xc1):
                found.append(b == 0xc1)
                self.pos = pos
        return found


def hit_points(run):
    """Up held and never an attack: contacts take the hit points. Three times, right after a frame
    with a sound (a contact: nothing else sounds while nothing is struck), the shield is raised,
    so that its speed lines meet the hit flash; back on the title, Esc."""
    run.start_run()
    tail = JournalTail(run.journal)
    tail.frames()
    run.game.key_down("Up")
    time.sleep(2.0)
    for _ in range(3):
        tail.frames()
        while not any(tail.frames()):
            time.sleep(0.005)
        run.game.key("x", hold=0.034, after=0.0)
        time.sleep(11.0)
    run.wait_for_title()
    run.game.key_up("Up")
    time.sleep(0.5)
    run.finish()


def hold_into_play(run, *keys):
    """Keys held on the title, through the ready picture and half a second into play."""
    for key in keys:
        run.game.key_down(key)
    run.start_run()
    time.sleep(0.5)
    for key in keys:
        run.game.key_up(key)


def attack_running_then_give_up(run, chains):
    """Up held with `chains` chains of attacks, then Tab; back on the title, Esc."""
    run.game.key_down("Up")
    for _ in range(chains):
        harness.attack_chain(run.display)
    run.game.key_up("Up")
    run.game.key("Tab")
    run.wait_for_title(limit=10)
    time.sleep(0.5)
    run.finish()


def give_up(run):
    """X and Tab held from the title into play, where only a new press counts; a few seconds of
    play with attacks, then Tab; back on the title, Esc."""
    hold_into_play(run, "x", "Tab")
    attack_running_then_give_up(run, 30)


def light_out(run):
    """Stopped, thirty-five attacks into the empty dark put the light out (8 rows); a run in the
    dark; the shield brings the light back; then Esc during play."""
    run.start_run()
    run.game.key("Down")
    harness.run(["xdotool"] + ["keydown", "z", "sleep", "0.034", "keyup", "z", "sleep", "0.033"] * 35,
                env=run.display.env, timeout=30)
    time.sleep(1.0)
    run.game.key_down("Up")
    for _ in range(20):
        harness.attack_chain(run.display)
    harness.attack_chain(run.display, "x")
    for _ in range(10):
        harness.attack_chain(run.display)
    run.game.key_up("Up")
    run.finish()


def edges(run):
    """The frame order's edges in one run: X and Tab held from the title into play (only a new
    press counts); Up held, then let go so that the speed runs down by itself; Up again, and the
    shield raised right after a contact, so that the hit flash runs under its speed lines; once
    the shield's music is over, X and Tab pressed in the same frame (the shield starts, then the
    run is given up); back on the title, Esc."""
    hold_into_play(run, "x", "Tab")
    run.game.key_down("Up")
    time.sleep(2.5)
    run.game.key_up("Up")
    time.sleep(2.5)  # the speed runs down a step every ten frames
    tail = JournalTail(run.journal)
    tail.frames()
    run.game.key_down("Up")
    while not any(tail.frames()):
        time.sleep(0.005)
    run.game.key("x", hold=0.034, after=0.0)
    time.sleep(11.0)  # the shield lasts as long as its music
    run.game.key_up("Up")
    # One keydown command with no delay between its keys lands both in one frame.
    harness.run(["xdotool", "keydown", "--delay", "0", "x", "Tab", "sleep", "0.1", "keyup", "--delay", "0", "x", "Tab"],
                env=run.display.env, timeout=10)
    run.wait_for_title(limit=10)
    time.sleep(0.5)
    run.finish()


def settings_calmer_flashes(run):
    """The settings screen (F1): attack bound to Space, calmer flashes on, back with Esc; a run
    started with Space, Up held and never an attack, so that contacts darken the corridor by half;
    a screenshot right after the first contact; then Esc during play."""
    keys = ["F1", "Down", "Down", "z", "space"] + ["Down"] * 11 + ["space", "Escape"]  # Space attacks now
    for key in keys:
        run.game.key(key, after=0.15)
    time.sleep(0.5)
    run.game.key("space")
    time.sleep(1.2)
    tail = JournalTail(run.journal)
    tail.frames()
    run.game.key_down("Up")
    # Screenshots all along: the darkest is a contact's flash, the corridor darkened by half.
    darkest = None
    deadline = time.time() + 8.0
    while time.time() < deadline:
        picture = run.shot("now")
        mean = picture.mean(0, 160, 480, 480)
        if darkest is None or mean < darkest:
            darkest = mean
            shutil.copyfile(os.path.join(run.workdir, "now.png"), os.path.join(run.workdir, "calmer-flash.png"))
    run.game.key_up("Up")
    run.finish()


def settings_from_file(run):
    """Started with the player's settings file in place (SETTINGS_FILES): a run started with
    Space, the attack's key there; Up held and never an attack for a few seconds, so that
    contacts darken the corridor by half; then attacks on Space, M half-way (the sound back at
    its volumes); then Esc during play, in the dark that the missed attacks left."""
    run.game.key("space")
    time.sleep(1.2)
    run.game.key_down("Up")
    time.sleep(4.0)
    space_attacks = ["keydown", "space", "sleep", "0.034", "keyup", "space", "sleep", "0.033"] * 5
    for i in range(20):
        if i == 10:
            run.game.key("m")
        harness.run(["xdotool"] + space_attacks, env=run.display.env, timeout=30, check=False)
    run.game.key_up("Up")
    run.finish()


def speed_70(run):
    """Played at 70 % game speed (SETTINGS_FILES): a frame every 24 ms, each as at full speed;
    Up held with attacks for a few seconds, then Tab; back on the title, Esc."""
    run.start_run()
    attack_running_then_give_up(run, 20)


def faster_toggle(run):
    """Going faster as a toggle (SETTINGS_FILES): a tap of Up keeps the game going faster, the
    next tap lets it run down, a tap of Down stops it, and a tap of Up while Down is held is no
    press; attacks all along; then Tab; back on the title, Esc."""
    run.start_run()
    taps = [("Up", 3.0), ("Up", 2.0), ("Up", 2.0), ("Down", 1.0), ("Up", 2.0)]
    for key, seconds in taps:
        run.game.key(key, hold=0.05, after=0.0)
        deadline = time.time() + seconds
        while time.time() < deadline:
            harness.attack_chain(run.display)
    run.game.key_down("Down")
    time.sleep(0.3)
    run.game.key("Up", hold=0.05, after=0.3)
    run.game.key_up("Down")
    time.sleep(1.0)
    run.game.key("Tab")
    run.wait_for_title(limit=10)
    time.sleep(0.5)
    run.finish()


def hints_space(run):
    """Started with attack on Space (SETTINGS_FILES): the title names Space under its PRESS Z KEY,
    the settings screen (F1) and the records screen (F2) name it in their help lines, each left
    with Esc; then a run started with Space, a few attacks on Space, and Esc during play."""
    time.sleep(1.0)
    for key in ["F1", "Down", "Down", "Escape", "F2", "Down", "Escape"]:
        run.game.key(key, after=0.6)
    run.game.key("space")
    time.sleep(1.2)
    for _ in range(3):
        run.game.key("space", after=0.3)
    run.finish()


def how_to_play(run):
    """The player's first start: the key list held up a second, left with Space; F3 on the title
    opens how to play, Right turns its pages to the keys and round to the first, Left back to the
    keys, X back to the title; F3 again, Esc back to the title, and Esc there quits."""
    run.game.key("space", after=1.0)
    run.game.key("F3", after=0.6)
    for _ in range(3):
        run.game.key("Right", after=0.5)
    run.game.key("Left", after=0.5)
    run.game.key("x", after=0.8)
    run.game.key("F3", after=0.6)
    run.game.key("Escape", after=0.8)
    run.finish()


def narration_pace(run):
    """Started with narration at the player's own pace (SETTINGS_FILES): the title's narration
    shown whole for a while, a run to the exit spending every shield, the escape held well past
    the place where its ticker would have ended it by itself, Z, the bad ending held, Z ends the
    game. Screenshots of the three narrations go to artifacts/."""
    os.makedirs("artifacts", exist_ok=True)
    time.sleep(2.0)
    run.shot("narration-pace-title")
    harness.play_to_exit(run.game, True)
    time.sleep(16.0)  # a ticker without shields ends the escape after 790 frames (13 s)
    run.shot("narration-pace-escape")
    run.game.key("z")
    time.sleep(4.0)
    run.shot("narration-pace-ending")
    for name in ("title", "escape", "ending"):
        shutil.copyfile(os.path.join(run.workdir, "narration-pace-%s.png" % name),
                        os.path.join("artifacts", "narration-pace-%s.png" % name))
    run.finish("z")


RUNS = {
    "best-ending": ending(spend_shields=False, seconds=1.0),
    "english-best-ending": ending(spend_shields=False, seconds=1.0),
    "german-best-ending": ending(spend_shields=False, seconds=1.0),
    "bad-ending": ending(spend_shields=True, seconds=1.5),
    "hit-points": hit_points,
    "give-up": give_up,
    "light-out": light_out,
    "edges": edges,
    "settings-calmer-flashes": settings_calmer_flashes,
    "settings-from-file": settings_from_file,
    "speed-70": speed_70,
    "faster-toggle": faster_toggle,
    "hints-space": hints_space,
    "how-to-play": how_to_play,
    "narration-pace": narration_pace,
}

# Runs recorded as the player's first start, with no settings file.
FIRST_STARTS = {"how-to-play"}

# The settings file in place before the game starts, for the runs named here; the journal keeps
# the settings it was recorded with, and a check must play by those, not the checker's own.
SETTINGS_FILES = {
    "settings-from-file": "key_attack = Space\nmusic_volume = 4\neffects_volume = 7\nmute = on\ncalmer_flashes = on\n",
    "speed-70": "game_speed = 70\n",
    "faster-toggle": "faster = toggle\n",
    "narration-pace": "narration_pace = on\n",
    "hints-space": "key_attack = Space\n",
}


# Runs played in another language than Japanese, chosen on the command line: English, and German
# for its accented letters.
LANGUAGE_RUNS = {"english-best-ending": "en", "german-best-ending": "de"}


def write_end(name, journal, out_dir, workdir):
    """NAME.end beside the journal: how its run ended and its clear record's hash, as its check
    prints them (check_replay.sh compares them); the notes of an earlier NAME.end stay."""
    check = harness.run([harness.game_binary(), "--check", journal], timeout=300, check=False, cwd=workdir)
    lines = [line for line in check.splitlines() if line.startswith("clear record: ")]
    ends = [line.split()[1] for line in check.splitlines() if line.startswith("run: ")]
    if not check.startswith("ok: ") or not ends:
        raise RuntimeError("the journal does not check: %s" % check.strip())
    path = os.path.join(out_dir, name + ".end")
    notes = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            notes = [line.rstrip("\n") for line in f if line.startswith("#")]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(notes + ends[-1:] + lines) + "\n")


def record(name, out_dir):
    journal = os.path.join(out_dir, name + ".hj")
    for attempt in range(3):
        display = harness.Display()
        run = None
        try:
            language = ["--lang", LANGUAGE_RUNS[name]] if name in LANGUAGE_RUNS else []
            run = Run(display, journal, language, SETTINGS_FILES.get(name), name in FIRST_STARTS)
            RUNS[name](run)
            size = os.path.getsize(journal)
            if size > MAX_JOURNAL_BYTES:
                raise RuntimeError("journal of %d bytes" % size)
            clear = os.path.join(run.workdir, harness.RECORD)
            kept = os.path.join(out_dir, name + ".record")
            flash = os.path.join(run.workdir, "calmer-flash.png")
            if os.path.exists(flash):
                os.makedirs("artifacts", exist_ok=True)
                shutil.copyfile(flash, os.path.join("artifacts", name + "-flash.png"))
            if os.path.exists(clear):
                shutil.copyfile(clear, kept)
            elif os.path.exists(kept):
                os.remove(kept)
            write_end(name, journal, out_dir, run.workdir)
            print("%s: %d bytes" % (name, size))
            return
        except RuntimeError as e:
            print("%s: attempt %d failed: %s" % (name, attempt + 1, e))
        finally:
            if run:
                run.game.kill()
                shutil.rmtree(run.workdir, ignore_errors=True)
            display.close()
    raise SystemExit("%s: not recorded" % name)


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    out_dir = os.path.abspath(sys.argv[2])
    os.chdir(sys.argv[1])  # the harness finds game/haroka from the build directory
    for name in sys.argv[3:] or RUNS:
        if name not in RUNS:
            raise SystemExit("unknown run %s; runs: %s" % (name, " ".join(RUNS)))
        record(name, out_dir)


if __name__ == "__main__":
    main()
