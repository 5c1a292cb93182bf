// What the tests of the windows share: the forms' texts, and typing as a user does.
#pragma once

#include "support/form_texts.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

namespace test_support {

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
