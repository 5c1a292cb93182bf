// The program's modal dialogs, behind an interface so that tests can answer them.
#pragma once

#include <QString>

#include <cstdint>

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

    // Modal to the application; returns the button pressed.
    virtual MessageBoxResult messageBox(
        const QString &prompt, MessageBoxStyle style, const QString &title)
        = 0;
    // Modal, with an empty entry field; the typed text, or the empty text on Cancel or close.
    virtual QString inputDialog(const QString &prompt, const QString &title) = 0;
};

// The dialogs in use: the Qt ones unless a test installed its own.
Dialogs &dialogs();
// Installs replacement dialogs (not owned); nullptr goes back to the Qt ones.
void setDialogs(Dialogs *replacement);

} // namespace platform
