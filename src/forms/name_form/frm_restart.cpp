/*
 * Offers three tools for the text in a line edit and lets the user move on only by way of a quiz
 * question. Two of the tools write their result to the label, while the third selects the text and
 * leaves the label alone. The Next button runs askAnswer, which asks up to three times and then
 * hands over to the hour conversion form after a right answer or to the other form after three
 * wrong ones.
 */
#include "forms/name_form/frm_restart.h"

#include "forms/hour_conversion/frm_form1.h"
#include "forms/name_form/name_tools.h"
#include "forms/try_again/frm_form2.h"
#include "frame/frame.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/look.h"
#include "platform/text.h"
#include "time_config.h"

#include <QLineEdit>

#include <cstdint>
#include <limits>

using namespace platform;

namespace name_form {

void FrmRestart::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Welcome"));
    window->resize(twips(4680), twips(3195));
    // The window's present text colour is passed back in, so this call changes only the other
    // colour.
    setColours(window, oleColor(systemHighlight), window->palette().color(QPalette::WindowText));

    m_txtFinal = new QLineEdit(QStringLiteral("Please enter your Name in here. "), window);
    placeTwips(m_txtFinal, 0, 600, 3135, 495);
    // Qt's line edit would cut text at 32767 characters; the text box has no maximum length.
    m_txtFinal->setMaxLength(std::numeric_limits<int>::max());
    m_txtFinal->setAccessibleName(QStringLiteral("Name"));

    // The four buttons share one column, which ends at 3360 + 1215 = 4575 within the width of
    // 4680; only the top differs.
    auto button = [window](const QString &caption, int top) {
        auto *b = new CommandButton(caption, window);
        placeTwips(b, 3360, top, 1215, 495);
        return b;
    };
    m_cmdHighLight = button(QStringLiteral("&Highlight the Textbox"), 720);
    m_command1 = button(QStringLiteral("&How many Letters ?"), 1320);
    m_cmdBackwards = button(QStringLiteral("&Your name but Backwards"), 1920);

    m_lblFinal = new Caption(QString(), window);
    placeTwips(m_lblFinal, 0, 1560, 3255, 1575);
    setColours(m_lblFinal, oleColor(systemHighlight), oleColor(0x000080FFu));
    m_lblFinal->setFont(namedFont(QStringLiteral("OCRA"), 12));
    m_lblFinal->setAccessibleDescription(QStringLiteral("Result"));

    m_cmdNext = button(QStringLiteral("Next::>>"), 2640);

    QWidget::setTabOrder(m_txtFinal, m_cmdHighLight);
    QWidget::setTabOrder(m_cmdHighLight, m_command1);
    QWidget::setTabOrder(m_command1, m_cmdBackwards);
    QWidget::setTabOrder(m_cmdBackwards, m_cmdNext);
    m_txtFinal->setFocus();

    // The handlers use the text box and the label without a null check. That holds because the
    // buttons are in the same window as both.
    onClick(m_cmdHighLight.data(), &FrmRestart::highlightText);
    onClick(m_command1.data(), &FrmRestart::countLetters);
    onClick(m_cmdBackwards.data(), &FrmRestart::spellBackwards);
    onClick(m_cmdNext.data(), &FrmRestart::askAnswer);
}

void FrmRestart::highlightText()
{
    // The length and the selection both count UTF-16 code units, so a character stored as a
    // surrogate pair is covered whole. An empty box gives length 0 and selects nothing.
    m_txtFinal->setSelection(0, text::length(m_txtFinal->text()));
    m_txtFinal->setFocus(Qt::OtherFocusReason);
}

void FrmRestart::countLetters()
{
    // The box is passed on as it stands, so the prompt put there by build counts as the name,
    // trailing space included, until the user replaces it.
    m_lblFinal->setText(letterCountCaption(m_txtFinal->text()));
}

void FrmRestart::spellBackwards()
{
    m_lblFinal->setText(backwardsCaption(m_txtFinal->text()));
}

void FrmRestart::askAnswer()
{
    // The answer is a build setting, compared as text: blanks or another spelling of the year
    // make it wrong.
    const QString expected = QString::fromUtf16(time_config::expectedAnswer);
    const QString prompt = QStringLiteral("In what year did Pakistan win Cricket World Cup");
    const QString title = QStringLiteral(" Please Enter the Correct answer");
    QString answer;
    std::int16_t asks = 0;
    // The question comes at least once. A right second answer ends the loop with asks at 2; three
    // wrong ones end it at 3.
    do {
        // Cancel or close gives the empty text, which is just another wrong answer.
        answer = dialogs().inputBox(prompt, title);
        ++asks;
    } while (!text::same(answer, expected) && asks < 3);

    frame::Frame &frame = frame::Frame::current();
    // The answer must be compared again, because asks is 3 both after a third wrong answer and
    // after a right third one.
    if (text::same(answer, expected)) {
        frame.handOver(*this, frmForm1());
        return;
    }
    // One box for the three wrong answers; its title must not give the answer away.
    dialogs().messageBox(
        QStringLiteral("::Wrong Password::Keep trying"), Critical, QStringLiteral("Wrong answer"));
    // Only the path with three wrong answers gets here, as the right one has returned above.
    frame.handOver(*this, frmForm2());
}

} // namespace name_form

name_form::FrmRestart &frmRestart()
{
    return frame::Frame::current().instance<name_form::FrmRestart>();
}
