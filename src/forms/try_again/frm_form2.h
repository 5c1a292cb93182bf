// The try-again form: shown after three wrong answers, it states so, shows the credit line and
// leads back to a fresh name form.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QPushButton>

namespace try_again {

class FrmForm2 : public frame::Form
{
public:
    QPushButton *Command1() const { return m_command1; }
    QLabel *lblFinal() const { return m_lblFinal; }
    QLabel *Label1() const { return m_label1; }

protected:
    void build(QWidget *window) override;
    void onLoad() override;

private:
    void restart();

    QPointer<QPushButton> m_command1;
    QPointer<QLabel> m_lblFinal;
    QPointer<QLabel> m_label1;
};

} // namespace try_again

// The try-again form's default instance.
try_again::FrmForm2 &frmForm2();
