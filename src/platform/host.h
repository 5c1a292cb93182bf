// What differs between a desktop and a web page as the program's host: showing a window, the fonts
// at hand, and the end of a run. On the desktop each is the plain toolkit call (host_desktop.cpp);
// the page's are in host_web.cpp. The build picks one.
#pragma once

class QFont;
class QWidget;

namespace platform {

// A font of the forms as the host draws it: on the desktop as it is; in a page, with the forms'
// fonts added first and hinted as fontconfig hints them on Linux.
void fitFontToHost(QFont &font);

// Shows a form's top-level window at its own size, with its title bar. (Qt for wasm shows every
// top-level window that is no dialog full screen.) In a page, every window and dialog shown from
// then on stands whole on the screen, frame included, also when the page's size changes.
void showWindow(QWidget *window);

// The widest a dialog's contents may make it and still stand whole on the screen with its frame:
// a page may be as narrow as a phone. On the desktop there is no such limit.
int widestDialog();

// Ends the run with the code: leaves the event loop; in a page, whose event loop never returns,
// tells the page instead, which then shows that the program has ended.
void endRun(int code);

} // namespace platform
