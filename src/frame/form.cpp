#include "frame/form.h"

#include "frame/program.h"
#include "platform/design.h"
#include "platform/host.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QWindow>

#include <utility>

namespace frame {
namespace {

// While a modal dialog is open the program's other windows take no input. Qt holds back the mouse,
// the keys and the window manager's close for them, but a press through the accessibility
// interface, or a click sent to a button itself, still reaches the button. A dialog of the
// program's own holds back every window of the program until its answer has come, whatever Qt
// takes for modal on the way (no handler waits in the dialog to hold the others back).
bool behindModalDialog(const QWidget *widget)
{
    if (Program::current().dialogOpen())
        return true;
    const QWindow *modal = QGuiApplication::modalWindow();
    return modal && widget->window()->windowHandle() != modal;
}

QAccessibleInterface *formWindowAccessible(const QString &className, QObject *object);

// A form's top-level window. Closing it from the title bar unloads its form without a question.
class FormWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit FormWindow(Form &form, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_form(form)
    {
        static const bool reported = [] {
            QAccessible::installFactory(formWindowAccessible);
            return true;
        }();
        Q_UNUSED(reported)
        setAttribute(Qt::WA_QuitOnClose, false);
        setFont(platform::formFont());
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (behindModalDialog(this)) {
            event->ignore();
            return;
        }
        event->accept();
        if (m_form.window() == this)
            m_form.unload();
    }

private:
    Form &m_form;
};

// Screen readers take a plain QWidget for a filler, even as a top-level window: a form's window
// is a frame with its title, as Qt reports a QMainWindow.
QAccessibleInterface *formWindowAccessible(const QString &, QObject *object)
{
    if (auto *window = dynamic_cast<FormWindow *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

Form::~Form()
{
    delete m_window.data();
}

void Form::load()
{
    if (isLoaded())
        return;
    Program &program = Program::current();
    m_window = new FormWindow(*this);
    program.formLoaded();
    try {
        build(m_window);
        program.runLoadHandler([this] { onLoad(); });
    } catch (...) {
        // A load handler that failed inside another handler leaves nothing loaded behind.
        discardWindow();
        program.formLoadFailed();
        throw;
    }
}

void Form::show()
{
    load();
    if (QWidget *w = window()) {
        platform::showWindow(w);
        w->raise();
        w->activateWindow();
    }
}

void Form::unload()
{
    if (!isLoaded())
        return;
    discardWindow();
    Program::current().formUnloaded();
}

void Form::handOverTo(Form &target)
{
    Program::current().handOver(*this, target);
}

void Form::endProgram()
{
    Program::current().end();
}

void Form::messageBox(const QString &prompt, platform::MessageBoxStyle style, const QString &title,
    std::function<void(platform::MessageBoxResult)> then)
{
    Program::current().messageBox(prompt, style, title, std::move(then));
}

void Form::inputDialog(
    const QString &prompt, const QString &title, std::function<void(const QString &)> then)
{
    Program::current().inputDialog(prompt, title, std::move(then));
}

void Form::discardWindow()
{
    QWidget *w = m_window.data();
    m_window.clear();
    w->hide();
    // The running handler may belong to a control of this window: destroy it afterwards.
    w->deleteLater();
}

void Form::connectClick(QAbstractButton *button, std::function<void()> handler)
{
    // Every handler's click passes here, so this one check keeps every window behind a modal dialog
    // from reacting, whatever the route of the press.
    QObject::connect(
        button, &QAbstractButton::clicked, button, [button, handler = std::move(handler)] {
            if (!behindModalDialog(button))
                Program::current().invoke(handler);
        });
}

} // namespace frame

#include "form.moc"
