#include "forms/name_form/name_form.h"

#include "core/name_tools.h"
#include "core/text.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "platform/announce.h"
#include "platform/controls.h"
#include "platform/design.h"
#include "platform/dialogs.h"
#include "time_config.h"

#include <QLineEdit>

#include <cstdint>
#include <limits>

using namespace platform;
using namespace core;

namespace name_form {

void NameForm::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Welcome"));
    window->resize(twips(4680), twips(3195));
    // The text colour is read from the window's own palette and handed back, so the text keeps the
    // colour it had before this call.
    setColours(window, oleColor(systemHighlight), window->palette().color(QPalette::WindowText));

    m_nameEdit = new QLineEdit(QStringLiteral("Please enter your Name in here. "), window);
    m_nameEdit->setObjectName(QStringLiteral("txtFinal"));
    placeTwips(m_nameEdit, 0, 600, 3135, 495);
    // Qt's line edit would cut text at 32767 characters; the text box has no maximum length.
    m_nameEdit->setMaxLength(std::numeric_limits<int>::max());
    m_nameEdit->setAccessibleName(QStringLiteral("Name"));

    // The object name is separate from the caption, so a lookup by name does not depend on the
    // shown text or its "&" mark. The first three buttons are 600 apart and 495 high; Next follows
    // after a wider gap of 720.
    auto button = [window](const QString &name, const QString &caption, int top) {
        auto *b = new CommandButton(caption, window);
        b->setObjectName(name);
        placeTwips(b, 3360, top, 1215, 495);
        return b;
    };
    m_highlightButton
        = button(QStringLiteral("cmdHighLight"), QStringLiteral("&Highlight the Textbox"), 720);
    m_countButton = button(QStringLiteral("Command1"), QStringLiteral("&How many Letters ?"), 1320);
    m_backwardsButton
        = button(QStringLiteral("cmdBackwards"), QStringLiteral("&Your name but Backwards"), 1920);

    // The local variable keeps the Label type that setSelectableByMouse needs; the member it is
    // stored in afterwards is a plain QLabel pointer.
    auto *result = new Label(QString(), window);
    // The result can be selected and copied, say into a message.
    result->setSelectableByMouse();
    m_resultLabel = result;
    m_resultLabel->setObjectName(QStringLiteral("lblFinal"));
    placeTwips(m_resultLabel, 0, 1560, 3255, 1575);
    setColours(m_resultLabel, oleColor(systemHighlight), oleColor(0x000080FFu));
    m_resultLabel->setFont(namedFont(QStringLiteral("OCRA"), 12));
    m_resultLabel->setAccessibleDescription(QStringLiteral("Result"));

    m_nextButton = button(QStringLiteral("cmdNext"), QStringLiteral("Next::>>"), 2640);

    // Each call puts its second widget after its first, so the calls must run in chain order. The
    // result label is left out because it takes no input.
    QWidget::setTabOrder(m_nameEdit, m_highlightButton);
    QWidget::setTabOrder(m_highlightButton, m_countButton);
    QWidget::setTabOrder(m_countButton, m_backwardsButton);
    QWidget::setTabOrder(m_backwardsButton, m_nextButton);
    m_nameEdit->setFocus();

    onClick(m_highlightButton.data(), &NameForm::highlightText);
    onClick(m_countButton.data(), &NameForm::countLetters);
    onClick(m_backwardsButton.data(), &NameForm::spellBackwards);
    onClick(m_nextButton.data(), &NameForm::askAnswer);
}

void NameForm::highlightText()
{
    // Positions here start at 0, unlike those in core::text, but the length fits either way:
    // "Anna" gives 4 and selects the characters 0 to 3.
    m_nameEdit->setSelection(0, text::length(m_nameEdit->text()));
    // A click can leave the focus on the button. Giving it back to the line edit lets the next key
    // typed replace the selection.
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

void NameForm::countLetters()
{
    m_resultLabel->setText(letterCountCaption(m_nameEdit->text()));
    // Comes after setText, because the label itself is passed and must already hold the new count.
    announce(m_resultLabel);
}

void NameForm::spellBackwards()
{
    // Works on the current text at every click and not on the label, so a second click gives the
    // same result instead of turning the text back.
    m_resultLabel->setText(backwardsCaption(m_nameEdit->text()));
    announce(m_resultLabel);
}

void NameForm::askAnswer()
{
    ask(0);
}

// One ask of the gate, after asked asks; the rest of the gate goes on from its answer.
void NameForm::ask(std::int16_t asked)
{
    const QString prompt = QStringLiteral("In what year did Pakistan win Cricket World Cup");
    const QString title = QStringLiteral(" Please Enter the Correct answer");
    // Cancel or close gives the empty text, which is just another wrong answer.
    inputDialog(prompt, title, [this, asked](const QString &answer) {
        // The answer is a build setting, compared as text: spaces or another spelling of the year
        // make it wrong.
        const QString expected = QString::fromUtf16(time_config::expectedAnswer);
        std::int16_t asks = asked;
        ++asks;
        if (!text::same(answer, expected) && asks < 3) {
            ask(asks);
            return;
        }
        if (text::same(answer, expected)) {
            handOverTo(frmForm1());
            return;
        }
        // One dialog for the three wrong answers; its title must not give the answer away.
        messageBox(QStringLiteral("::Wrong Password::Keep trying"), MessageBoxStyle::Critical,
            QStringLiteral("Wrong answer"), [this](MessageBoxResult) { handOverTo(frmForm2()); });
    });
}

} // namespace name_form

name_form::NameForm &frmRestart()
{
    // Nothing is stored here; the form is looked up in the program that is current at the time of
    // the call.
    return frame::Program::current().instance<name_form::NameForm>();
}
