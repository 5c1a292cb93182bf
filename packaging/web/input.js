// Text from input methods for the program's text boxes. While a text box has the program's
// focus, its element beside the canvas (accessibility.js) has the browser's, so what an IME,
// dictation or an on-screen keyboard commits lands there; this script hands the committed text to
// the program (src/platform/host_input.cpp), which puts it into the text box at the caret, and
// keeps the element's own value for the program to set. Keys that Qt takes go on to the canvas as
// before; a key that names a character Qt 6.4 drops (an emoji: more than one UTF-16 unit) is
// committed as text instead.
"use strict";

window.timeInput = (() => {
  const root = document.getElementById("accessible-window");
  let commit = null;
  let composedFrom = null;

  const editable = (element) =>
    (element.tagName === "INPUT" || element.tagName === "TEXTAREA") && !element.readOnly;
  // Named keys ("Enter", "ArrowLeft", "F5", "Dead") are letters and digits; one character of the
  // Basic Multilingual Plane is one unit, which Qt types itself.
  const characterKey = (event) =>
    event.key.length > 1 && !/^[A-Za-z][A-Za-z0-9]*$/.test(event.key) &&
    !event.ctrlKey && !event.altKey && !event.metaKey && !event.isComposing;

  // Before the element's own handlers, which send keys to the canvas.
  root.addEventListener("keydown", (event) => {
    if (!commit || !editable(event.target) || !characterKey(event))
      return;
    event.preventDefault();
    event.stopPropagation();
    commit(event.key);
  }, true);
  root.addEventListener("keyup", (event) => {
    if (commit && editable(event.target) && characterKey(event)) {
      event.preventDefault();
      event.stopPropagation();
    }
  }, true);

  root.addEventListener("beforeinput", (event) => {
    if (!commit || !editable(event.target) || event.isComposing)
      return;
    if (event.inputType !== "insertText" && event.inputType !== "insertReplacementText")
      return;
    event.preventDefault();
    const text = event.data ?? (event.dataTransfer ? event.dataTransfer.getData("text/plain") : "");
    if (text)
      commit(text);
  });
  // A composition shows its text in the element while it goes on (that cannot be refused); its
  // end commits the text, and the element goes back to the program's value.
  root.addEventListener("compositionstart", (event) => {
    if (editable(event.target))
      composedFrom = event.target.value;
  });
  root.addEventListener("compositionend", (event) => {
    if (!editable(event.target))
      return;
    if (composedFrom !== null)
      event.target.value = composedFrom;
    composedFrom = null;
    if (commit && event.data)
      commit(event.data);
  });

  return { connect: (to) => { commit = to; } };
})();
