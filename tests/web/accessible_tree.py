"""What a screen reader finds in the page: the browser's accessibility tree, read through the
DevTools protocol (Accessibility.getFullAXTree) in Chromium, as the scenarios check it at each step.
Firefox and WebKit give WebDriver no tree: there the page's elements are read as the engine holds
them (MirrorSnapshot), with the engine's own computed role and name of the window and of the
focused control (WebDriver's Get Computed Role and Label).

The page mirrors the program's active window (packaging/web/accessibility.js): a group, or a
dialog for the program's dialogs, named by the window's title, holding its controls, an element of
its own for each window shown (the one before it goes a moment after: the last is the shown one);
results come through two live regions that take turns, every other one with a no-break space at
its end. ANNOUNCEMENTS_WATCH notes every text a live region takes, from before the page's own
scripts run, so that a scenario can count the announcements of one press.
"""

import time

ANNOUNCEMENTS_WATCH = """
window.announcements = [];
document.addEventListener("DOMContentLoaded", () => {
  for (const region of document.querySelectorAll("[aria-live]")) {
    if (!region.id.startsWith("announce-"))
      continue;
    new MutationObserver(() => {
      if (region.textContent)
        announcements.push(region.textContent.trim());
    }).observe(region, { childList: true, characterData: true, subtree: true });
  }
});
"""

class Mismatch(Exception):
    pass


def spaced(text):
    """The text with its runs of white space as one space and none at its ends: how the browser
    gives a name or the page's title."""
    return " ".join((text or "").split())


def _value(node, key):
    return (node.get(key) or {}).get("value")


def _properties(node):
    return {p["name"]: (p.get("value") or {}).get("value") for p in node.get("properties", [])}


class Snapshot:
    """The tree at one moment: the mirrored window, its controls in order, the live regions' texts
    and what has the focus."""

    def __init__(self, driver):
        nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        self.nodes = {node["nodeId"]: node for node in nodes}
        self.title = driver.title
        canvas = driver.execute_cdp_cmd("DOM.describeNode", {
            "objectId": driver.execute_cdp_cmd("Runtime.evaluate", {
                "expression": "document.getElementById('screen')"})["result"]["objectId"]})
        canvas_node = canvas["node"]["backendNodeId"]
        self.canvas = [node for node in nodes if node.get("backendDOMNodeId") == canvas_node
                       and not node.get("ignored")]
        self.window = None
        self.live = []
        self.focused = None
        for node in nodes:
            if node.get("ignored"):
                continue
            role, props = _value(node, "role"), _properties(node)
            # The shown window is the last one.
            if role in ("group", "dialog", "alertdialog"):
                self.window = node
            if props.get("live") in ("polite", "assertive"):
                self.live.append(spaced(self.text_of(node)))
            if props.get("focused") and role != "RootWebArea":
                self.focused = node
        self.controls = []
        if self.window is not None:
            self._collect(self.window)

    def children(self, node):
        return [self.nodes[c] for c in node.get("childIds", []) if c in self.nodes]

    def text_of(self, node):
        if _value(node, "role") == "StaticText":
            return _value(node, "name") or ""
        return "".join(self.text_of(child) for child in self.children(node))

    def _collect(self, node):
        for child in self.children(node):
            role = _value(child, "role")
            if child.get("ignored") or role in ("generic", "none"):
                self._collect(child)
            elif role == "button":
                self.controls.append(("button", _value(child, "name"), None, child))
            elif role == "textbox":
                self.controls.append(("text box", _value(child, "name"),
                                      _value(child, "value") or "", child))
            elif role == "StaticText":
                self.controls.append(("text", _value(child, "name"), None, child))

    def window_role(self):
        return _value(self.window, "role") if self.window else None

    def window_name(self):
        return _value(self.window, "name") if self.window else None

    def modal(self):
        return bool(self.window and _properties(self.window).get("modal"))

    def control(self, kind, name):
        for control in self.controls:
            if control[0] == kind and control[1] == name:
                return control
        return None

    def describe(self):
        lines = [f"{self.window_role()} {self.window_name()!r}"
                 f"{' modal' if self.modal() else ''}, page titled {self.title!r}"]
        for kind, name, value, node in self.controls:
            focus = " (focused)" if node is self.focused else ""
            lines.append(f"  {kind} {name!r}" + (f" = {value!r}" if value is not None else "")
                         + focus)
        lines.append(f"  live regions: {self.live}")
        return "\n".join(lines)


# The mirror as the page's elements hold it: the shown window's element (the last one), its
# controls in order (hidden ones left out, as the tree leaves them out), the live regions, the
# focus. Its name is its title; what the engine should name it is what aria-labelledby points to
# (where a dialog is a group, its title and its text).
MIRROR = """
const root = document.getElementById("accessible-window");
const canvas = document.getElementById("screen");
const text = (id) => (document.getElementById(id) || {}).textContent || "";
const result = {
  window: null, controls: [], live: [], focused: null, title: document.title,
  canvasHidden: canvas.getAttribute("aria-hidden") === "true",
};
for (const region of document.querySelectorAll("[aria-live]"))
  result.live.push(region.textContent.trim());
const shown = root && !root.hidden ? root.lastElementChild : null;
if (shown) {
  const title = shown.querySelector(".window-title");
  const ids = (name) => (shown.getAttribute(name) || "").split(" ").filter(Boolean);
  const labelledBy = ids("aria-labelledby");
  result.window = {
    role: shown.getAttribute("role"), described: shown.getAttribute("aria-roledescription"),
    name: title ? title.textContent : "", label: labelledBy.map(text).join(" "),
    modal: shown.getAttribute("aria-modal") === "true",
    description: [...labelledBy.slice(1), ...ids("aria-describedby")].map(text).join(" "),
  };
  for (const element of shown.children) {
    if (element.hidden || element === title)
      continue;
    const kind = { BUTTON: "button", INPUT: "text box", TEXTAREA: "text box" }[element.tagName] ||
                 "text";
    const name = kind === "text box" ? element.getAttribute("aria-label") : element.textContent;
    result.controls.push([kind, name, kind === "text box" ? element.value : null, element.id]);
  }
}
const active = document.activeElement;
const focused = shown && shown.contains(active) && active !== shown ? active : null;
result.focused = focused && focused.id;
return [result, shown, focused];
"""

# The engine's role of each kind of control (WebDriver's computed role).
ROLES = {"button": {"button"}, "text box": {"textbox"}}
# A window that the page makes a group described as a dialog (Firefox on Linux), as the window's
# kind the scenarios expect.
DESCRIBED = {"dialog": "dialog", "alert": "alertdialog"}


class MirrorSnapshot(Snapshot):
    """The same questions as Snapshot, answered from the page's elements and the engine's
    computed roles and names (Firefox, WebKit)."""

    def __init__(self, driver):
        found, shown, active = driver.execute_script(MIRROR)
        self.nodes = {}
        self.title = found["title"]
        self.canvas = [] if found["canvasHidden"] else [{"role": {"value": "canvas"}}]
        self.live = found["live"]
        self.window = None
        self.controls = []
        self.focused = None
        self.engine_problems = []
        window = found["window"]
        if window is not None:
            role = window["role"]
            if role == "group" and window["described"] in DESCRIBED:
                role = DESCRIBED[window["described"]]
            self.window = {"role": {"value": role}, "name": {"value": window["name"]},
                           "description": {"value": window["description"]},
                           "properties": [{"name": "modal", "value": {"value": window["modal"]}}]}
            self._engine_check("the window", shown, {window["role"]}, window["label"])
        for kind, name, value, element_id in found["controls"]:
            node = {"id": element_id}
            self.controls.append((kind, name, value, node))
            if element_id == found["focused"]:
                self.focused = node
                self._engine_check(f"the focused {kind}", active, ROLES[kind], name)

    def _engine_check(self, what, element, roles, name):
        role, label = element.aria_role, element.accessible_name
        if role not in roles or spaced(label) != spaced(name):
            self.engine_problems.append(f"the engine takes {what} for {role} {label!r}")


class Reader:
    """Checks the tree against what a step expects, waiting a little for the page to catch up."""

    def __init__(self, driver, timeout=10.0):
        self.driver = driver
        self.timeout = timeout

    def snapshot(self):
        if getattr(self.driver, "engine", "chromium") == "chromium":
            return Snapshot(self.driver)
        return MirrorSnapshot(self.driver)

    def announcements(self):
        return self.driver.execute_script("return window.announcements.slice()")

    def expect(self, step, window, controls=(), focus=None, live=None, dialog=False,
               values=None):
        """Waits until the tree shows the window (by title) as a group, or a modal dialog, with
        the controls (kind, name) in that order among its own (a dialog described by its first
        text), the text boxes' values, the focus on the control named focus, and live, when
        given, as the live regions' text;
        the page is titled by the window and its canvas is out of the tree."""
        def problems(s):
            found = list(getattr(s, "engine_problems", []))
            if s.canvas:
                found.append("the canvas is in the tree: "
                             f"{[_value(n, 'role') for n in s.canvas]}")
            want_role = ("dialog", "alertdialog") if dialog else ("group",)
            if s.window_role() not in want_role or spaced(s.window_name()) != spaced(window):
                found.append(f"the window is {s.window_role()} {s.window_name()!r}, "
                             f"not {want_role[0]} {window!r}")
            if dialog and not s.modal():
                found.append("the dialog is not modal")
            # A dialog is described by its text, which a screen reader reads as it opens.
            texts = [name for kind, name in controls if kind == "text"]
            description = spaced(_value(s.window, "description") if s.window else None)
            if dialog and texts and spaced(texts[0]) not in description:
                found.append(f"the dialog is described as {description!r}")
            if spaced(s.title) != spaced(window):
                found.append(f"the page is titled {s.title!r}")
            shown = [(kind, name) for kind, name, _, _ in s.controls]
            at = 0
            for wanted in controls:
                try:
                    at = shown.index(tuple(wanted), at) + 1
                except ValueError:
                    found.append(f"no {wanted[0]} {wanted[1]!r} in its place")
            for name, value in (values or {}).items():
                control = s.control("text box", name)
                if control is None or control[2] != value:
                    found.append(f"the text box {name!r} holds "
                                 f"{control[2] if control else None!r}, not {value!r}")
            if focus is not None:
                names = [c[1] for c in s.controls if c[3] is s.focused]
                if names != [focus]:
                    found.append(f"the focus is on {names or 'nothing of the window'}, "
                                 f"not {focus!r}")
            if live is not None and spaced(live) not in s.live:
                found.append(f"the live regions read {s.live}, not {live!r}")
            return found

        deadline = time.monotonic() + self.timeout
        while True:
            snapshot = self.snapshot()
            found = problems(snapshot)
            if not found:
                print(f"scenario: {step}: the tree shows {snapshot.window_role()} "
                      f"{snapshot.window_name()!r} with {len(snapshot.controls)} controls")
                return snapshot
            if time.monotonic() > deadline:
                raise Mismatch(f"{step}: " + "; ".join(found) + "\n" + snapshot.describe())
            time.sleep(0.2)

    def expect_announced(self, step, before, words, times=1):
        """Waits until the live regions took words exactly times since before (a count of
        announcements()), and nothing else."""
        deadline = time.monotonic() + self.timeout
        while True:
            new = self.announcements()[before:]
            if new == [words] * times:
                # Nothing more comes of the same press.
                time.sleep(0.5)
                new = self.announcements()[before:]
                if new == [words] * times:
                    print(f"scenario: {step}: announced {words!r}" + (f" {times} times" if times > 1 else ""))
                    return
            if time.monotonic() > deadline or len(new) > times:
                raise Mismatch(f"{step}: the live regions announced {new}, "
                               f"not {[words] * times}")
            time.sleep(0.1)

    def press(self, name):
        """A screen reader's click on the button's element (the element's own click, as
        Chromium's default action gives it)."""
        pressed = self.driver.execute_script(
            "for (const b of document.querySelectorAll('#accessible-window > :last-child button'))"
            "  if (b.textContent === arguments[0]) { b.click(); return true; }"
            "return false;", name)
        if not pressed:
            raise Mismatch(f"no element for the button {name!r}")

    def focus(self, kind, name):
        """Focus given to the control's element, as a screen reader gives it."""
        tag = {"button": "button", "text box": "input, textarea"}[kind]
        done = self.driver.execute_script(
            "for (const e of document.querySelectorAll("
            "    '#accessible-window > :last-child :is(' + arguments[0] + ')'))"
            "  if ((e.getAttribute('aria-label') || e.textContent) === arguments[1]) {"
            "    e.focus(); return true; }"
            "return false;", tag, name)
        if not done:
            raise Mismatch(f"no element for the {kind} {name!r}")

    def ids(self):
        """The program's ids of the mirrored controls, by name."""
        return self.driver.execute_script(
            "const ids = {};"
            "for (const e of document.querySelectorAll('#accessible-window > :last-child [data-id]'))"
            "  ids[e.getAttribute('aria-label') || e.textContent] = Number(e.dataset.id);"
            "return ids;")
