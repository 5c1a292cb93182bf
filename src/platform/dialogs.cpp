#include "platform/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

class QtDialogs final : public Dialogs
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(prompt);
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        if (style == YesNo) {
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Closing the box is the No answer.
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? Yes : No;
        }
        box.setIcon(style == Critical ? QMessageBox::Critical : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Ok;
    }

    QString inputBox(const QString &prompt, const QString &title) override
    {
        QInputDialog box;
        box.setWindowTitle(title);
        box.setLabelText(prompt);
        box.setInputMode(QInputDialog::TextInput);
        box.setTextValue(QString());
        box.setWindowModality(Qt::ApplicationModal);
        return box.exec() == QDialog::Accepted ? box.textValue() : QString();
    }
};

QtDialogs qtDialogs;
Dialogs *current = nullptr;

} // namespace

Dialogs &dialogs()
{
    return current ? *current : qtDialogs;
}

void setDialogs(Dialogs *replacement)
{
    current = replacement;
}

} // namespace platform
