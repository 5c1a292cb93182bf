/*
 * Passes window showing and run ending straight to Qt, leaving fonts unchanged.
 */
#include "platform/host.h"

#include <QCoreApplication>
#include <QWidget>

#include <climits>

namespace platform {

void fitFontToHost(QFont & /*font*/) { }

void showWindow(QWidget *window)
{
    window->show();
}

int widestDialog()
{
    return INT_MAX;
}

void endRun(int code)
{
    // Returns to the caller; with no event loop running it does nothing.
    QCoreApplication::exit(code);
}

} // namespace platform
