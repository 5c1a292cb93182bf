// Dragging selected text in a page (web build only).
#pragma once

namespace platform {

// From the first window shown on, no text control starts a drag of its selected text:
// a drag runs an event loop of its own until the drop, which a page cannot run while the browser
// waits for it, so the page would hang. A press on a selection and a move select anew instead, as
// in a control whose drag is off. Once; nothing else changes.
void keepTextInPlace();

} // namespace platform
