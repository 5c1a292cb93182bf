// The program's controls for the browser's screen readers. Qt 6.4 for wasm draws every window on
// the canvas and tells the browser nothing of them; the program (src/platform/host_accessibility.cpp)
// hands this script the active window's controls after every change, and this script keeps an
// element for each beside the canvas, at the control's place: buttons as <button>, text boxes as
// <input> or <textarea> with their value, labels as text, the window as a group or a dialog named
// by its title. Focus follows the program's both ways, and a press on an element (a screen
// reader's click, Enter or Space) is a press through the program's accessibility interface.
"use strict";

window.timeAccessibility = (() => {
  const canvas = document.getElementById("screen");
  const root = document.getElementById("accessible-window");
  // Two live regions taking turns: the same words again are a change too.
  const regions = [document.getElementById("announce-1"), document.getElementById("announce-2")];
  const pageTitle = document.title;
  const elements = new Map(); // the program's accessible id -> its element
  const tags = { button: "BUTTON", input: "INPUT", textarea: "TEXTAREA", text: "DIV" };
  let focusInProgram = () => {};
  let pressInProgram = () => {};
  let programFocus = 0;
  let nextRegion = 0;

  const idOf = (element) => Number(element.dataset.id);

  function make(control) {
    const element = document.createElement(tags[control.kind]);
    element.dataset.id = control.id;
    element.id = "control-" + control.id;
    if (control.kind === "button")
      element.type = "button";
    if (control.kind === "input")
      element.type = "text";
    if (control.kind !== "text")
      element.addEventListener("keydown", keyDown);
    if (control.kind !== "text")
      element.addEventListener("keyup", keyUp);
    return element;
  }

  function place(element, box, origin) {
    const style = element.style;
    style.left = box.x - origin.x + "px";
    style.top = box.y - origin.y + "px";
    style.width = box.width + "px";
    style.height = box.height + "px";
  }

  function fill(element, control, origin) {
    if (control.kind === "text" || control.kind === "button") {
      if (element.textContent !== control.name)
        element.textContent = control.name;
    } else {
      element.setAttribute("aria-label", control.name);
      if (element.value !== control.value)
        element.value = control.value;
      element.readOnly = control.readOnly;
    }
    if (control.description)
      element.setAttribute("aria-description", control.description);
    else
      element.removeAttribute("aria-description");
    element.disabled = control.disabled && control.kind !== "text";
    place(element, control, origin);
  }

  // The page's focus follows the program's while it is in the program: on the canvas, on one of
  // these elements, or nowhere (the focused element went with its window).
  function followFocus(changed) {
    const element = elements.get(programFocus);
    const active = document.activeElement;
    const inProgram = !active || active === document.body || active === canvas ||
                      root.contains(active);
    if (element && active !== element && inProgram && (changed || !root.contains(active)))
      element.focus({ preventScroll: true });
  }

  function update(tree) {
    if (!tree) {
      root.hidden = true;
      root.replaceChildren();
      elements.clear();
      document.title = pageTitle;
      return;
    }
    root.hidden = false;
    root.setAttribute("role", tree.dialog ? "dialog" : "group");
    root.setAttribute("aria-label", tree.title);
    if (tree.modal)
      root.setAttribute("aria-modal", "true");
    else
      root.removeAttribute("aria-modal");
    document.title = tree.title || pageTitle;
    // The window's element covers the window, frame included; its controls are placed in it.
    place(root, tree, { x: 0, y: 0 });
    const seen = new Set();
    const texts = [];
    let previous = null;
    for (const control of tree.controls) {
      let element = elements.get(control.id);
      if (!element || element.tagName !== tags[control.kind]) {
        if (element)
          element.remove();
        element = make(control);
        elements.set(control.id, element);
      }
      fill(element, control, tree);
      const following = previous ? previous.nextSibling : root.firstChild;
      if (element !== following)
        root.insertBefore(element, following);
      previous = element;
      seen.add(control.id);
      if (control.kind === "text" && control.name)
        texts.push(element.id);
    }
    for (const [id, element] of elements) {
      if (!seen.has(id)) {
        element.remove();
        elements.delete(id);
      }
    }
    // A dialog is read with its text as it opens.
    if (tree.dialog && texts.length)
      root.setAttribute("aria-describedby", texts.join(" "));
    else
      root.removeAttribute("aria-describedby");
    const changed = tree.focus !== programFocus;
    programFocus = tree.focus;
    followFocus(changed);
  }

  function announce(words) {
    const region = regions[nextRegion];
    regions[1 - nextRegion].textContent = "";
    region.textContent = words;
    nextRegion = 1 - nextRegion;
  }

  // Keys on an element are the program's, as on the canvas: Qt takes them there. Enter and Space
  // on a button press it, as a screen reader's click does.
  function pressKey(event) {
    return event.target.tagName === "BUTTON" && (event.key === "Enter" || event.key === " ") &&
           !event.ctrlKey && !event.altKey && !event.metaKey;
  }

  function forward(event) {
    const copy = new KeyboardEvent(event.type, {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey, keyCode: event.keyCode, charCode: event.charCode,
      which: event.which, bubbles: true, cancelable: true,
    });
    return !canvas.dispatchEvent(copy);
  }

  function keyDown(event) {
    // The key belongs to the element it reached: the program's focus goes there first, at once
    // (a focus the page took without telling, below, or whose action still waits).
    const id = idOf(event.target);
    if (id !== programFocus)
      focusInProgram(id, true);
    if (pressKey(event)) {
      event.preventDefault();
      if (!event.repeat)
        pressInProgram(idOf(event.target));
      return;
    }
    if (forward(event) || !(event.ctrlKey || event.metaKey)) {
      // The program has the key; the element itself changes nothing (no text, no focus move).
      if (!/^F\d+$/.test(event.key))
        event.preventDefault();
      return;
    }
    // Left to the browser: its copy, cut and paste, which Qt takes from the document or the canvas.
    if (!clipboardOnCanvas)
      return;
    const element = event.target;
    canvas.focus({ preventScroll: true });
    setTimeout(() => {
      if (document.activeElement === canvas && elements.get(idOf(element)) === element)
        element.focus({ preventScroll: true });
    }, 0);
  }

  function keyUp(event) {
    if (pressKey(event)) {
      event.preventDefault();
      return;
    }
    if (forward(event) || !/^F\d+$/.test(event.key))
      event.preventDefault();
  }

  // Focus given to an element by someone else than this script (a screen reader, a click) moves
  // the program's focus there.
  function focusTaken(element) {
    const id = root.contains(element) ? idOf(element) : 0;
    if (id && id !== programFocus)
      focusInProgram(id, false);
  }
  root.addEventListener("focusin", (event) => focusTaken(event.target));
  // Firefox moves the focus inside a browser window that does not have the system's focus (a
  // screen reader's window has it, or no window manager gave it) without any focus event until
  // the window gets it back. Meanwhile the page looks where its focus is, ten times a second.
  let focusWatch = 0;
  function watchFocus() {
    if (document.hasFocus()) {
      clearInterval(focusWatch);
      focusWatch = 0;
      return;
    }
    focusTaken(document.activeElement);
  }
  function startFocusWatch() {
    if (!focusWatch && !document.hasFocus())
      focusWatch = setInterval(watchFocus, 100);
  }
  window.addEventListener("blur", startFocusWatch);
  // Chromium exposes a focused canvas as an editable field whatever its aria-hidden says, and
  // goes on exposing it after: the canvas must not take the focus once it is hidden. Qt takes the
  // clipboard's events from the document in Chromium and from the canvas elsewhere (where the
  // canvas stays editable for them, and a click on it hands the focus on to the control).
  const clipboardOnCanvas = window.chrome === undefined;
  function hideCanvas() {
    if (!clipboardOnCanvas) {
      canvas.contentEditable = "false";
      // A click on the canvas leaves the focus on the control's element.
      canvas.addEventListener("mousedown", (event) => event.preventDefault());
    }
    canvas.addEventListener("focus", () => followFocus(true));
    if (document.activeElement === canvas)
      canvas.blur();
    canvas.setAttribute("aria-hidden", "true");
  }
  root.addEventListener("click", (event) => {
    const id = idOf(event.target);
    if (!id)
      return;
    if (event.target.tagName === "BUTTON")
      pressInProgram(id);
    else if (id !== programFocus)
      focusInProgram(id);
  });
  window.addEventListener("timeended", () => {
    update(null);
    for (const region of regions)
      region.textContent = "";
  });

  function connect(focus, press) {
    focusInProgram = focus;
    pressInProgram = press;
    hideCanvas();
    startFocusWatch();
  }

  // press(id) is a screen reader's press on a control it still holds, its window no longer shown
  // (a dialog opened above it): the program decides whether it runs.
  return { connect, update, announce, press: (id) => pressInProgram(id) };
})();
