// Dialogs that answer from a script and remember what they were asked, for widget tests.
#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace test_support {

struct DialogCall
{
    enum Kind { MessageBox, InputBox } kind;
    QString prompt;
    int style = 0; // message boxes only
    QString title;
};

class FakeDialogs final : public platform::Dialogs
{
public:
    FakeDialogs() { platform::setDialogs(this); }
    ~FakeDialogs() override { platform::setDialogs(nullptr); }
    FakeDialogs(const FakeDialogs &) = delete;
    FakeDialogs &operator=(const FakeDialogs &) = delete;

    // Answers given in turn; a message box with no scripted answer returns OK, an input box the
    // empty text (as Cancel does).
    QList<int> buttons;
    QStringList texts;
    QList<DialogCall> calls;
    // Called as each dialog opens, for tests that need to see the program's state at that moment.
    std::function<void(const DialogCall &)> onCall;

    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        note({ DialogCall::MessageBox, prompt, style, title });
        return buttons.isEmpty() ? int(platform::Ok) : buttons.takeFirst();
    }

    QString inputBox(const QString &prompt, const QString &title) override
    {
        note({ DialogCall::InputBox, prompt, 0, title });
        return texts.isEmpty() ? QString() : texts.takeFirst();
    }

private:
    void note(const DialogCall &call)
    {
        calls.append(call);
        if (onCall)
            onCall(call);
    }
};

} // namespace test_support
