#!/usr/bin/python3
"""Kills the real window program in the middle of writing its session and starts it again.

Runs inside an X server (session_kill_test.sh starts one). The program keeps its session in a
temporary XDG_STATE_HOME. Two projects with large texts are opened in turn (Ctrl+Shift+O), so
that each change makes the program write several megabytes; the test watches the program's open
files and kills it (SIGKILL) while the new session file is being written. Each time the session
file must be whole, holding the state before or after the change, never a mix or a cut; the
program started again offers it back, and after "Да" holds that state (saved as a project to
be seen).

Usage: session_kill_test.py BINARY
"""

import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

BINARY = os.path.realpath(sys.argv[1])
ROUNDS = 4
CAPTION = "Quillmark 1.0"
MAIN_SIZE = (591, 478)


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)
    print("ok:", message)


def wait_for(what, probe, timeout=60.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("timed out waiting for " + what)
        time.sleep(interval)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True,
                          timeout=30).stdout.split()


def windows(pid):
    """The visible windows of a process, each as (id, width, height)."""
    found = []
    for window in xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "."):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                  text=True, timeout=30).stdout
        size = [line.split()[1] for line in geometry.splitlines() if "Geometry:" in line]
        if size:
            width, height = (int(n) for n in size[0].split("x"))
            found.append((window, width, height))
    return found


def main_window(pid):
    def probe():
        for window, width, height in windows(pid):
            if (width, height) == MAIN_SIZE:
                return window
        return None
    return wait_for("the main window", probe)


def other_window(pid, main):
    def probe():
        for window, _, _ in windows(pid):
            if window != main:
                return window
        return None
    return probe


def press(window, *keys):
    """Gives a window the keyboard focus and presses keys there."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=30)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], capture_output=True, timeout=30)


class Program:
    def __init__(self, env, cwd):
        self.process = subprocess.Popen([BINARY], env=env, cwd=cwd)
        self.main = main_window(self.process.pid)

    def answer_restore_question(self):
        """Answers "Восстановить прошлую работу?" with its default button, Да."""
        question = wait_for("the restore question", other_window(self.process.pid, self.main))
        while other_window(self.process.pid, self.main)():
            press(question, "Return")
            time.sleep(0.3)

    def open_project(self, path):
        self.through_dialog("ctrl+shift+o", path)

    def save_project(self, path):
        self.through_dialog("ctrl+shift+s", path)

    def through_dialog(self, keys, path):
        """Presses keys that show a file dialog and chooses `path` there."""
        press(self.main, keys)
        dialog = wait_for("the file dialog", other_window(self.process.pid, self.main),
                          timeout=20)
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], capture_output=True,
                       timeout=30)
        subprocess.run(["xdotool", "type", "--delay", "5", path], capture_output=True, timeout=60)
        press(dialog, "Return")
        wait_for("the file dialog to close",
                 lambda: not other_window(self.process.pid, self.main)(), timeout=20)

    def writing(self, folder):
        """Whether the program holds open a file being made in `folder` (an unnamed temporary
        file shows as "#<inode> (deleted)", a named one under another name than the slots')."""
        fds = "/proc/%d/fd" % self.process.pid
        try:
            for fd in os.listdir(fds):
                try:
                    target = os.readlink(os.path.join(fds, fd))
                except OSError:
                    continue
                if target.startswith(folder + "/") and not target.endswith((".lock", ".json")):
                    return True
        except OSError:
            pass
        return False

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()


def project(text):
    """A project whose text came from a file, so that it is no unsaved work of its own."""
    return {"format": "quillmark-project", "version": 1,
            "text": {"content": text, "file": "/nowhere/text.txt", "encoding": "windows-1251",
                     "edited": False},
            "page": {"title": "Моя крутая страничка", "description": "Это моя крутая страничка"}}


def session_text(path):
    """The text a session or project file holds; fails when it is not a whole project."""
    with open(path, "rb") as file:
        data = file.read()
    try:
        document = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        raise Failed("the session file is torn (%d bytes): %s" % (len(data), error))
    if document.get("format") != "quillmark-project":
        raise Failed("the session file is no project")
    return document["text"]["content"]


def main():
    work = tempfile.mkdtemp(prefix="quillmark-kill-")
    state = os.path.join(work, "state")
    folder = os.path.join(state, "quillmark")
    env = dict(os.environ, XDG_STATE_HOME=state, HOME=os.path.join(work, "home"),
               QT_QPA_PLATFORM="xcb")
    os.makedirs(env["HOME"])
    session = os.path.join(folder, "session-1.json")

    # Texts of a few megabytes, in lines, one per project.
    texts = {}
    paths = {}
    for name, word in (("one", "первый"), ("two", "второй")):
        line = " ".join([word] * 10) + "\r\n"
        texts[name] = line * 60000
        paths[name] = os.path.join(work, name + ".quillmark")
        with open(paths[name], "w", encoding="utf-8") as file:
            json.dump(project(texts[name]), file, ensure_ascii=False)
    names_of = {text: name for name, text in texts.items()}

    program = Program(env, work)
    try:
        program.open_project(paths["one"])
        wait_for("the first session file",
                 lambda: os.path.exists(session) and session_text(session) == texts["one"])
        current = "one"
        caught = 0
        for round_number in range(1, ROUNDS + 1):
            other = "two" if current == "one" else "one"
            program.open_project(paths[other])
            try:
                wait_for("the session being written", lambda: program.writing(folder),
                         timeout=30, interval=0.0005)
                time.sleep(random.uniform(0, 0.004))
                mid_write = program.writing(folder)
            finally:
                program.kill()
            caught += mid_write
            kept = names_of.get(session_text(session))
            check(kept in (current, other),
                  "round %d: killed%s writing, the session holds the %s state whole" %
                  (round_number, " while" if mid_write else " after",
                   "old" if kept == current else "new"))

            program = Program(env, work)
            program.answer_restore_question()
            # What the window holds, saved as a project.
            saved = os.path.join(work, "check-%d.quillmark" % round_number)
            program.save_project(saved)
            wait_for("the project saved", lambda: os.path.exists(saved))
            check(session_text(saved) == texts[kept],
                  "round %d: the window started again holds the state it was offered" %
                  round_number)
            current = kept
        check(caught > 0, "%d of %d kills came in the middle of a write" % (caught, ROUNDS))

        # Nothing of the work is unsaved (its text came from a file): closing leaves no session.
        press(program.main, "alt+F4")
        status = program.process.wait(timeout=60)
        check(status == 0, "the window closed with exit code 0")
        check(not os.path.exists(session), "a close with nothing unsaved leaves no session file")
    finally:
        if program.process.poll() is None:
            program.kill()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    try:
        main()
    except Failed as failure:
        print("FAILED:", failure)
        sys.exit(1)
