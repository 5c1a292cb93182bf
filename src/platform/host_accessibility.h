// The page's accessibility bridge (web build only): the active window's accessible tree mirrored
// into elements beside the canvas for the browser's screen readers
// (packaging/web/accessibility.js).
#pragma once

namespace platform {

// Starts the mirror, once; the first window shown does. On a page without the mirror's script
// (the widget tests' page) it does nothing.
void startAccessibilityMirror();

} // namespace platform
