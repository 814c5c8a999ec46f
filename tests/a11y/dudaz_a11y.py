"""Drives the real dudaz dialog through the accessibility bus (AT-SPI).

A test file is one program (one ctest) written with unittest:

    import unittest
    import dudaz_a11y as a11y

    class Pages(unittest.TestCase):
        def test_opens_at_the_start_page(self):
            with a11y.Dudaz() as app:
                self.assertEqual(app.current_page(), "Start")

    if __name__ == "__main__":
        a11y.main()

a11y.main() starts a private D-Bus session bus and the accessibility bus
behind it, runs the test cases, and takes the buses down again. Each Dudaz
runs the real program on its own copy of the sample installation (the
installation named by tesselhome; the user's folders XDG_* and HOME lie in
the same temporary folder), waits until its dialog is shown on the X display
and on the accessibility bus, and is always killed at the end of the with
block. Nothing is skipped: a missing display, bus, package or program fails
the test with a message that names it.

The environment (CMake sets it, see tests/a11y/CMakeLists.txt):
    DISPLAY            the X server to use (xvfb-run around ctest)
    DUDAZ_PROGRAM      the dudaz to run
    DUDAZ_CLI          the dudazcli of the same build (for cli())
    DUDAZ_SOURCE_DIR   the repository, for sample/
    DUDAZ_SHOTS_DIR    where screenshots go (default: the current folder)

There is no window manager: keys go to the window focused with
`xdotool windowfocus --sync`, and a dialog is closed with the
WM_DELETE_WINDOW message that a window manager's close button sends. Every
wait is for a condition with a time limit; the limit only keeps a broken run
from hanging.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

TITLE = "Quillet Configuration Manager"
PYTHON = "/usr/bin/python3"
# The sample project most tests start from, relative to the installation.
SAMPLE_PROJECT = "samples/projects/userguide/quilhtm.ini"


class HarnessError(Exception):
    """The harness could not do what it was asked (no bus, no program, no
    control): the test fails with this message."""


def wait_for(what, condition, timeout=20.0, interval=0.05):
    """The value of condition() once it is true (truthy); raises
    HarnessError naming what after timeout seconds. An exception inside
    condition (a control going away while it is looked at) counts as not
    yet, except a HarnessError, which ends the wait at once."""
    end = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
        except HarnessError:
            raise
        except Exception as error:  # noqa: BLE001 - a control that went while it was asked
            value = None
            last_error = error
        if value:
            return value
        if time.monotonic() > end:
            detail = " (last error: %s)" % last_error if last_error else ""
            raise HarnessError("timed out after %.0f s waiting for %s%s" % (timeout, what, detail))
        time.sleep(interval)


def _need(path_or_tool, what):
    found = shutil.which(path_or_tool) if "/" not in path_or_tool else (
        path_or_tool if os.path.exists(path_or_tool) else None)
    if not found:
        raise HarnessError("missing %s (%s); scripts/install-deps.sh installs it" % (path_or_tool, what))
    return found


# --- the buses ---------------------------------------------------------------


class Buses:
    """A private D-Bus session bus and the accessibility bus it starts
    (org.a11y.Bus, at-spi-bus-launcher). Sets DBUS_SESSION_BUS_ADDRESS and
    AT_SPI_BUS_ADDRESS in this process's environment, which every program
    started afterwards inherits."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="dudaz-a11y-bus.")
        os.chmod(self.folder, 0o700)
        self.daemon = None
        self.saved = {}
        self.address = None
        self.a11y_address = None

    def start(self):
        if not os.environ.get("DISPLAY"):
            raise HarnessError("DISPLAY is not set: run under xvfb-run (scripts/test.sh does)")
        daemon = _need("dbus-daemon", "package dbus")
        _need("/usr/libexec/at-spi-bus-launcher", "package at-spi2-core")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR", "NO_AT_BRIDGE"):
            self.saved[name] = os.environ.get(name)
        os.environ.pop("NO_AT_BRIDGE", None)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        # The accessibility bus keeps its socket in the runtime folder.
        os.environ["XDG_RUNTIME_DIR"] = self.folder
        self.daemon = subprocess.Popen(
            [daemon, "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        line = self.daemon.stdout.readline().decode().strip()
        if not line:
            raise HarnessError("dbus-daemon --session printed no address (status %s)" % self.daemon.poll())
        self.address = line
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.a11y_address = wait_for("the accessibility bus (org.a11y.Bus GetAddress)", self._ask_address,
                                     timeout=20, interval=0.2)
        os.environ["AT_SPI_BUS_ADDRESS"] = self.a11y_address
        # The registry answers on the accessibility bus.
        wait_for("the accessibility registry", lambda: pyatspi().Registry.getDesktop(0) is not None, timeout=20)
        return self

    def _ask_address(self):
        from gi.repository import Gio, GLib

        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        connection = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
        try:
            reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                         GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
        finally:
            connection.close_sync(None)
        return reply.unpack()[0]

    def stop(self):
        if self.daemon is not None and self.daemon.poll() is None:
            # The bus launcher, the accessibility bus and the registry end
            # when the session bus they hang on goes.
            self.daemon.terminate()
            try:
                self.daemon.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait()
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.folder, ignore_errors=True)


_pyatspi = None


def pyatspi():
    """The pyatspi module, imported once the buses are up (it connects to
    the accessibility bus on import)."""
    global _pyatspi
    # pyatspi calls the deprecated interface getters of its own library.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    if _pyatspi is None:
        if "AT_SPI_BUS_ADDRESS" not in os.environ:
            raise HarnessError("the accessibility bus is not up: run the tests through dudaz_a11y.main()")
        try:
            import pyatspi as module
        except ImportError as error:
            raise HarnessError("cannot import pyatspi (%s): package python3-pyatspi" % error)
        _pyatspi = module
    return _pyatspi


# --- the X display -----------------------------------------------------------


class Display:
    """The X display: top-level windows by process, WM_DELETE_WINDOW."""

    def __init__(self):
        try:
            from Xlib import X, display, protocol
        except ImportError as error:
            raise HarnessError("cannot import Xlib (%s): package python3-xlib" % error)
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
                found.append((w, n.value.decode("utf-8", "replace") if n else ""))
            except Exception:  # noqa: BLE001 - a window that went while it was looked at
                continue
        return found

    def window(self, pid, title):
        for w, t in self.toplevels(pid):
            if t == title:
                return w
        return None

    def close(self, window):
        X = self.X
        event = self.protocol.event.ClientMessage(
            window=window, client_type=self.atom["WM_PROTOCOLS"],
            data=(32, [self.atom["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.d.flush()

    def pixel(self, x, y):
        """The colour (r, g, b) on the screen at x, y."""
        image = self.root.get_image(x, y, 1, 1, self.X.ZPixmap, 0xFFFFFFFF)
        return (image.data[2], image.data[1], image.data[0])


_display = None


def display():
    global _display
    if _display is None:
        _display = Display()
    return _display


# --- the accessibility tree --------------------------------------------------


def walk(node):
    """node and everything below it, depth first, in child order."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def role(node):
    """The role's name as AT-SPI gives it: "push button", "table cell"..."""
    return node.getRoleName()


def states(node):
    return node.getState()


def has_state(node, state):
    """state by name: "selected", "focused", "showing", "checked"..."""
    return node.getState().contains(getattr(pyatspi(), "STATE_" + state.upper().replace(" ", "_")))


def showing(node):
    return has_state(node, "showing")


def find_all(top, roles=None, name=None, only_showing=True):
    """Every node under top (top included) with one of the roles (a string
    or a tuple; None: any) and the name (None: any)."""
    if isinstance(roles, str):
        roles = (roles,)
    return [n for n in walk(top)
            if (roles is None or role(n) in roles) and (name is None or n.name == name)
            and (not only_showing or showing(n))]


def find(top, roles=None, name=None, only_showing=True):
    """The first node find_all would give, or None."""
    if isinstance(roles, str):
        roles = (roles,)
    for n in walk(top):
        if (roles is None or role(n) in roles) and (name is None or n.name == name) and (
                not only_showing or showing(n)):
            return n
    return None


def text_of(node):
    """The text of a text field or label (its Text interface)."""
    t = node.queryText()
    return t.getText(0, t.characterCount)


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def field_after(top, label_text, roles=("text", "entry")):
    """The text field that follows the label among its siblings."""
    label = find(top, "label", label_text)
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


def actions(node):
    a = node.queryAction()
    return [a.getName(i) for i in range(a.nActions)]


def do_action(node, *wanted):
    """Does the first of the wanted actions the node offers (default: click,
    activate, press)."""
    wanted = wanted or ("click", "activate", "press")
    a = node.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    for w in wanted:
        if w in names:
            a.doAction(names.index(w))
            return
    raise HarnessError("\"%s\" (%s) offers none of %s, only %s" % (node.name, role(node), wanted, names))


def table_cells(table):
    """The cells of a table or tree table as rows of accessible objects
    (header cells excluded), through its Table interface."""
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c) for c in range(t.nColumns)] for r in range(t.nRows)]


def table_rows(table):
    """The cells' names of a table, row by row."""
    return [[c.name if c is not None else None for c in row] for row in table_cells(table)]


def dump(node, depth=0):
    """The tree under node as indented lines "role "name" [states]", for
    failure messages."""
    lines = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        lines.append("%s%s \"%s\"" % ("  " * depth, role(child), child.name))
        sub = dump(child, depth + 1)
        if sub:
            lines.append(sub)
    return "\n".join(lines)


# --- the installation --------------------------------------------------------


def source_dir():
    d = os.environ.get("DUDAZ_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    if not os.path.isdir(os.path.join(d, "sample", "qlt")):
        raise HarnessError("no sample installation in %s (DUDAZ_SOURCE_DIR)" % d)
    return d


class Installation:
    """A temporary copy of the sample installation (qlt/ and samples/), with
    the user's folders (home, XDG_*) beside it; removed by remove()."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="dudaz-a11y.")
        self.root = os.path.join(self.folder, "sample")
        sample = os.path.join(source_dir(), "sample")
        os.makedirs(self.root)
        shutil.copytree(os.path.join(sample, "qlt"), os.path.join(self.root, "qlt"))
        shutil.copytree(os.path.join(sample, "samples"), os.path.join(self.root, "samples"))
        os.makedirs(os.path.join(self.root, "qlt", "local", "starts"), exist_ok=True)
        self.home = os.path.join(self.folder, "home")
        for d in ("home", "config", "data", "state", "cache"):
            os.makedirs(os.path.join(self.folder, d), exist_ok=True)

    def path(self, relative):
        """A path inside the installation."""
        return os.path.join(self.root, relative)

    def environment(self):
        """The variables that point a program at this installation."""
        return {
            "tesselhome": self.root,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_DATA_HOME": os.path.join(self.folder, "data"),
            "XDG_STATE_HOME": os.path.join(self.folder, "state"),
            "XDG_CACHE_HOME": os.path.join(self.folder, "cache"),
        }

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def program(variable="DUDAZ_PROGRAM", name="dudaz"):
    p = os.environ.get(variable)
    if not p:
        raise HarnessError("%s is not set: run the test through ctest (tests/a11y/CMakeLists.txt)" % variable)
    if not os.access(p, os.X_OK):
        raise HarnessError("%s names %s, which is no program: build the target %s" % (variable, p, name))
    return p


def cli(args, installation):
    """dudazcli args on the installation: (status, stdout, stderr)."""
    env = dict(os.environ)
    env.update(installation.environment())
    done = subprocess.run([program("DUDAZ_CLI", "dudazcli")] + list(args), env=env, cwd=installation.home,
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def shots_dir():
    d = os.environ.get("DUDAZ_SHOTS_DIR") or os.getcwd()
    os.makedirs(d, exist_ok=True)
    return d


def screenshot(name):
    """The whole screen into <DUDAZ_SHOTS_DIR>/<name>.png; its path."""
    path = os.path.join(shots_dir(), name + ".png")
    subprocess.run([_need("import", "package imagemagick"), "-window", "root", path], check=True, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


# --- one run of the program --------------------------------------------------


class Dudaz:
    """The real dudaz with args, on a fresh copy of the sample installation
    (or the installation given, which the caller keeps and removes).

        with Dudaz(["-c", "Configs"], theme="Adwaita:dark") as app:
            ...

    On entry it waits for the dialog's window and for the dialog on the
    accessibility bus; on exit the program is killed if it still runs and
    an installation of its own is removed. The program's standard output
    and error go to files: stdout() and stderr() read them."""

    def __init__(self, args=(), installation=None, theme=None, env=None, start_timeout=60):
        self.args = list(args)
        self.own_installation = installation is None
        self.installation = installation
        self.theme = theme
        self.extra_env = dict(env or {})
        self.start_timeout = start_timeout
        self.process = None
        self.window = None
        self.app = None
        self.dialog = None
        self.status = None

    # -- start and end

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.kill()
            raise
        return self

    def __exit__(self, *exc):
        self.kill()
        return False

    def start(self):
        exe = program()
        pyatspi()  # the buses must be up
        if self.installation is None:
            self.installation = Installation()
        env = dict(os.environ)
        env.update(self.installation.environment())
        env.setdefault("LANG", "C.UTF-8")
        env.pop("GTK_THEME", None)
        if self.theme:
            env["GTK_THEME"] = self.theme
        env.update(self.extra_env)
        self._out_path = os.path.join(self.installation.folder, "dudaz-stdout.txt")
        self._err_path = os.path.join(self.installation.folder, "dudaz-stderr.txt")
        self._out = open(self._out_path, "w")
        self._err = open(self._err_path, "w")
        self.process = subprocess.Popen([exe] + self.args, env=env, cwd=self.installation.home,
                                        stdout=self._out, stderr=self._err, stdin=subprocess.DEVNULL)
        self.window = wait_for("the dialog's window \"%s\"" % TITLE, self._window, timeout=self.start_timeout)
        self.app = wait_for("dudaz on the accessibility bus", self._accessible, timeout=self.start_timeout)
        self.dialog = wait_for("the dialog \"%s\" on the accessibility bus" % TITLE, self._dialog,
                               timeout=self.start_timeout)
        wait_for("the dialog's pages", lambda: find(self.dialog, "page tab list"), timeout=self.start_timeout)

    def _ended(self):
        if self.process.poll() is not None:
            raise HarnessError("dudaz ended with status %d:\n%s" % (self.process.returncode, self.output()))

    def _window(self):
        self._ended()
        return display().window(self.process.pid, TITLE)

    def _accessible(self):
        self._ended()
        desktop = pyatspi().Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _dialog(self):
        self._ended()
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.name == TITLE:
                return child
        return None

    def close(self, timeout=30):
        """Closes the dialog as a window manager's close button does and
        waits for the program to end; its exit status."""
        display().close(self.window)
        try:
            self.status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("dudaz did not end within %d s after WM_DELETE_WINDOW" % timeout)
        return self.status

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for f in (getattr(self, "_out", None), getattr(self, "_err", None)):
            if f is not None and not f.closed:
                f.close()
        if self.own_installation and self.installation is not None:
            self.installation.remove()

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stdout(self):
        self._out.flush()
        with open(self._out_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        self._err.flush()
        with open(self._err_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def output(self):
        return self.stdout() + self.stderr()

    # -- the dialog

    def find(self, roles=None, name=None, only_showing=True):
        return find(self.dialog, roles, name, only_showing)

    def find_all(self, roles=None, name=None, only_showing=True):
        return find_all(self.dialog, roles, name, only_showing)

    def control(self, roles, name=None, timeout=10):
        """Waits for a control shown with one of the roles and the name."""
        return wait_for("%s \"%s\"\n%s" % (roles, name, "(see dump() for the tree)"),
                        lambda: find(self.dialog, roles, name), timeout=timeout)

    def field_after(self, label_text, timeout=10):
        """Waits for the text field after the label."""
        return wait_for("the field after \"%s\"" % label_text, lambda: field_after(self.dialog, label_text),
                        timeout=timeout)

    def tabs(self):
        notebook = find(self.dialog, "page tab list")
        return [notebook.getChildAtIndex(i) for i in range(notebook.childCount)]

    def current_page(self):
        """The name of the notebook page shown."""
        for tab in self.tabs():
            if has_state(tab, "selected"):
                return tab.name
        return None

    def page(self, name):
        """Turns to the page named name (through AT-SPI Selection) and waits
        until it is shown."""
        notebook = find(self.dialog, "page tab list")
        names = [t.name for t in self.tabs()]
        if name not in names:
            raise HarnessError("no page \"%s\" among %s" % (name, names))
        notebook.querySelection().selectChild(names.index(name))
        wait_for("the page \"%s\"" % name, lambda: self.current_page() == name)

    def page_tab(self, name):
        """The accessible page (tab) named name, under which its controls are."""
        for t in self.tabs():
            if t.name == name:
                return t
        raise HarnessError("no page \"%s\"" % name)

    def dump(self):
        return dump(self.dialog)

    # -- keys, mouse, screen

    def _xdotool(self, *args):
        subprocess.run([_need("xdotool", "package xdotool")] + [str(a) for a in args], check=True, timeout=30)

    def focus_window(self):
        self._xdotool("windowfocus", "--sync", self.window.id)

    def key(self, *keys):
        """Presses keys (xdotool names: "Tab", "ctrl+f", "Return", "Down")
        on the focused dialog, one after the other."""
        self.focus_window()
        self._xdotool("key", "--delay", "50", *keys)

    def type(self, text):
        """Types text as key presses on the focused dialog."""
        self.focus_window()
        self._xdotool("type", "--delay", "30", text)

    def click(self, node, button=1, double=False):
        """A real mouse click in the middle of node."""
        e = node.queryComponent().getExtents(pyatspi().DESKTOP_COORDS)
        self.focus_window()
        self._xdotool("mousemove", "--sync", e.x + e.width // 2, e.y + e.height // 2)
        self._xdotool("click", "--repeat", 2 if double else 1, button)

    def focused(self):
        """The control that has the keyboard focus, or None."""
        for n in walk(self.dialog):
            if has_state(n, "focused"):
                return n
        return None

    def shot(self, name, settle=0.3):
        """A screenshot of the screen into <DUDAZ_SHOTS_DIR>/<name>.png after
        the last change was drawn; its path."""
        time.sleep(settle)  # lets the toolkit paint what was just changed
        return screenshot(name)

    def pixel(self, x, y):
        return display().pixel(x, y)


# --- running the tests -------------------------------------------------------


def main():
    """Starts the buses, runs the test cases of the calling file (unittest,
    verbose) and takes the buses down; exits with 0 only when every test
    passed. A failure to start the buses fails the run."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    buses = Buses()
    try:
        try:
            buses.start()
        except HarnessError as error:
            print("dudaz_a11y: FAILED: %s" % error, file=sys.stderr, flush=True)
            sys.exit(1)
        program = unittest.main(module="__main__", exit=False, verbosity=2)
        result = program.result
        ok = result.wasSuccessful() and result.testsRun > 0 and not result.skipped
        if result.testsRun == 0:
            print("dudaz_a11y: FAILED: no test ran", file=sys.stderr, flush=True)
        if result.skipped:
            print("dudaz_a11y: FAILED: a test was skipped; these tests never skip", file=sys.stderr, flush=True)
    finally:
        buses.stop()
    sys.exit(0 if ok else 1)
