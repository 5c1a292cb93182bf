// Text from the browser's input methods (web build only): what an IME, dictation, an on-screen
// keyboard or an emoji key commits in the page (packaging/web/input.js) reaches the focused text
// box as typing does.
#pragma once

namespace platform {

// Connects the page's input script, once; on a page without it (the widget tests' page) it does
// nothing.
void startInputBridge();

} // namespace platform
