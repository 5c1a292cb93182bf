#include "frame/program.h"

#include "core/runtime_error.h"
#include "platform/dialogs.h"
#include "time_config.h"

#include <QApplication>
#include <QWidget>

#include <new>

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
    if (m_ended)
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
        report(error.description());
        if (m_loaded == 0)
            endNow(1);
    } catch (const std::bad_alloc &) {
        report(QStringLiteral("Out of memory"));
        endNow(1);
    } catch (const std::exception &error) {
        report(QString::fromLocal8Bit(error.what()));
        endNow(1);
    } catch (...) {
        report(QStringLiteral("Unknown error"));
        endNow(1);
    }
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

void Program::report(const QString &description)
{
    platform::dialogs().messageBox(description, platform::MessageBoxStyle::Critical, programName);
}

} // namespace frame
