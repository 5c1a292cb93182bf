// Start-up: the application object, which connects to the window system.
#pragma once

#include <QApplication>

#include <memory>

namespace frame {

// Creates the application. Qt tries its window systems as usual; when it can open none, the
// process prints one line on standard error that says why and how to get a display, and exits
// with code 1 instead of aborting. Qt's own messages of the start-up show once it has succeeded.
std::unique_ptr<QApplication> createApplication(int &argc, char **argv);

} // namespace frame
