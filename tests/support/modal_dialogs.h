// Modal dialogs a test, a benchmark or a scenario answers while the code under test waits in them.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace test_support {

// The application's modal dialog once it is on screen, else nullptr.
inline QWidget *shownModalDialog()
{
    QWidget *dialog = QApplication::activeModalWidget();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Gives the next modal dialog to act as soon as it is on screen, once; act closes it.
inline void whenNextModalDialogOpens(std::function<void(QWidget *dialog)> act)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget *dialog = shownModalDialog();
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(10);
}

// Gives every modal dialog that comes on screen to answer, for as long as the watcher lives; answer
// says whether it dealt with the dialog, and a dialog it left is offered again at the next look.
class ModalDialogWatcher
{
public:
    explicit ModalDialogWatcher(std::function<bool(QWidget *dialog)> answer, int intervalMs = 10)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *dialog = shownModalDialog();
            if (dialog && dialog != m_answered && m_answer(dialog))
                m_answered = dialog;
        });
        m_timer.start(intervalMs);
    }
    ModalDialogWatcher(const ModalDialogWatcher &) = delete;
    ModalDialogWatcher &operator=(const ModalDialogWatcher &) = delete;

private:
    std::function<bool(QWidget *)> m_answer;
    QTimer m_timer;
    // The dialog answered last, until it is gone: a dialog closing is still the active one a while.
    QPointer<QWidget> m_answered;
};

} // namespace test_support
