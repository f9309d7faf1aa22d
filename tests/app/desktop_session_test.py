#!/usr/bin/python3
"""Drives the real window in a desktop session as a user and a screen reader do.

Runs inside an X server with a window manager and an accessibility bus (desktop_session_test.sh
sets them up). Checks what only a real desktop shows: the home page link and the check box
through AT-SPI, Ctrl+Tab onto the second page, typed keywords surviving a switch to another
window and back, the third page's semantic core, its button and its context menu's function
words, closing on a page that is not saved, and the work of a killed program offered back at the
next start and restored by the screen reader's press on "Да".

Usage: desktop_session_test.py BINARY WORKDIR OPENED_LOG
"""

import json
import os
import subprocess
import sys
import time

import pyatspi

BINARY, WORKDIR, OPENED_LOG = sys.argv[1:4]
HOME_PAGE = "https://quillmark.org/"


class Failed(Exception):
    pass


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Calls probe until it gives a true value; fails with `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # a node that went away while it was read: ask again
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("timed out waiting for " + what)
        time.sleep(interval)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)


def window_of(pid):
    """The id of the mapped main window of the process."""
    def probe():
        # --all: by default xdotool takes a window that meets any one of the conditions, which
        # can be the other program's window of the same name.
        found = subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
             "^Quillmark 1\\.0$"], capture_output=True, text=True, timeout=20).stdout.split()
        return found[0] if found else None
    return wait_for("the window of process %d" % pid, probe)


def xdotool_output(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    return result.stdout.strip(), result.stderr.strip()


def active_window():
    return xdotool_output("getactivewindow")[0]


def window_name(window):
    return xdotool_output("getwindowname", window)[0]


def require_window_manager():
    """Fails at once when the window manager the session started has ended."""
    pid = int(os.environ.get("DESKTOP_SESSION_WM_PID", "0"))
    if pid:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            raise Failed("the window manager (process %d) has ended" % pid)


def managed(window):
    """Whether the window manager has taken the window in and shows it (WM_STATE Normal)."""
    state = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True,
                           text=True, timeout=20).stdout
    return "window state: Normal" in state


def activate(window, timeout=30.0):
    """Has the window manager activate the window: _NET_ACTIVE_WINDOW names it afterwards.

    A request that comes while the manager is busy can go unanswered, so it is repeated; after
    a few tries the focus is also given directly, which the manager then reports as active.
    """
    require_window_manager()
    wait_for("window %s to be managed by the window manager" % window,
             lambda: managed(window), timeout=timeout)
    deadline = time.monotonic() + timeout
    attempt = 0
    while time.monotonic() < deadline:
        require_window_manager()
        attempt += 1
        xdotool("windowactivate", window)
        if attempt > 2:
            xdotool("windowraise", window)
            xdotool("windowfocus", window)
        for _ in range(10):
            if active_window() == window:
                return
            time.sleep(0.1)
    require_window_manager()
    active, error = xdotool_output("getactivewindow")
    raise Failed("window %s could not be activated in %d tries; the active one is %s %r%s" %
                 (window, attempt, active or "none", window_name(active) if active else "",
                  " (" + error + ")" if error else ""))


def application(pid):
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_for("process %d on the accessibility bus" % pid, probe)


def search(root, matches):
    """The first node under root that matches, searched breadth first."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        if node is None:
            continue
        if matches(node):
            return node
        queue.extend(node.getChildAtIndex(i) for i in range(node.childCount))
    return None


def find(root, role, name=None):
    """The first node under root with that role (and name)."""
    return search(root, lambda node: node.getRoleName() == role and
                  (name is None or node.name == name))


def find_named(root, name):
    """The first node under root with that name, whatever its role."""
    return search(root, lambda node: node.name == name)


def find_focused(root):
    return search(root, focused)


def save_dialog(app):
    return find(app, "dialog") or find(app, "file chooser")


def wait_for_save_dialog(app):
    """The save dialog once it is shown and its focused field takes the keys."""
    dialog = wait_for("the save dialog", lambda: save_dialog(app))
    wait_for("the focus in the save dialog", lambda: find_focused(save_dialog(app)))
    return dialog


def node(app, role, name=None):
    return wait_for("%s %r" % (role, name), lambda: find(app, role, name))


def act(accessible, action):
    actions = accessible.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        raise Failed("%s %r offers %s, not %s" % (accessible.getRoleName(), accessible.name,
                                                  names, action))
    actions.doAction(names.index(action))


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def focused(accessible):
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


def click(accessible):
    """A real mouse click in the middle of a control."""
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
    xdotool("click", "1")


def opened():
    try:
        with open(OPENED_LOG, encoding="utf-8") as log:
            return log.read().split()
    except FileNotFoundError:
        return []


def check(condition, message):
    if not condition:
        raise Failed(message)
    print("ok:", message)


def main():
    app_process = subprocess.Popen([BINARY], cwd=WORKDIR)
    other_process = None
    try:
        window = window_of(app_process.pid)
        activate(window)
        app = application(app_process.pid)

        # The home page link: a link with a press action, and reached and opened by the keyboard.
        link = node(app, "link", HOME_PAGE)
        act(link, "Press")
        wait_for("the link pressed through AT-SPI to be opened", lambda: len(opened()) == 1)
        check(opened() == [HOME_PAGE], "the screen reader's press opens the home page")
        node(app, "push button", "Вставить из файла").queryComponent().grabFocus()
        wait_for("the focus on the last button",
                 lambda: focused(find(app, "push button", "Вставить из файла")))
        xdotool("key", "Tab")
        wait_for("the focus on the link", lambda: focused(find(app, "link", HOME_PAGE)))
        xdotool("key", "Return")
        wait_for("the link opened by Enter", lambda: len(opened()) == 2)
        check(opened() == [HOME_PAGE, HOME_PAGE], "Tab reaches the link and Enter opens it")

        # A keyword typed on the first page.
        node(app, "text", "Новое ключевое слово").queryComponent().grabFocus()
        wait_for("the focus in the keyword edit",
                 lambda: focused(find(app, "text", "Новое ключевое слово")))
        xdotool("type", "--delay", "20", "alpha")
        xdotool("key", "Return")
        wait_for("the keyword in the status line",
                 lambda: find(app, "label", "Найдено слов: 0   Ключевые слова: 1"))

        # Ctrl+Tab from the first page starts the second at its title box, every time, even when
        # another control of the second page had the focus last; the page shows the keywords.
        def focus_on(role, name):
            wait_for("the focus on %s %r" % (role, name), lambda: focused(find(app, role, name)))

        xdotool("key", "ctrl+Tab")
        focus_on("text", "Название:")
        check(text_of(node(app, "text", "Ключевые слова:")) == "alpha",
              "Ctrl+Tab shows the second page with the keywords line")
        click(node(app, "text", "Ключевые слова:"))
        focus_on("text", "Ключевые слова:")
        xdotool("key", "ctrl+shift+Tab")
        focus_on("text", "Новое ключевое слово")
        xdotool("key", "ctrl+Tab")
        focus_on("text", "Название:")
        check(True, "Ctrl+Tab from the first page puts the focus in the title box every time")
        xdotool("key", "ctrl+shift+Tab")
        focus_on("text", "Новое ключевое слово")

        # The check box ticked and unticked by a screen reader's toggle.
        node(app, "text", "Текст").queryEditableText().setTextContents("first page text")
        act(node(app, "page tab", "2. Создание странички"), "Press")
        box = node(app, "check box", "Вставить из текста")
        act(box, "Toggle")
        wait_for("the copied text", lambda: text_of(find(app, "text", "Текст:")) == "first page text")
        act(box, "Toggle")
        wait_for("the emptied page text", lambda: text_of(find(app, "text", "Текст:")) == "")
        check(True, "the screen reader's toggle copies and empties the page text")

        # Keywords typed on the second page outlive a visit to another window.
        keywords = node(app, "text", "Ключевые слова:")
        click(keywords)
        wait_for("the focus in the keywords box", lambda: focused(find(app, "text", "Ключевые слова:")))
        check(text_of(keywords) == "alpha", "entering the page shows the keywords line")
        xdotool("key", "End")
        xdotool("type", "--delay", "20", ", typed")
        wait_for("the typed keywords", lambda: text_of(keywords) == "alpha, typed")
        other_process = subprocess.Popen([BINARY], cwd=WORKDIR)
        other_window = window_of(other_process.pid)
        application(other_process.pid)
        activate(other_window)

        # The program takes the focus going to another program for real only after a short
        # grace time, in which it may come back. The window manager can hand the focus back
        # while the new window settles; then the other window is activated again.
        def focus_gone():
            if active_window() != other_window:
                activate(other_window)
            return not focused(find(app, "text", "Ключевые слова:"))

        wait_for("the keywords box to lose the focus to the other window", focus_gone)
        activate(window)
        wait_for("the focus back in the keywords box",
                 lambda: focused(find(app, "text", "Ключевые слова:")))
        time.sleep(0.3)
        check(text_of(keywords) == "alpha, typed", "typed keywords stay after reactivation")
        # Keys from here on are meant for the first window only.
        other_process.kill()
        other_process.wait()
        click(node(app, "push button", "Создать"))
        code = node(app, "text", "HTML Код вашей странички:")
        wait_for("the built page", lambda: "content=\"alpha, typed\"" in text_of(code))
        check(True, "Создать uses the typed keywords")

        # ... and a dialog that opens and closes over the page.
        click(keywords)
        wait_for("the focus in the keywords box", lambda: focused(find(app, "text", "Ключевые слова:")))
        xdotool("key", "End")
        xdotool("type", "--delay", "20", ", more")
        wait_for("the typed keywords", lambda: text_of(keywords) == "alpha, typed, more")
        click(node(app, "push button", "Сохранить"))
        wait_for_save_dialog(app)
        xdotool("key", "Escape")
        wait_for("the save dialog to close", lambda: not save_dialog(app))
        wait_for("the focus back on Сохранить",
                 lambda: focused(find(app, "push button", "Сохранить")))
        time.sleep(0.3)
        check(text_of(keywords) == "alpha, typed, more", "typed keywords stay after a dialog")

        # The third page as a screen reader finds it: the text's semantic core in a table under
        # its own name, whose chosen row joins the keyword list.
        node(app, "text", "Текст").queryEditableText().setTextContents(
            "Сад, сад и сад. Мой сад растёт.")
        act(node(app, "page tab", "3. Анализ текста"), "Press")
        core = wait_for("the semantic core", lambda: find_named(app, "Семантическое ядро"))
        cell = wait_for("the row of сад", lambda: find_named(core, "сад"), timeout=60)
        click(cell)
        # The click comes through the X server, the press through the accessibility bus: the
        # row must be chosen before the press is sent.
        wait_for("the row chosen", lambda: cell.getState().contains(pyatspi.STATE_SELECTED))
        act(node(app, "push button", "Добавить в ключевые слова"), "Press")
        wait_for("the chosen word counted in the status line",
                 lambda: find(app, "label", "Найдено слов: 0   Ключевые слова: 2"))
        check(True, "a row of the third page's core joins the keyword list")

        # A right click on the page offers the function words; one added there leaves the core
        # at once and is kept where quillmark-cli reads it too.
        # Qt keeps popup menus off the accessibility bus: the menu's one item is chosen by keys.
        x, y, width, height = core.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        def shown_windows():
            return set(xdotool_output("search", "--onlyvisible", "--pid",
                                      str(app_process.pid))[0].split())

        before = shown_windows()
        xdotool("click", "3")
        wait_for("the context menu", lambda: shown_windows() - before)
        xdotool("key", "Down", "Return")
        dialog = wait_for("the function words dialog",
                          lambda: find(app, "dialog", "Служебные слова"))
        node(dialog, "text", "Новое служебное слово").queryEditableText().setTextContents("сад")
        act(node(dialog, "push button", "Добавить"), "Press")
        act(node(dialog, "push button", "Сохранить"), "Press")
        wait_for("сад to leave the core", lambda: find_named(core, "сад") is None, timeout=60)
        saved = os.path.join(os.environ["XDG_DATA_HOME"], "quillmark", "function-words.txt")
        with open(saved, encoding="utf-8") as words:
            check(words.read() == "сад\n", "the function words dialog saves the user's words")

        # F1 opens the user's guide in a window of its own, in front of the main window, and
        # Escape closes it again.
        def guide_window():
            found = xdotool_output("search", "--all", "--onlyvisible", "--pid",
                                   str(app_process.pid), "--name",
                                   "^Руководство пользователя")[0].split()
            return found[0] if found else None

        activate(window)
        xdotool("key", "F1")
        guide = wait_for("the guide's window", guide_window)
        wait_for("the guide's window in front", lambda: active_window() == guide)
        check(True, "F1 opens the user's guide in its own window, in front")
        xdotool("key", "Escape")
        wait_for("the guide's window to close", lambda: guide_window() is None)
        check(True, "Escape closes the guide")

        # Ctrl+E opens the editor over the same text; a finding chosen through AT-SPI selects
        # its fragment in the text.
        activate(window)
        xdotool("key", "ctrl+e")
        editor = wait_for("the editor's window", lambda: find_named(app, "Редактор текста"))
        editor_text = node(editor, "text", "Текст")
        editor_text.queryEditableText().setTextContents("Карова ест траву.")
        check(text_of(node(app, "text", "Текст")) == "Карова ест траву.",
              "the editor edits the first page's text")

        table = wait_for("the findings", lambda: find_named(editor, "Находки"))
        cell = wait_for("the misspelling among the findings",
                        lambda: find_named(table, "Карова"), timeout=60)
        # The table's own row selection, as a screen reader chooses a row.
        rows = table.queryTable()
        rows.addRowSelection(rows.getRowAtIndex(cell.getIndexInParent()))
        wait_for("the finding's fragment selected in the text",
                 lambda: editor_text.queryText().getNSelections() == 1 and
                 tuple(editor_text.queryText().getSelection(0)) == (0, 6))
        check(True, "a finding chosen through AT-SPI selects its fragment in the editor")

        # Closing on the unsaved page asks; Cancel keeps the window, Save saves and closes.
        def close_and_answer(answer):
            activate(window)
            xdotool("key", "alt+F4")
            question = wait_for("the question", lambda: find(app, "label", "Сохранить изменения?"))
            dialog = question.parent
            act(node(dialog, "push button", answer), "Press")

        close_and_answer("Отмена")
        time.sleep(0.5)
        check(app_process.poll() is None, "Cancel keeps the window open")
        page = os.path.join(WORKDIR, "saved-page.htm")
        close_and_answer("Сохранить")
        # The save dialog takes the file name in its focused name field.
        wait_for_save_dialog(app)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", page)
        xdotool("key", "Return")
        status = app_process.wait(timeout=20)
        check(status == 0, "the window closed after the save, exit code 0")
        with open(page, "rb") as saved:
            check(b"content=\"alpha, typed\"" in saved.read(), "the page was saved on closing")
    finally:
        for process in (app_process, other_process):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


def kill_and_restore():
    """The program killed with work in its window; started again, it offers the work back."""
    state = os.path.join(WORKDIR, "state")
    env = dict(os.environ, XDG_STATE_HOME=state)
    session = os.path.join(state, "quillmark", "session-1.json")
    status_line = "Найдено слов: 0   Ключевые слова: 1"
    killed = subprocess.Popen([BINARY], cwd=WORKDIR, env=env)
    restored = None
    try:
        activate(window_of(killed.pid))
        app = application(killed.pid)
        node(app, "text", "Текст").queryEditableText().setTextContents("сад и огород")
        node(app, "text", "Новое ключевое слово").queryComponent().grabFocus()
        wait_for("the focus in the keyword edit",
                 lambda: focused(find(app, "text", "Новое ключевое слово")))
        xdotool("type", "--delay", "20", "garden")
        xdotool("key", "Return")
        wait_for("the keyword in the status line", lambda: find(app, "label", status_line))

        def kept():
            with open(session, encoding="utf-8") as file:
                return "garden" in json.load(file)["keywords"]
        wait_for("the session written", lambda: os.path.exists(session) and kept())
        killed.kill()
        killed.wait()

        restored = subprocess.Popen([BINARY], cwd=WORKDIR, env=env)
        window_of(restored.pid)
        app = application(restored.pid)
        question = wait_for("the restore question",
                            lambda: find(app, "label", "Восстановить прошлую работу?"))
        act(node(question.parent, "push button", "Да"), "Press")
        wait_for("the restored text",
                 lambda: text_of(find(app, "text", "Текст")) == "сад и огород")
        wait_for("the restored keyword in the status line", lambda: find(app, "label", status_line))
        check(True, "the killed program's work comes back after Да")
    finally:
        for process in (killed, restored):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    try:
        main()
        kill_and_restore()
    except Failed as failure:
        print("FAILED:", failure)
        sys.exit(1)
