// The frame of the program: the default instance of each form, the hand-over from one window to
// the next, the end of the program and the error policy that every handler runs under.
#pragma once

#include "frame/form.h"
#include "platform/dialogs.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

namespace frame {

class Program
{
public:
    Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();

    // This run of the program; exactly one exists while the program runs.
    static Program &current();

    // The default instance of form type F, created on first reference and kept to the end.
    template<class F> F &instance()
    {
        std::unique_ptr<Form> &slot = m_instances[std::type_index(typeid(F))];
        if (!slot)
            slot = std::make_unique<F>();
        return static_cast<F &>(*slot);
    }

    // Moves from the current window to the target: shows the target (loading it, so its load
    // handler runs while the current window is still on screen), unloads the current form, then
    // loads the target, which it already is.
    void handOver(Form &current, Form &target);

    // Ends the program at once: every window goes and nothing more of the calling handler runs.
    // It throws to leave the handler, and the handler's binding (invoke) catches it: no handler
    // may catch (...) around a call that can end the program, or the program would go on.
    [[noreturn]] void end();

    // Runs a click handler, or the first show, under the error policy. An error raised by the
    // program's own steps from what the user typed is reported and the program goes on; any other
    // failure is reported and ends the program. Nothing ever leaves it.
    void invoke(const std::function<void()> &handler) noexcept;
    // Runs a load handler: inside a running handler (the show of a hand-over) an error passes on
    // to that handler, which stops there; otherwise as invoke().
    void runLoadHandler(const std::function<void()> &handler);

    // Open a dialog from a running handler and return at once; then is the rest of that handler,
    // run as a handler of its own (invoke) once the dialog is answered, so opening the dialog is
    // the handler's last step. Until the answer, no other handler runs, by any route: every window
    // of the program is behind the dialog.
    void messageBox(const QString &prompt, platform::MessageBoxStyle style, const QString &title,
        std::function<void(platform::MessageBoxResult)> then);
    void inputDialog(
        const QString &prompt, const QString &title, std::function<void(const QString &)> then);
    // Whether a dialog of the program (one a handler opened, or an error report) is open.
    bool dialogOpen() const { return m_openDialogs > 0; }

    int loadedForms() const { return m_loaded; }
    bool hasEnded() const { return m_ended; }
    int exitCode() const { return m_exitCode; }

    // What ending the program does once every window is gone; by default it leaves the event loop
    // with the code. Tests replace it.
    void setEndAction(std::function<void(int)> action) { m_endAction = std::move(action); }

private:
    friend class Form;
    void formLoaded();
    void formUnloaded();
    // A load that failed: the count goes down, but the error policy decides what follows.
    void formLoadFailed();
    void endNow(int code);
    // Shows the error report; with thenEnd the program ends once it is closed, and nothing else
    // of the program runs before.
    void report(const QString &description, bool thenEnd);
    // Counts one more dialog open. What it returns is the first step of the dialog's answer: it
    // counts the dialog closed and says whether the answer is to be taken, which it is once, and
    // only while this run lasts.
    std::function<bool()> countDialogOpen();

    std::map<std::type_index, std::unique_ptr<Form>> m_instances;
    std::function<void(int)> m_endAction;
    int m_loaded = 0;
    int m_depth = 0;
    int m_openDialogs = 0;
    // Gone with this run: an answer that comes after it finds nothing to answer.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
    // A fatal error's report is open: the end comes when it is closed.
    bool m_ending = false;
    bool m_ended = false;
    int m_exitCode = 0;
};

} // namespace frame
