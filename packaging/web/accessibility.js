// The program's controls for the browser's screen readers. Qt 6.4 for wasm draws every window on
// the canvas and tells the browser nothing of them; the program (src/platform/host_accessibility.cpp)
// hands this script the active window's controls after every change, and this script keeps an
// element for each beside the canvas, at the control's place: buttons as <button>, text boxes as
// <input> or <textarea> with their value and selection, labels as text, inside an element of the
// window's own: a window, a dialog or an alert dialog labelled by its title. Each window shown
// gets a new element, made before the focus moves into it and the old one removed after, so that
// screen readers hear the new window, its title and its focused control as it opens. Focus
// follows the program's both ways, and a press on an element (a screen reader's click, Enter or
// Space) is a press through the program's accessibility interface.
"use strict";

window.timeAccessibility = (() => {
  const canvas = document.getElementById("screen");
  const root = document.getElementById("accessible-window");
  // Two live regions taking turns: the same words again are a change too.
  const regions = [document.getElementById("announce-1"), document.getElementById("announce-2")];
  const pageTitle = document.title;
  const tags = { button: "BUTTON", input: "INPUT", textarea: "TEXTAREA", text: "DIV" };
  let focusInProgram = () => {};
  let pressInProgram = () => {};
  let programFocus = 0;
  let nextRegion = 0;
  let announced = 0;
  // The shown window: the program's key for it (a window shown again has a new one), its element,
  // its title's, and its controls' by the program's accessible id.
  let shown = null;
  let windows = 0;
  const windowOverlap = 1000; // ms
  // Firefox on Linux makes an ARIA dialog a window of its own on the accessibility bus, and Orca
  // 43 takes the window events that come of it for a change of application, which turns its
  // focus mode off: the digits typed into the dialog's text box go to Orca's heading commands.
  // There a dialog is a group that says it is a dialog.
  const dialogsAsWindows = /\bFirefox\//.test(navigator.userAgent) &&
                           /Linux/.test(navigator.platform);
  const elements = () => (shown ? shown.controls : new Map());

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
  // The focused text box's selection, once it has the page's focus: a screen reader speaks a
  // selection made there (Highlight's). The other text boxes' are left alone, as a change there
  // would draw a screen reader's focus to them.
  function followSelection(control) {
    const element = elements().get(control.id);
    if (!element || document.activeElement !== element || !("selectionStart" in control))
      return;
    const direction = control.selectionBackward ? "backward" : "forward";
    if (element.selectionStart !== control.selectionStart ||
        element.selectionEnd !== control.selectionEnd ||
        (control.selectionStart !== control.selectionEnd &&
         element.selectionDirection !== direction))
      element.setSelectionRange(control.selectionStart, control.selectionEnd, direction);
  }

  // With fallback, a window without a focused control takes the focus itself (when the focus
  // went with the window before), so that it is heard; it is not focused sooner, as its
  // control has the focus a moment later, and a screen reader's caret left in the window would
  // draw the reader back there.
  function followFocus(changed, fallback = false) {
    const element = elements().get(programFocus) || (fallback && shown && shown.element);
    const active = document.activeElement;
    const inProgram = !active || active === document.body || active === canvas ||
                      root.contains(active);
    if (!element || active === element || !inProgram)
      return;
    if (!changed && shown.element.contains(active) && active !== shown.element)
      return;
    // Once a control has it, the window takes it no more.
    if (element === shown.element)
      element.tabIndex = -1;
    else
      shown.element.removeAttribute("tabindex");
    element.focus({ preventScroll: true });
  }

  // A window's element: a dialog (an alert dialog for a message) or a window, labelled by its
  // title, which stands over the title bar Qt draws.
  function makeWindow(tree) {
    const element = document.createElement("div");
    const title = document.createElement("div");
    title.id = "window-title-" + ++windows;
    title.className = "window-title";
    element.append(title);
    if (!tree.dialog) {
      element.setAttribute("role", "group");
      element.setAttribute("aria-roledescription", "window");
    } else if (dialogsAsWindows) {
      element.setAttribute("role", "group");
      element.setAttribute("aria-roledescription", tree.alert ? "alert" : "dialog");
    } else {
      element.setAttribute("role", tree.alert ? "alertdialog" : "dialog");
    }
    element.setAttribute("aria-labelledby", title.id);
    // Keys on the window itself (while it has the focus) are the program's too.
    element.addEventListener("keydown", (event) => {
      if (event.target === element)
        keyDown(event);
    });
    element.addEventListener("keyup", (event) => {
      if (event.target === element)
        keyUp(event);
    });
    return { key: tree.key, element, title, controls: new Map() };
  }

  function removeWindow(old) {
    // The document's selection left in the old window would move into the new one as the old
    // goes, and Firefox tells of that as a caret moved there, to which Orca moves silently.
    const selection = document.getSelection();
    if (selection && selection.rangeCount && old.element.contains(selection.anchorNode))
      selection.removeAllRanges();
    old.element.remove();
    if (!shown)
      root.hidden = true;
    else if (document.activeElement === document.body || !document.activeElement)
      followFocus(true, true);
  }

  function update(tree) {
    if (!tree) {
      const old = shown;
      shown = null;
      if (old)
        removeWindow(old);
      root.hidden = true;
      document.title = pageTitle;
      return;
    }
    root.hidden = false;
    let old = null;
    const opened = !shown || shown.key !== tree.key;
    if (opened) {
      old = shown;
      shown = makeWindow(tree);
    }
    const element = shown.element;
    if (tree.modal)
      element.setAttribute("aria-modal", "true");
    else
      element.removeAttribute("aria-modal");
    if (shown.title.textContent !== tree.title)
      shown.title.textContent = tree.title;
    place(shown.title, { x: 0, y: 0, width: tree.width, height: tree.titleHeight }, { x: 0, y: 0 });
    document.title = tree.title || pageTitle;
    // The window's element covers the window, frame included; its controls are placed in it.
    place(element, tree, { x: 0, y: 0 });
    const controls = shown.controls;
    const seen = new Set();
    const texts = [];
    let previous = shown.title;
    for (const control of tree.controls) {
      let made = controls.get(control.id);
      if (!made || made.tagName !== tags[control.kind]) {
        if (made)
          made.remove();
        made = make(control);
        controls.set(control.id, made);
      }
      fill(made, control, tree);
      if (made !== previous.nextSibling)
        element.insertBefore(made, previous.nextSibling);
      previous = made;
      seen.add(control.id);
      if (control.kind === "text" && control.name)
        texts.push(made.id);
    }
    for (const [id, gone] of controls) {
      if (!seen.has(id)) {
        gone.remove();
        controls.delete(id);
      }
    }
    // A dialog is read with its text as it opens: its description, or where it is a group, its
    // name, as a screen reader reads a group's name only.
    if (tree.dialog && dialogsAsWindows)
      element.setAttribute("aria-labelledby", [shown.title.id, ...texts].join(" "));
    else if (tree.dialog && texts.length)
      element.setAttribute("aria-describedby", texts.join(" "));
    else
      element.removeAttribute("aria-describedby");
    // The new window is whole in the page before the focus moves into it, and the old one goes
    // after: a screen reader then hears the focus go from one window into the other.
    if (opened)
      root.append(element);
    const changed = opened || tree.focus !== programFocus;
    programFocus = tree.focus;
    followFocus(changed);
    const focused = tree.controls.find((control) => control.id === tree.focus);
    if (focused)
      followSelection(focused);
    // Firefox tells of the old window's removal before the focus, after which Orca takes the new
    // focus as known and does not read the new window; and Orca reads nothing of a focus that
    // comes after the control focused before went, as it may take a while to come to it. The old
    // window goes a second later.
    if (old) {
      old.element.removeAttribute("aria-modal");
      setTimeout(() => removeWindow(old), windowOverlap);
    }
    keepOneTabStop();
  }

  // Screen readers drop a message equal to the one before, whichever region carries it: every
  // other one ends in a no-break space, which is not spoken.
  function announce(words) {
    const region = regions[nextRegion];
    regions[1 - nextRegion].textContent = "";
    region.textContent = words + (announced++ % 2 ? "\u00a0" : "");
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
    const taken = forward(event);
    if (!taken && leavesProgram(event))
      return;
    if (taken || !(event.ctrlKey || event.metaKey)) {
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
      if (document.activeElement === canvas && elements().get(idOf(element)) === element)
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
      focusInProgram(id, false);
  });
  window.addEventListener("timeended", () => {
    update(null);
    for (const region of regions)
      region.textContent = "";
  });

  // No keyboard trap. In the page's Tab order the program is one stop, the element of the control
  // with the program's focus; the other controls are the program's own Tab's to reach (and a
  // screen reader's), and the canvas is none. Tab past either end of a window's focus chain comes
  // back from the program untaken (patches/qt6-base-web), and the browser moves the focus on to
  // the page's next or previous stop, or to its own controls, as from a page's last input.
  let tabInProgram = () => {};
  let tabDownInProgram = false;

  function leavesProgram(event) {
    return event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey;
  }

  function keepOneTabStop() {
    const controls = [...(shown ? shown.element : root).querySelectorAll("button, input, textarea")];
    const stop = controls.find((element) => idOf(element) === programFocus) || controls[0];
    for (const element of controls)
      element.tabIndex = element === stop ? 0 : -1;
  }

  // Focus that the browser's Tab brings into the program (from the page or the browser's own
  // controls) lands as the program's own Tab lands: a text box selects its text, as the browser
  // shows it selected, and typing replaces it. Such a Tab is seen only by its key's release.
  function startTabOrder() {
    canvas.tabIndex = -1;
    // The keys this script hands on to the canvas are not the browser's.
    window.addEventListener("keydown", (event) => {
      if (event.key === "Tab" && event.target !== canvas)
        tabDownInProgram = root.contains(event.target);
    }, true);
    window.addEventListener("keyup", (event) => {
      if (event.key !== "Tab" || event.target === canvas)
        return;
      const cameIn = !tabDownInProgram && root.contains(event.target) && idOf(event.target);
      tabDownInProgram = false;
      if (cameIn)
        tabInProgram(idOf(event.target), event.shiftKey);
    }, true);
  }

  function connectTabIn(tabIn) {
    tabInProgram = tabIn;
  }

  // start() once the page has drawn a frame with the program's first window: the frame Qt asked
  // for when the window was shown comes before this one's. A page whose frames are held back (in
  // the background) starts the mirror after a second all the same.
  function afterFirstFrame(start) {
    let started = false;
    const once = () => {
      if (!started) {
        started = true;
        start();
      }
    };
    requestAnimationFrame(() => setTimeout(once));
    setTimeout(once, 1000);
  }

  function connect(focus, press) {
    focusInProgram = focus;
    pressInProgram = press;
    hideCanvas();
    startFocusWatch();
    startTabOrder();
  }

  // press(id) is a screen reader's press on a control it still holds, its window no longer shown
  // (a dialog opened above it): the program decides whether it runs.
  return { afterFirstFrame, connect, connectTabIn, update, announce, press: (id) => pressInProgram(id) };
})();
