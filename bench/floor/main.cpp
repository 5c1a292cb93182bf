// The floor: the least Qt Widgets program that opens a window holding the name form's six
// controls, at their places and with their captions. No program on this toolkit opens that window
// faster or in less memory; bench/startup measures the real program against it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Welcome"));
    window.resize(312, 213);

    // Pixels of the form's twips at 96 dots per inch.
    auto *text = new QLineEdit(QStringLiteral("Please enter your Name in here. "), &window);
    text->setGeometry(0, 40, 209, 33);
    auto *label = new QLabel(&window);
    label->setGeometry(0, 104, 217, 105);
    const struct
    {
        const char *caption;
        int top;
    } buttons[] = { { "&Highlight the Textbox", 48 }, { "&How many Letters ?", 88 },
        { "&Your name but Backwards", 128 }, { "Next::>>", 176 } };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), &window);
        button->setGeometry(224, b.top, 81, 33);
    }
    text->setFocus();

#ifdef Q_OS_WASM
    // As the program shows its forms in a page: at their size, not full screen.
    window.showNormal();
#else
    window.show();
#endif
    return QApplication::exec();
}
