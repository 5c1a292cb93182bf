#include "platform/design.h"

#include "platform/host.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace platform {

void placeTwips(QWidget *control, int left, int top, int width, int height)
{
    const QRect place = twipsRect(left, top, width, height);
    control->setGeometry(place);
    control->setFixedSize(place.size());
}

namespace {

QPalette::ColorRole systemRole(std::uint32_t index)
{
    switch (index) {
    case 0x05:
        return QPalette::Base;
    case 0x08:
        return QPalette::Text;
    case 0x0D:
        return QPalette::Highlight;
    case 0x0E:
        return QPalette::HighlightedText;
    case 0x12:
        return QPalette::ButtonText;
    case 0x0F:
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor oleColor(std::uint32_t value)
{
    if (value & 0x80000000u)
        return QApplication::palette().color(QPalette::Active, systemRole(value & 0xFFu));
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

void setColours(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextBoxColours(QWidget *textBox, const QColor &background, const QColor &text)
{
    QPalette palette = textBox->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    textBox->setPalette(palette);
}

namespace {

// Fonts the designs name that most machines lack, each with installed fonts of about its width,
// so that a caption measured for the original still fits its control; then, for every font, sans
// serifs that Windows and Linux have. A family missing from every list would be the platform's
// pick: fontconfig picks a sans serif, but Windows (and Qt's own font folder) may pick a serif or
// even a symbol font.
QStringList withSubstitutes(const QString &family)
{
    QStringList families { family };
    if (family == u"Tekton") // a narrow font
        families << QStringLiteral("Liberation Sans Narrow") << QStringLiteral("Nimbus Sans Narrow")
                 << QStringLiteral("DejaVu Sans Condensed");
    if (family == u"Arial" || family == u"MS Sans Serif")
        families << QStringLiteral("Liberation Sans") << QStringLiteral("Nimbus Sans");
    for (const QString &sans : { QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
             QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans") })
        if (!families.contains(sans))
            families << sans;
    return families;
}

} // namespace

QFont namedFont(const QString &family, double pointSize, bool bold)
{
    QFont font(family);
    font.setFamilies(withSubstitutes(family));
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    // As Windows' own controls draw text. Arial's metrics kern the space with letters around it
    // ("A" and space, space and "T"), and where advances are whole pixels (Windows at 96 DPI) the
    // rounded pair takes the space: "KSA to India" read "KSAto India".
    font.setKerning(false);
    fitFontToHost(font);
    return font;
}

QFont formFont()
{
    // Liberation Sans has Arial's metrics, compact enough for two-line button captions; where it
    // is missing, fontconfig's sans serif.
    QFont font = namedFont(QStringLiteral("Liberation Sans"), 8);
    font.setFamilies({ QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") });
    return font;
}

} // namespace platform
