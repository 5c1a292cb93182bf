#include "frame/program.h"

#include "core/runtime_error.h"
#include "platform/dialogs.h"
#include "time_config.h"

#include <QApplication>
#include <QWidget>

#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace frame {
namespace {

Program *theProgram = nullptr;

// Thrown by end() to leave the running handler at once; the handler's binding catches it.
struct ProgramEnd
{ };

const QString programName = QString::fromUtf16(time_config::programName);

// Counts a handler as running for as long as it runs, however it leaves: the count is down again
// before the error policy reports or ends.
class Running
{
public:
    explicit Running(int &depth)
        : m_depth(++depth)
    { }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;
    ~Running() { --m_depth; }

private:
    int &m_depth;
};

// A dialog that failed to open (the failure leaves the handler) is no longer counted open: the
// windows behind it would take no press again.
class ClosedIfNotOpened
{
public:
    explicit ClosedIfNotOpened(std::function<bool()> closed)
        : m_closed(std::move(closed))
        , m_exceptions(std::uncaught_exceptions())
    { }
    ClosedIfNotOpened(const ClosedIfNotOpened &) = delete;
    ClosedIfNotOpened &operator=(const ClosedIfNotOpened &) = delete;
    ~ClosedIfNotOpened()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_closed();
    }

private:
    std::function<bool()> m_closed;
    int m_exceptions;
};

} // namespace

Program::Program()
    : m_endAction([](int code) { QCoreApplication::exit(code); })
{
    Q_ASSERT(!theProgram);
    theProgram = this;
}

Program::~Program()
{
    m_instances.clear();
    // Windows unloaded by the last handlers are still waiting for their deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theProgram = nullptr;
}

Program &Program::current()
{
    Q_ASSERT(theProgram);
    return *theProgram;
}

void Program::handOver(Form &current, Form &target)
{
    target.show();
    current.unload();
    target.load();
}

void Program::end()
{
    throw ProgramEnd {};
}

void Program::runLoadHandler(const std::function<void()> &handler)
{
    if (m_depth > 0) {
        // Inside the show of a running handler: that handler's binding deals with any error.
        handler();
        return;
    }
    invoke(handler);
}

void Program::invoke(const std::function<void()> &handler) noexcept
{
    // After the end, and between a fatal error and the end its report leads to, nothing runs.
    if (m_ended || m_ending)
        return;
    try {
        const Running running(m_depth);
        handler();
    } catch (const ProgramEnd &) {
        endNow(0);
    } catch (const core::RuntimeError &error) {
        // Raised by the program's own steps from what the user typed: the handler stopped
        // before it changed anything, so the program goes on, unless no window is left (the
        // first one failed to load).
        report(error.description(), m_loaded == 0);
    } catch (const std::bad_alloc &) {
        report(QStringLiteral("Out of memory"), true);
    } catch (const std::exception &error) {
        report(QString::fromLocal8Bit(error.what()), true);
    } catch (...) {
        report(QStringLiteral("Unknown error"), true);
    }
}

std::function<bool()> Program::countDialogOpen()
{
    ++m_openDialogs;
    return [this, run = std::weak_ptr(m_lifetime), open = std::make_shared<bool>(true)] {
        if (run.expired() || !std::exchange(*open, false))
            return false;
        --m_openDialogs;
        return true;
    };
}

void Program::messageBox(const QString &prompt, platform::MessageBoxStyle style,
    const QString &title, std::function<void(platform::MessageBoxResult)> then)
{
    const std::function<bool()> closed = countDialogOpen();
    const ClosedIfNotOpened unless(closed);
    platform::dialogs().messageBox(prompt, style, title,
        [this, closed, then = std::move(then)](platform::MessageBoxResult result) {
            if (closed())
                invoke([&] { then(result); });
        });
}

void Program::inputDialog(
    const QString &prompt, const QString &title, std::function<void(const QString &)> then)
{
    const std::function<bool()> closed = countDialogOpen();
    const ClosedIfNotOpened unless(closed);
    platform::dialogs().inputDialog(
        prompt, title, [this, closed, then = std::move(then)](const QString &answer) {
            if (closed())
                invoke([&] { then(answer); });
        });
}

void Program::formLoaded()
{
    ++m_loaded;
}

void Program::formUnloaded()
{
    --m_loaded;
    if (m_loaded == 0 && !m_ended)
        endNow(0);
}

void Program::formLoadFailed()
{
    --m_loaded;
}

void Program::endNow(int code)
{
    // Unloading the forms below comes back here: each unload calls formUnloaded(), which ends the
    // program when the last form goes. m_ended, set before the first unload, makes that call
    // return at once, and every handler or end after it too. The count is then 0 outright,
    // whatever the unloads left it at. The windows are only hidden and their deletes deferred,
    // so the handler that asked for the end still has its controls until it has returned.
    if (m_ended)
        return;
    m_ended = true;
    m_exitCode = code;
    for (auto &[type, form] : m_instances)
        form->unload();
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->hide();
    m_loaded = 0;
    m_endAction(code);
}

void Program::report(const QString &description, bool thenEnd)
{
    m_ending = m_ending || thenEnd;
    const std::function<bool()> closed = countDialogOpen();
    const ClosedIfNotOpened unless(closed);
    platform::dialogs().messageBox(description, platform::MessageBoxStyle::Critical, programName,
        [this, closed, thenEnd](platform::MessageBoxResult) {
            if (closed() && thenEnd)
                endNow(1);
        });
}

} // namespace frame
