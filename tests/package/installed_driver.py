#!/usr/bin/python3
"""Drives the installed dudaz as an ordinary user; called by installed_test.sh.

    installed_driver.py user     the steps as the user: on the user's own X
                                 display and D-Bus session, the dialog driven
                                 through the accessibility bus (AT-SPI)
    installed_driver.py verify   afterwards, as root: the user's files lie
                                 where the XDG variables say, and nowhere else

The dialog's controls that matter are native GTK widgets, found by role and
label: notebook tabs, radio buttons, choices, check boxes, text fields,
buttons and the colour button with its chooser. There is no window manager:
a dialog is closed with the WM_DELETE_WINDOW message, as a window manager's
close button sends it. Every wait is for a condition (a window, a control,
a file), with a time limit; every step prints what it checked, and the first
failed check ends the run with status 1.
"""

import difflib
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

TITLE = "Quillet Configuration Manager"
PROJECT_NAME = "E2EGuide"  # the user's copy gets a name of its own
USER_NAME = "Erin Example"
PICKED_COLOUR = (0x1A, 0x2B, 0x3C)  # typed into the colour chooser as #1a2b3c
COLOUR_KEY = "AvailableSection"  # the first colour row of the Preferences page
TEMPLATE = ("HTML web pages", "quilhtm.ini")  # display name, file name
CHANGED_SETTING = ("Options", "SplitFiles", "Heading2", "Heading3")  # section, key, before, after
HISTORY_LABEL = "Include history comments for all ini-file changes"
USER_NAME_LABEL = "User name for history comments: "
NEW_VALUE_LABEL = "Edit value for this setting to use in selected .ini:"
START_FILE_LABEL = "Selected  start file is: "


class Failure(Exception):
    pass


# Development only (installed_test.sh --keep-going): a failed check is
# reported and the steps go on; the run fails at its end.
KEEP_GOING = bool(os.environ.get("DUDAZ_KEEP_GOING"))
# Development only (--own-installation): the user owns the installation, and
# the program keeps its files there as it always has.
OWN = bool(os.environ.get("DUDAZ_OWN"))
failed_checks = []


def check(condition, message):
    if not condition:
        if not KEEP_GOING:
            raise Failure(message)
        failed_checks.append(message)
        print("  FAILED: " + message, flush=True)
        return
    print("  ok: " + message, flush=True)


def passed(message):
    """An outcome a wait above has established."""
    print("  ok: " + message, flush=True)


def wait_for(what, condition, timeout=20.0, interval=0.1):
    """The value of condition() once it is true; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Failure:
            raise
        except Exception:  # a control going away while it is looked at
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def expect(what, condition, timeout=5.0):
    """Waits for an outcome of the program: a failed check when it does not
    come (which --keep-going reports and goes on after)."""
    try:
        value = wait_for(what, condition, timeout)
    except Failure as failure:
        check(False, str(failure))
        return None
    passed(what)
    return value


# --- where things are ------------------------------------------------------


def installation_key(root):
    """The folder name of an installation under each XDG base directory: its
    own name, sanitised, and FNV-1a 64 of its absolute normalised path."""
    path = os.path.realpath(root).rstrip("/") or "/"
    h = 14695981039346656037
    for byte in path.encode():
        h ^= byte
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    name = re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(path))
    if name in ("", ".", ".."):
        name = "root"
    return "%s-%016x" % (name, h)


class Places:
    def __init__(self):
        self.home = os.environ["HOME"]
        self.installation = os.environ["tesselhome"]
        self.key = installation_key(self.installation)
        self.config_home = os.environ["XDG_CONFIG_HOME"]
        self.data_home = os.environ["XDG_DATA_HOME"]
        self.state_home = os.environ["XDG_STATE_HOME"]
        self.cache_home = os.environ.get("XDG_CACHE_HOME", "")
        self.config = os.path.join(self.config_home, "dudaz", self.key)
        self.data = os.path.join(self.data_home, "dudaz", self.key)
        self.state = os.path.join(self.state_home, "dudaz", self.key)
        self.settings = os.path.join(self.config, "local_dudaz.ini")
        self.registry = os.path.join(self.data, "projects.ini")
        self.starts = os.path.join(self.data, "starts")
        self.log = os.path.join(self.state, "_cmlog.txt")
        if OWN:
            # Where the program keeps them in an installation of the user's own.
            manager = os.path.join(self.installation, "qlt", "local", "manager")
            self.settings = os.path.join(manager, "local_dudaz.ini")
            self.registry = os.path.join(self.installation, "qlt", "system", "projects.ini")
            self.starts = os.path.join(self.installation, "qlt", "local", "starts")
            self.log = os.path.join(manager, "_cmlog.txt")
        # The user's own project: a copy of the installation's samples.
        self.projects = os.path.join(self.home, "projects")
        self.project_file = os.path.join(self.projects, "samples", "projects", "userguide", "quilhtm.ini")


def ini_value(path, section, key):
    """The value of key in [section] of an ini file as the program writes it;
    None when either is missing."""
    current = None
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and "]" in line:
                current = line[1 : line.index("]")]
            elif current is not None and current.lower() == section.lower() and "=" in line:
                k, v = line.split("=", 1)
                if k.strip().lower() == key.lower():
                    return v.strip()
    return None


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


# --- the X display ----------------------------------------------------------


class Display:
    def __init__(self):
        from Xlib import X, display, protocol

        self.X = X
        self.protocol = protocol
        self.d = display.Display()
        self.root = self.d.screen().root
        names = ("_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "WM_PROTOCOLS", "WM_DELETE_WINDOW")
        self.atom = {n: self.d.intern_atom(n) for n in names}

    def toplevels(self, pid):
        """Mapped top-level windows of process pid, as (window, title)."""
        found = []
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state != self.X.IsViewable:
                    continue
                p = w.get_full_property(self.atom["_NET_WM_PID"], self.X.AnyPropertyType)
                if not p or p.value[0] != pid:
                    continue
                n = w.get_full_property(self.atom["_NET_WM_NAME"], self.atom["UTF8_STRING"])
                title = n.value.decode("utf-8", "replace") if n else ""
                found.append((w, title))
            except Exception:  # a window that went while it was looked at
                continue
        return found

    def window(self, pid, title):
        for w, t in self.toplevels(pid):
            if t == title:
                return w
        return None

    def close(self, window):
        """What a window manager's close button does: WM_DELETE_WINDOW."""
        X = self.X
        event = self.protocol.event.ClientMessage(
            window=window,
            client_type=self.atom["WM_PROTOCOLS"],
            data=(32, [self.atom["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(event, event_mask=X.NoEventMask)
        self.d.flush()

    def pixel(self, x, y):
        image = self.root.get_image(x, y, 1, 1, self.X.ZPixmap, 0xFFFFFFFF)
        b, g, r = image.data[0], image.data[1], image.data[2]
        return (r, g, b)


# --- the accessibility tree -------------------------------------------------


def pyatspi():
    import pyatspi as module

    return module


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def showing(node):
    return node.getState().contains(pyatspi().STATE_SHOWING)


def find(top, roles, name=None, only_showing=True):
    for node in walk(top):
        if role(node) in roles and (name is None or node.name == name) and (not only_showing or showing(node)):
            return node
    return None


def field_after(top, label_text, roles=("text", "entry")):
    """The text field placed right after the label (the page's own order)."""
    label = find(top, ("label",), label_text)
    if label is None:
        return None
    parent = label.parent
    after = False
    for i in range(parent.childCount):
        child = parent.getChildAtIndex(i)
        if child is None:
            continue
        if after and role(child) in roles:
            return child
        if child == label or (role(child) == "label" and child.name == label_text):
            after = True
    return None


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def checked(node):
    return node.getState().contains(pyatspi().STATE_CHECKED)


def click(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("click", "activate", "press"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise Failure("\"%s\" (%s) offers no click, only %s" % (node.name, role(node), names))


def combo_items(combo):
    """The item names of a choice (its menu's items)."""
    for node in walk(combo):
        if role(node) == "menu":
            return [node.getChildAtIndex(i).name for i in range(node.childCount)]
    return []


def combo_choice(combo):
    """The item a choice shows chosen; None when it shows none. (The choice's
    own name is its label's, for a screen reader.)"""
    selection = combo.querySelection()
    if selection.nSelectedChildren < 1:
        return None
    return selection.getSelectedChild(0).name


def choice_offering(run, item):
    """The choice shown on the page that offers the item."""
    for node in walk(run.dialog):
        if role(node) == "combo box" and showing(node) and item in combo_items(node):
            return node
    return None


# --- one run of the program -------------------------------------------------


class Run:
    """dudaz started as the user starts it, from the home folder."""

    count = 0

    def __init__(self, places, display, args, label):
        Run.count += 1
        self.places = places
        self.display = display
        self.label = label
        program = os.path.join(os.environ["DUDAZ_BIN"], "dudaz")
        self.output_path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "dudaz-run%d.txt" % Run.count)
        self.output = open(self.output_path, "w")
        print("- %s: dudaz %s" % (label, " ".join(args)), flush=True)
        self.process = subprocess.Popen([program] + args, cwd=places.home, stdout=self.output, stderr=subprocess.STDOUT)
        self.window = wait_for("the dialog's window (%s)" % label, self._window, timeout=30)
        self.app = wait_for("the dialog on the accessibility bus", self._accessible, timeout=30)
        wait_for("the dialog's pages", lambda: find(self.app, ("page tab list",)), timeout=20)
        self.dialog = self._dialog()
        passed("the dialog \"%s\" is shown" % TITLE)

    def _window(self):
        if self.process.poll() is not None:
            raise Failure("dudaz ended with status %d before showing its dialog:\n%s"
                          % (self.process.returncode, read(self.output_path)))
        return self.display.window(self.process.pid, TITLE)

    def _accessible(self):
        desktop = pyatspi().Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _dialog(self):
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.name == TITLE:
                return child
        raise Failure("the accessible application has no window \"%s\"" % TITLE)

    def control(self, roles, name, what=None):
        what = what or "%s \"%s\"" % ("/".join(roles), name)
        return wait_for(what, lambda: find(self.dialog, roles, name), timeout=10)

    def page(self, name):
        """Turns the notebook to the page whose tab is named name."""
        notebook = find(self.dialog, ("page tab list",))
        names = [notebook.getChildAtIndex(i).name for i in range(notebook.childCount)]
        if name not in names:
            raise Failure("no page \"%s\" among %s" % (name, names))
        notebook.querySelection().selectChild(names.index(name))
        tab = notebook.getChildAtIndex(names.index(name))
        wait_for("the page \"%s\"" % name, lambda: tab.getState().contains(pyatspi().STATE_SELECTED))
        passed("the page \"%s\" is shown" % name)

    def current_page(self):
        notebook = find(self.dialog, ("page tab list",))
        for i in range(notebook.childCount):
            tab = notebook.getChildAtIndex(i)
            if tab.getState().contains(pyatspi().STATE_SELECTED):
                return tab.name
        return None

    def shot(self, name):
        shots = os.environ["DUDAZ_SHOTS"]
        os.makedirs(shots, exist_ok=True)
        time.sleep(0.3)  # the last change drawn
        path = os.path.join(shots, name + ".png")
        subprocess.run(["import", "-window", "root", path], check=True)
        print("  screenshot %s" % path, flush=True)

    def close(self):
        self.display.close(self.window)
        try:
            status = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("dudaz did not end within 20 s after its window was closed")
        self.output.close()
        check(status == 0, "the dialog closed on WM_DELETE_WINDOW and dudaz ended with status %d" % status)
        # GTK's accessibility bridge asks the notebook for tab labels of pages
        # that are being taken down with the dialog; GTK complains about
        # those questions, which only the accessibility bus asks.
        lines = [l for l in read(self.output_path).splitlines() if l.strip()]
        bridge = [l for l in lines if "gtk_notebook_get_tab_label: assertion" in l]
        rest = [l for l in lines if l not in bridge]
        if bridge:
            print("  (GTK's complaints about the accessibility bridge's tab questions at close: %d)" % len(bridge),
                  flush=True)
        if rest:
            print("  dudaz printed:\n    " + "\n    ".join(rest), flush=True)

    def stop(self):
        if self.process.poll() is None:
            # Only a failed step leaves the dialog open.
            failure_shot()
            self.process.kill()
            self.process.wait()


# --- the colour chooser -----------------------------------------------------


def pick_colour(run, picker, rgb):
    """Opens the colour button's chooser, types the colour in its editor and
    takes it with Select."""
    click(picker)
    chooser = wait_for("the colour chooser", lambda: _chooser(run), timeout=10)
    hex_colour = "#%02x%02x%02x" % rgb
    # The "+" button opens the editor with its colour-name field.
    custom = find(chooser, ("push button",), "Custom color")
    if custom is None:
        raise Failure("the colour chooser has no \"Custom color\" (+) button:\n" + dump(chooser))
    click(custom)
    entry = wait_for("the colour editor's name field", lambda: find(chooser, ("text", "entry"), "Color Name"),
                     timeout=10)
    entry.queryEditableText().setTextContents(hex_colour)
    # The field takes the text on Enter (activate); then Select.
    actions = entry.queryAction() if "Action" in entry.get_interfaces() else None
    if actions is not None and actions.nActions > 0:
        actions.doAction(0)
    run.shot("03-colour-chooser")
    select = find(chooser, ("push button",), "_Select") or find(chooser, ("push button",), "Select")
    if select is None:
        raise Failure("the colour chooser has no Select button:\n" + dump(chooser))
    click(select)
    wait_for("the colour chooser to close", lambda: _chooser(run) is None, timeout=10)
    passed("colour %s typed in the colour chooser and selected" % hex_colour)


def _chooser(run):
    for i in range(run.app.childCount):
        child = run.app.getChildAtIndex(i)
        if child is not None and child.name != TITLE and role(child) in ("dialog", "frame") and showing(child):
            return child
    return None


def dump(node, depth=0):
    lines = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        lines.append("%s%s \"%s\"" % ("  " * depth, role(child), child.name))
        lines.append(dump(child, depth + 1))
    return "\n".join(l for l in lines if l)


def colour_shown(run, picker):
    """The colour of the colour button's swatch on the screen."""
    extents = picker.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
    return run.display.pixel(extents.x + extents.width // 2, extents.y + extents.height // 2)


# --- the steps --------------------------------------------------------------


def step_copy_project(places):
    print("a. the user copies a sample project of the installation as a project of their own", flush=True)
    shutil.copytree(os.path.join(places.installation, "samples"), os.path.join(places.projects, "samples"))
    for folder, _dirs, files in os.walk(places.projects):
        os.chmod(folder, 0o755)
        for f in files:
            os.chmod(os.path.join(folder, f), 0o644)
    text = read(places.project_file)
    renamed = re.sub(r"(?m)^ProjectName=.*$", "ProjectName=" + PROJECT_NAME, text, count=1)
    check(renamed != text, "the copy's [Setup] ProjectName is now %s (the sample's own name is taken)" % PROJECT_NAME)
    with open(places.project_file, "w", encoding="utf-8") as f:
        f.write(renamed)
    check(os.access(places.project_file, os.W_OK), "the user's project %s is the user's to write" % places.project_file)


def step_register_and_prefer(places, display):
    print("b. dudaz -s registers the project; the Preferences page takes a preference and a colour", flush=True)
    run = Run(places, display, ["-s", places.project_file], "registering run")
    try:
        run.shot("01-registered-start")
        run.page("Preferences")
        box = run.control(("check box",), HISTORY_LABEL)
        if not checked(box):
            click(box)
        wait_for("the history check box to be checked", lambda: checked(box), timeout=5)
        passed("\"%s\" checked" % HISTORY_LABEL)
        name = wait_for("the user name field", lambda: field_after(run.dialog, USER_NAME_LABEL), timeout=10)
        name.queryEditableText().setTextContents(USER_NAME)
        wait_for("the user name to be shown", lambda: text_of(name) == USER_NAME, timeout=5)
        passed("user name \"%s\" typed" % USER_NAME)
        picker = pickers(run)[0]
        run.shot("02-preferences-before-colour")
        pick_colour(run, picker, PICKED_COLOUR)
        shown = wait_for("the colour button to show the colour",
                         lambda: colour_shown(run, picker) == PICKED_COLOUR or None, timeout=5)
        check(shown, "the first colour button shows #%02x%02x%02x" % PICKED_COLOUR)
        # A colour is written when it is picked, the rest when the dialog closes.
        written = "rgb(%d, %d, %d)" % PICKED_COLOUR
        expect("[Colors] %s=%s is in %s before the dialog closes" % (COLOUR_KEY, written, places.settings),
               lambda: ini_value(places.settings, "Colors", COLOUR_KEY) == "rgb(%d, %d, %d)" % PICKED_COLOUR)
        run.shot("04-preferences-set")
        run.close()
    finally:
        run.stop()


# The colour buttons' names: the labels they stand beside.
PICKER_NAMES = ("Available fixed-name sections", "Available fixed-key settings", "Variable names and keys",
                "Internal defaults", "System ini files")


def pickers(run):
    """The colour buttons of the Preferences page, in page order, named by
    the labels beside them."""
    tab = find(run.dialog, ("page tab",), "Preferences", only_showing=False)
    found = [n for n in walk(tab) if role(n) == "push button" and n.name in PICKER_NAMES and showing(n)] if tab else []
    if len(found) != 5:
        raise Failure("the Preferences page shows %d colour buttons, not 5:\n%s" % (len(found), dump(run.dialog)))
    return found


def step_template(places, display):
    print("c. dudaz without options: the Start page copies a start template", flush=True)
    run = Run(places, display, [], "template run")
    try:
        check(run.current_page() == "Start", "the dialog opens at the Start page (%s)" % run.current_page())
        click(run.control(("radio button",), "Or start template: "))
        template_combo = wait_for("the start template choice", lambda: choice_offering(run, TEMPLATE[0]), timeout=10)
        items = combo_items(template_combo)
        template_combo.querySelection().selectChild(items.index(TEMPLATE[0]))
        wait_for("the template to be chosen", lambda: combo_choice(template_combo) == TEMPLATE[0], timeout=5)
        passed("start template \"%s\" chosen" % TEMPLATE[0])
        start_field = field_after(run.dialog, START_FILE_LABEL)
        shown = expect("the Start page shows the template's copy as the start file",
                       lambda: text_of(start_field).endswith("/" + TEMPLATE[1]) and text_of(start_field))
        print("  the start file shown: %s" % (shown or text_of(start_field)), flush=True)
        run.shot("05-start-template")
        run.close()
    finally:
        run.stop()
    copy = os.path.join(places.starts, TEMPLATE[1])
    check(os.path.isfile(copy), "the template copy is %s" % copy)
    shipped = os.path.join(places.installation, "qlt", "system", "starts", TEMPLATE[1])
    check(os.path.isfile(copy) and read(copy) == read(shipped),
          "the copy holds the installation's template byte for byte")


def step_change(places, display):
    section, key, before, after = CHANGED_SETTING
    print("d. the Finish page changes [%s] %s in the user's project" % (section, key), flush=True)
    original = read(places.project_file)
    check(ini_value(places.project_file, section, key) == before, "the project has %s=%s before" % (key, before))
    args = ["-s", places.project_file, "-c", "Configs", "-a", "EditSet", "-sect", section, "-set", key, "-is", "quilhtm"]
    run = Run(places, display, args, "changing run")
    try:
        check(run.current_page() == "Finish", "the dialog opens at the Finish page (%s)" % run.current_page())
        field = wait_for("the new value field", lambda: field_after(run.dialog, NEW_VALUE_LABEL), timeout=10)
        field.queryEditableText().setTextContents(after)
        wait_for("the new value to be shown", lambda: text_of(field) == after, timeout=5)
        run.shot("06-finish-before")
        click(run.control(("push button",), "Finish action"))
        wait_for("the project file to change", lambda: read(places.project_file) != original, timeout=10)
        # A finished change takes the dialog back to the Action page, whose
        # status line reports it.
        try:
            wait_for("the Action page", lambda: run.current_page() == "Action", timeout=5)
        except Failure:
            pass
        print("  the status line of the %s" % page_status(run), flush=True)
        run.shot("07-finish-done")
        run.close()
    finally:
        run.stop()
    changed = read(places.project_file)
    diff = [l for l in difflib.ndiff(original.splitlines(), changed.splitlines()) if l[:2] in ("- ", "+ ")]
    removed = [l[2:] for l in diff if l.startswith("- ")]
    added = [l[2:] for l in diff if l.startswith("+ ")]
    print("  the change:\n    " + "\n    ".join(diff), flush=True)
    check(removed == ["%s=%s" % (key, before)], "only the line %s=%s went" % (key, before))
    settings_added = [l for l in added if not l.startswith(";")]
    comments = [l for l in added if l.startswith(";")]
    check(settings_added == ["%s=%s" % (key, after)], "only the line %s=%s came" % (key, after))
    check(ini_value(places.project_file, section, key) == after, "[%s] %s=%s is in the file" % (section, key, after))
    check(len(comments) == 1 and USER_NAME in comments[0],
          "one history comment naming \"%s\" came with it (the preference at work)" % USER_NAME)


def page_status(run):
    """The status line of the page shown: the field left of its main button
    (after a change the dialog goes back to the Action page)."""
    notebook = find(run.dialog, ("page tab list",))
    tab = next((notebook.getChildAtIndex(i) for i in range(notebook.childCount)
                if notebook.getChildAtIndex(i).getState().contains(pyatspi().STATE_SELECTED)), None)
    if tab is None:
        return "(no page shown)"
    status = None
    last = None
    for node in walk(tab):
        if role(node) in ("text", "entry"):
            last = node
        elif role(node) == "push button" and node.name not in ("", "?", "Help"):
            status = last
    return "%s page: %s" % (tab.name, text_of(status) if status is not None else "(no status line)")


def step_again(places, display):
    print("e. dudaz again: the preference, the colour and the project are back", flush=True)
    run = Run(places, display, [], "last run")
    try:
        check(run.current_page() == "Start", "the dialog opens at the Start page")
        project_combo = wait_for("the project choice", lambda: choice_offering(run, "Current projects:"), timeout=10)
        items = combo_items(project_combo)
        print("  projects offered: %s" % ", ".join(items[1:]), flush=True)
        check(PROJECT_NAME in items, "the project choice offers %s" % PROJECT_NAME)
        check("UserGuide" in items, "the project choice offers the installation's UserGuide too")
        if PROJECT_NAME in items:
            project_combo.querySelection().selectChild(items.index(PROJECT_NAME))
            start_field = field_after(run.dialog, START_FILE_LABEL)
            shown = expect("choosing %s shows the user's start file" % PROJECT_NAME,
                           lambda: os.path.realpath(text_of(start_field)) == os.path.realpath(places.project_file)
                           and text_of(start_field))
            print("  the start file shown: %s" % (shown or text_of(start_field)), flush=True)
        run.shot("08-start-project-back")
        run.page("Preferences")
        check(checked(run.control(("check box",), HISTORY_LABEL)), "\"%s\" is checked" % HISTORY_LABEL)
        name = field_after(run.dialog, USER_NAME_LABEL)
        check(text_of(name) == USER_NAME, "the user name is \"%s\"" % text_of(name))
        picker = pickers(run)[0]
        shown = wait_for("the colour button to be drawn", lambda: colour_shown(run, picker), timeout=5)
        check(shown == PICKED_COLOUR, "the first colour button shows #%02x%02x%02x" % shown)
        run.shot("09-preferences-back")
        run.close()
    finally:
        run.stop()


def user_steps():
    places = Places()
    print("installation %s, key %s" % (places.installation, places.key), flush=True)
    if OWN:
        check(os.access(places.installation, os.W_OK), "the user owns the installation (--own-installation)")
    else:
        check(not os.access(places.installation, os.W_OK), "the user cannot write the installation")
    display = Display()
    step_copy_project(places)
    step_register_and_prefer(places, display)
    registry = places.registry
    check(os.path.isfile(registry), "the user's registry is %s" % registry)
    check(ini_value(registry, "Active", PROJECT_NAME) is not None, "the user's registry lists %s" % PROJECT_NAME)
    check(os.path.isfile(places.settings), "the user's settings are %s" % places.settings)
    step_template(places, display)
    step_change(places, display)
    step_again(places, display)


# --- afterwards, as root ------------------------------------------------------


def verify():
    places = Places()
    print("f. the user's files", flush=True)
    colour = ini_value(places.settings, "Colors", COLOUR_KEY)
    check(colour == "rgb(%d, %d, %d)" % PICKED_COLOUR, "%s has [Colors] %s=%s" % (places.settings, COLOUR_KEY, colour))
    check((ini_value(places.settings, "Logging", "AddIniHistory") or "").lower() == "yes",
          "it has [Logging] AddIniHistory=Yes")
    check(ini_value(places.settings, "Logging", "UserName") == USER_NAME, "it has [Logging] UserName=%s" % USER_NAME)
    check(ini_value(places.registry, "Active", PROJECT_NAME) is not None,
          "%s has [Active] %s" % (places.registry, PROJECT_NAME))
    if not OWN:
        check(os.path.isfile(places.registry) and ini_value(places.registry, "Active", "UserGuide") is None,
              "it does not copy the installation's projects")
    check(os.path.isfile(os.path.join(places.starts, TEMPLATE[1])), "%s/%s is there" % (places.starts, TEMPLATE[1]))
    # The sample names the log with a relative LogFileName: in a shared
    # installation that goes to the user's state folder.
    check(os.path.isfile(places.log) and os.path.getsize(places.log) > 0, "the log is %s" % places.log)
    print("  the dudaz folders of the user:", flush=True)
    for base in (places.config, places.data, places.state):
        for folder, _dirs, files in os.walk(base):
            for f in sorted(files):
                print("    " + os.path.join(folder, f), flush=True)
    if not OWN:
        top = os.path.join(places.config_home, "dudaz")
        names = sorted(os.listdir(top)) if os.path.isdir(top) else []
        check(names in ([places.key], sorted([places.key, "dudaz.ini"])),
              "the only installation folder under %s/dudaz is %s (%s)"
              % (places.config_home, places.key, ", ".join(names)))

    # Nothing else in the home folder: the skeleton files it began with, the
    # project, the XDG folders given. What the toolkit keeps in the XDG
    # folders outside dudaz/ (GSettings, fonts) is listed, not judged.
    with open(os.environ["HOME_BEFORE"]) as f:
        before = set(l.rstrip("\n") for l in f)
    with open(os.environ["HOME_AFTER"]) as f:
        after = [l.rstrip("\n") for l in f]
    given = (places.projects, places.config_home, places.data_home, places.state_home, places.cache_home)
    allowed = [os.path.relpath(p, places.home) for p in given if p]
    xdg_parents = set()
    for a in allowed:
        parts = a.split("/")
        for i in range(1, len(parts)):
            xdg_parents.add("/".join(parts[:i]))
    stray, toolkit = [], []
    for entry in after:
        rel = entry[2:] if entry.startswith("./") else entry
        if entry in before or rel in xdg_parents or rel in allowed:
            continue
        inside = next((a for a in allowed if rel == a or rel.startswith(a + "/")), None)
        if inside is None:
            stray.append(rel)
        elif not rel.startswith(os.path.relpath(places.projects, places.home)) and "/dudaz" not in "/" + rel:
            toolkit.append(rel)
    if toolkit:
        print("  the toolkit's own files in the XDG folders:\n    " + "\n    ".join(toolkit), flush=True)
    check(not stray, "nothing else was written in %s%s" % (places.home, (": " + ", ".join(stray)) if stray else ""))


def failure_shot():
    """The screen as the failed step left it."""
    try:
        shots = os.environ["DUDAZ_SHOTS"]
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(shots, "99-failure.png")], check=True, timeout=20)
        print("  screenshot of the failure: 99-failure.png", file=sys.stderr, flush=True)
    except Exception as error:  # the failure itself is what counts
        print("  no screenshot of the failure: %s" % error, file=sys.stderr, flush=True)


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("user", "verify"):
        print("usage: installed_driver.py user|verify", file=sys.stderr)
        return 2
    try:
        if sys.argv[1] == "user":
            user_steps()
        else:
            verify()
    except Failure as failure:
        print("installed test: FAILED: %s" % failure, file=sys.stderr, flush=True)
        return 1
    except Exception:  # a fault of the driver fails the run as well
        traceback.print_exc()
        print("installed test: FAILED: the driver stopped on an unexpected error (above)", file=sys.stderr, flush=True)
        return 1
    if failed_checks:
        print("installed test: FAILED checks:\n  " + "\n  ".join(failed_checks), file=sys.stderr, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())
