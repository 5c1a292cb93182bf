// A form: one window of the program, built from its design when loaded and destroyed when
// unloaded. The form object itself outlives its windows; it is the default instance that the
// frame keeps for the whole run.
#pragma once

#include "platform/dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace frame {

class Form
{
public:
    Form() = default;
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;
    virtual ~Form();

    bool isLoaded() const { return !m_window.isNull(); }
    // The window while the form is loaded, else nullptr.
    QWidget *window() const { return m_window.data(); }

    // Builds the window and its controls from the design, then runs the load handler. Does
    // nothing when the form is loaded already.
    void load();
    // Loads the form when needed, then shows it modeless and without an owner.
    void show();
    // Hides the window at once and destroys it, with everything typed or shown in it, once the
    // running handler has returned.
    void unload();

protected:
    // Creates the controls as children of window, with their design-time values.
    virtual void build(QWidget *window) = 0;
    // The load handler; most forms have none.
    virtual void onLoad() { }

    // Moves from this form's window to the target's, as Program::handOver does.
    void handOverTo(Form &target);
    // Ends the program, as Program::end does: nothing more of the running handler runs.
    [[noreturn]] void endProgram();
    // Open a dialog as the running handler's last step, as Program::messageBox and inputDialog
    // do: then is the rest of the handler, once the dialog is answered.
    void messageBox(const QString &prompt, platform::MessageBoxStyle style, const QString &title,
        std::function<void(platform::MessageBoxResult)> then);
    void inputDialog(
        const QString &prompt, const QString &title, std::function<void(const QString &)> then);

    // Joins a button's click to one of this form's handlers through the frame's error policy.
    template<class Self> void onClick(QAbstractButton *button, void (Self::*handler)())
    {
        connectClick(button, [self = static_cast<Self *>(this), handler] { (self->*handler)(); });
    }
    // The same for a handler made from data, such as one row of a table.
    void onClick(QAbstractButton *button, std::function<void()> handler)
    {
        connectClick(button, std::move(handler));
    }

private:
    static void connectClick(QAbstractButton *button, std::function<void()> handler);
    void discardWindow();

    QPointer<QWidget> m_window;
};

} // namespace frame
