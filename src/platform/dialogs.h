// The program's modal dialogs, behind an interface so that tests can answer them.
#pragma once

#include <QString>

namespace platform {

enum MessageBoxStyle : int {
    YesNo = 4, // Yes and No, Yes the default, no icon
    Critical = 16, // critical icon and OK
};

enum MessageBoxResult : int {
    Ok = 1,
    Yes = 6,
    No = 7,
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Modal to the application; returns the button pressed.
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // Modal, with an empty entry field; the typed text, or the empty text on Cancel or close.
    virtual QString inputBox(const QString &prompt, const QString &title) = 0;
};

// The dialogs in use: the Qt ones unless a test installed its own.
Dialogs &dialogs();
// Installs replacement dialogs (not owned); nullptr goes back to the Qt ones.
void setDialogs(Dialogs *replacement);

} // namespace platform
