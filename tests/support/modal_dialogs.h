// Modal dialogs a test, a benchmark or a scenario answers once they are on screen.
#pragma once

#include "platform/dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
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

// Opens a dialog through the dialogs in use and waits for its answer; nothing when none came in
// time. (A late answer finds its slot still there.)
inline std::optional<platform::MessageBoxResult> messageBoxAnswer(const QString &prompt,
    platform::MessageBoxStyle style, const QString &title, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<platform::MessageBoxResult>>();
    platform::dialogs().messageBox(
        prompt, style, title, [answer](platform::MessageBoxResult result) { *answer = result; });
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return *answer;
}

inline std::optional<QString> inputDialogAnswer(
    const QString &prompt, const QString &title, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    platform::dialogs().inputDialog(
        prompt, title, [answer](const QString &text) { *answer = text; });
    if (!QTest::qWaitFor([answer] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return *answer;
}

} // namespace test_support
