// The program's modal dialogs, behind an interface so that tests can answer them. A dialog opens
// and the call returns at once; its answer comes to a callback once the dialog is closed. No
// dialog runs an event loop of its own, so a page needs no way to block inside the browser.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

enum class MessageBoxStyle {
    YesNo, // Yes and No, Yes the default, no icon
    Critical, // critical icon and OK
};

// The button pressed. The values are the buttons' numbers, which the exit question keeps as a
// 16-bit integer before it compares it with Yes.
enum class MessageBoxResult : std::int32_t {
    Ok = 1,
    Yes = 6,
    No = 7,
};

constexpr std::int32_t buttonNumber(MessageBoxResult result)
{
    return static_cast<std::int32_t>(result);
}

class Dialogs
{
public:
    Dialogs() = default;
    virtual ~Dialogs() = default;
    Q_DISABLE_COPY_MOVE(Dialogs)

    using MessageBoxAnswer = std::function<void(MessageBoxResult)>;
    using InputDialogAnswer = std::function<void(const QString &)>;

    // Opens a message box modal to the application; answered gets the button pressed once it is
    // closed.
    virtual void messageBox(const QString &prompt, MessageBoxStyle style, const QString &title,
        MessageBoxAnswer answered)
        = 0;
    // Opens a modal input dialog with an empty entry field; answered gets the typed text, or the
    // empty text on Cancel or close.
    virtual void inputDialog(
        const QString &prompt, const QString &title, InputDialogAnswer answered)
        = 0;
};

// The dialogs in use: the Qt ones unless a test installed its own.
Dialogs &dialogs();
// Installs replacement dialogs (not owned); nullptr goes back to the Qt ones.
void setDialogs(Dialogs *replacement);

} // namespace platform
