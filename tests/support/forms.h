// What the tests of the windows share: texts the forms show by design, and typing as a user does.
#pragma once

#include "time_config.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTest>

namespace test_support {

// The name box's text when the name form loads.
inline const QString namePrefilled = QStringLiteral("Please enter your Name in here. ");

// The answer gate's input box.
inline const QString answerPrompt
    = QStringLiteral("In what year did Pakistan win Cricket World Cup");
inline const QString answerTitle = QStringLiteral(" Please Enter the Correct answer");

// The answer this build expects.
inline QString expectedAnswer()
{
    return QString::fromUtf16(time_config::expectedAnswer);
}

// Types text into the hour box key by key, "\n" as Enter, after what the box holds.
inline void typeIntoHourBox(QPlainTextEdit *box, const QString &text)
{
    box->setFocus();
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

} // namespace test_support
