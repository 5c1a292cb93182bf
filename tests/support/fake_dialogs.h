// Dialogs that answer from a script and remember what they were asked, for widget tests. Each
// answers as it opens, before the call that opened it returns, so what a handler does once its
// dialog is answered has been done when the press that opened the dialog returns; or, held, when
// the test answers it.
#pragma once

#include "platform/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <optional>
#include <utility>

namespace test_support {

struct DialogCall
{
    enum Kind { MessageBox, InputDialog } kind;
    QString prompt;
    std::optional<platform::MessageBoxStyle> style; // message boxes only
    QString title;
};

// A call in one line, for comparisons that print what was shown when they fail.
inline QString describe(const DialogCall &call)
{
    QString kind = QStringLiteral("input dialog");
    if (call.style == platform::MessageBoxStyle::YesNo)
        kind = QStringLiteral("Yes/No dialog");
    else if (call.style == platform::MessageBoxStyle::Critical)
        kind = QStringLiteral("critical dialog");
    return kind + QStringLiteral(" \"") + call.title + QStringLiteral("\": ") + call.prompt;
}

// The report of a run-time error, as describe() gives it: the error's description in a critical
// dialog titled with the program's name.
inline QString errorReport(const QString &description)
{
    return describe({ DialogCall::MessageBox, description, platform::MessageBoxStyle::Critical,
        QStringLiteral("time") });
}

class FakeDialogs final : public platform::Dialogs
{
public:
    FakeDialogs() { platform::setDialogs(this); }
    ~FakeDialogs() override { platform::setDialogs(nullptr); }
    FakeDialogs(const FakeDialogs &) = delete;
    FakeDialogs &operator=(const FakeDialogs &) = delete;

    // Answers given in turn; a message box with no scripted answer returns OK, an input dialog the
    // empty text (as Cancel does).
    QList<platform::MessageBoxResult> buttons;
    QStringList texts;
    QList<DialogCall> calls;
    // Called as each dialog opens, for tests that need to see the program's state at that moment.
    std::function<void(const DialogCall &)> onCall;
    // When set, a dialog stays open after its call returns, until answerHeld() answers it.
    bool hold = false;

    // Answers the dialog held open; false when none is.
    bool answerHeld()
    {
        if (!m_held)
            return false;
        std::exchange(m_held, {})();
        return true;
    }

    void messageBox(const QString &prompt, platform::MessageBoxStyle style, const QString &title,
        MessageBoxAnswer answered) override
    {
        note({ DialogCall::MessageBox, prompt, style, title });
        const platform::MessageBoxResult button
            = buttons.isEmpty() ? platform::MessageBoxResult::Ok : buttons.takeFirst();
        answer([answered = std::move(answered), button] { answered(button); });
    }

    // Every call so far, described.
    QStringList shown() const
    {
        QStringList lines;
        for (const DialogCall &call : calls)
            lines << describe(call);
        return lines;
    }

    void inputDialog(
        const QString &prompt, const QString &title, InputDialogAnswer answered) override
    {
        note({ DialogCall::InputDialog, prompt, std::nullopt, title });
        const QString text = texts.isEmpty() ? QString() : texts.takeFirst();
        answer([answered = std::move(answered), text] { answered(text); });
    }

private:
    void answer(std::function<void()> answering)
    {
        if (hold)
            m_held = std::move(answering);
        else
            answering();
    }
    void note(const DialogCall &call)
    {
        calls.append(call);
        if (onCall)
            onCall(call);
    }

    std::function<void()> m_held;
};

} // namespace test_support

// A failed QCOMPARE names the style instead of printing nothing.
namespace QTest {

template<> inline char *toString(const platform::MessageBoxStyle &style)
{
    return qstrdup(style == platform::MessageBoxStyle::YesNo ? "YesNo" : "Critical");
}

template<> inline char *toString(const std::optional<platform::MessageBoxStyle> &style)
{
    return style ? toString(*style) : qstrdup("no style (an input dialog)");
}

template<> inline char *toString(const platform::MessageBoxResult &result)
{
    switch (result) {
    case platform::MessageBoxResult::Ok:
        return qstrdup("Ok");
    case platform::MessageBoxResult::Yes:
        return qstrdup("Yes");
    case platform::MessageBoxResult::No:
        return qstrdup("No");
    }
    return qstrdup("unknown result");
}

} // namespace QTest
