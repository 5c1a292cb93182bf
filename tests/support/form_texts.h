// Texts the forms show by design, for the tests of the windows and of the core alike.
#pragma once

#include "time_config.h"

#include <QString>

namespace test_support {

// The name box's text when the name form loads.
inline const QString namePrefilled = QStringLiteral("Please enter your Name in here. ");

// The answer gate's input dialog.
inline const QString answerPrompt
    = QStringLiteral("In what year did Pakistan win Cricket World Cup");
inline const QString answerTitle = QStringLiteral(" Please Enter the Correct answer");

// The answer this build expects.
inline QString expectedAnswer()
{
    return QString::fromUtf16(time_config::expectedAnswer);
}

} // namespace test_support
