#include "forms/try_again/try_again_form.h"

#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "platform/controls.h"
#include "platform/design.h"
#include "time_config.h"

using namespace platform;

namespace try_again {

void TryAgainForm::build(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Try again"));
    window->resize(twips(4680), twips(3195));

    // Created back to front: a later sibling stacks over an earlier one.
    m_restartButton = new CommandButton(QStringLiteral("&Restart"), window);
    m_restartButton->setObjectName(QStringLiteral("Command1"));
    placeTwips(m_restartButton, 3360, 2640, 1215, 495);

    m_creditLabel = new Label(QString(), window);
    m_creditLabel->setObjectName(QStringLiteral("lblFinal"));
    placeTwips(m_creditLabel, 0, 0, 2175, 855);
    m_creditLabel->setFont(namedFont(QStringLiteral("Tekton"), 11.25, true));
    // The credit is two lines by its own line break; a line too wide is cut off at the right
    // rather than wrapped onto a third line.
    m_creditLabel->setWordWrap(false);
    m_creditLabel->setAccessibleDescription(QStringLiteral("Result"));

    m_messageLabel = new Label(QStringLiteral("Wrong Password"), window);
    m_messageLabel->setObjectName(QStringLiteral("Label1"));
    placeTwips(m_messageLabel, 720, 1320, 3375, 495);
    m_messageLabel->setFont(namedFont(QStringLiteral("Arial"), 18));

    // The button is the only control that takes the focus.
    m_restartButton->setFocus();

    onClick(m_restartButton.data(), &TryAgainForm::restart);
}

void TryAgainForm::onLoad()
{
    // Both parts are fixed at build time, and the configure step has made sure each is one line.
    const QString lead = QString::fromUtf16(time_config::creditLead) + QStringLiteral("\r\n");
    m_creditLabel->setText(lead + QString::fromUtf16(time_config::creditAuthor));
}

void TryAgainForm::restart()
{
    handOverTo(frmRestart());
}

} // namespace try_again

try_again::TryAgainForm &frmForm2()
{
    return frame::Program::current().instance<try_again::TryAgainForm>();
}
