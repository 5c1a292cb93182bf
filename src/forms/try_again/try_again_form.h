// The try-again form: shown after three wrong answers, it states so, shows the credit line and
// leads back to a fresh name form.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QPushButton>

namespace try_again {

class TryAgainForm : public frame::Form
{
public:
    QPushButton *restartButton() const { return m_restartButton; }
    QLabel *creditLabel() const { return m_creditLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    void build(QWidget *window) override;
    void onLoad() override;

private:
    void restart();

    QPointer<QPushButton> m_restartButton;
    QPointer<QLabel> m_creditLabel;
    QPointer<QLabel> m_messageLabel;
};

} // namespace try_again

// The try-again form's default instance.
try_again::TryAgainForm &frmForm2();
