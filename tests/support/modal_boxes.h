// Modal boxes that a test, a benchmark or a road answers while the code under test waits in them.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace test_support {

// The application's modal box once it is on screen, else nullptr.
inline QWidget *shownModalBox()
{
    QWidget *box = QApplication::activeModalWidget();
    return box && box->isVisible() ? box : nullptr;
}

// Gives the next modal box to act as soon as it is on screen, once; act closes it.
inline void whenNextModalBoxOpens(std::function<void(QWidget *box)> act)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        QWidget *box = shownModalBox();
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start(10);
}

// Gives every modal box that comes on screen to answer, for as long as the watcher lives; answer
// says whether it dealt with the box, and a box it left is offered again at the next look.
class ModalBoxWatcher
{
public:
    explicit ModalBoxWatcher(std::function<bool(QWidget *box)> answer, int intervalMs = 10)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            QWidget *box = shownModalBox();
            if (box && box != m_answered && m_answer(box))
                m_answered = box;
        });
        m_timer.start(intervalMs);
    }
    ModalBoxWatcher(const ModalBoxWatcher &) = delete;
    ModalBoxWatcher &operator=(const ModalBoxWatcher &) = delete;

private:
    std::function<bool(QWidget *)> m_answer;
    QTimer m_timer;
    // The box answered last, until it is gone: a box closing is still the active one a while.
    QPointer<QWidget> m_answered;
};

} // namespace test_support
