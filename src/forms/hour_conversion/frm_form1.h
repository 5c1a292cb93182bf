// The hour conversion window: the user types an hour and one of eighteen buttons converts it
// from one place to another.
#pragma once

#include "frame/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace hour_conversion {

struct Conversion;

class FrmForm1 : public frame::Form
{
public:
    QPlainTextEdit *txtFinal() const { return m_txtFinal; }
    QLabel *lblFinal() const { return m_lblFinal; }
    QLabel *Label2() const { return m_label2; }
    QWidget *Shape1() const { return m_shape1; }
    QPushButton *Command16() const { return m_command16; }
    // A conversion button by its object name, e.g. "cmdCanadatoIndia"; nullptr when not loaded.
    QPushButton *conversionButton(const QString &name) const;

protected:
    void build(QWidget *window) override;
    void onLoad() override;

private:
    void convert(const Conversion &row);
    void confirmExit();

    QPointer<QPlainTextEdit> m_txtFinal;
    QPointer<QLabel> m_lblFinal;
    QPointer<QLabel> m_label2;
    QPointer<QWidget> m_shape1;
    QPointer<QPushButton> m_command16;
};

} // namespace hour_conversion

// The hour conversion window's default instance.
hour_conversion::FrmForm1 &frmForm1();
