// Dialogs that answer from a script and remember what they were asked, for widget tests.
#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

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

    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        calls.append({ DialogCall::MessageBox, prompt, style, title });
        return buttons.isEmpty() ? int(platform::Ok) : buttons.takeFirst();
    }

    QString inputBox(const QString &prompt, const QString &title) override
    {
        calls.append({ DialogCall::InputBox, prompt, 0, title });
        return texts.isEmpty() ? QString() : texts.takeFirst();
    }
};

} // namespace test_support
