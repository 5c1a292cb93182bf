// What a widget test of the program's windows runs on: the frame with scripted dialogs, made
// afresh for each test and taken down in the order the program's own end takes them.
#pragma once

#include "frame/program.h"
#include "support/fake_dialogs.h"

#include <QList>
#include <QTest>

#include <functional>
#include <memory>

namespace test_support {

class ProgramFixture
{
protected:
    // The dialogs first: the frame may report an error while it is made or taken down. onEnd,
    // when given, hears of each end of the program once it is recorded.
    void startProgram(std::function<void(int)> onEnd = {})
    {
        m_ends.clear();
        m_dialogs = std::make_unique<FakeDialogs>();
        m_program = std::make_unique<frame::Program>();
        // Ending the program is recorded, never the end of the test run.
        m_program->setEndAction([this, onEnd = std::move(onEnd)](int code) {
            m_ends.append(code);
            if (onEnd)
                onEnd(code);
        });
    }
    // Shows a form and waits until its window is on screen; false when it did not come.
    static bool showForm(frame::Form &form)
    {
        form.show();
        return form.window() && QTest::qWaitForWindowExposed(form.window());
    }
    // Waits until every dialog of the program has been answered, and what the answers ran is
    // done; false when one is still open after the time.
    [[nodiscard]] static bool waitForDialogsAnswered(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([] { return !frame::Program::current().dialogOpen(); }, timeoutMs);
    }
    void stopProgram()
    {
        m_program.reset();
        m_dialogs.reset();
    }

    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<frame::Program> m_program;
    // The exit codes the program asked to end with, in order.
    QList<int> m_ends;
};

} // namespace test_support
