// The text boxes' menus in a page (web build only): Paste takes the text on the system clipboard,
// as Ctrl+V does, also when it was copied in another program.
#pragma once

namespace platform {

// Watches the text boxes' menus from then on, once; in a browser without a clipboard the page may
// read (navigator.clipboard.readText(), in a secure context only), Paste stays as Qt makes it.
void startBrowserPaste();

} // namespace platform
