// Keeps a multi-line text box's line breaking linear in its text.
#pragma once

#include <QPlainTextEdit>

namespace platform {

// Qt's word wrap measures a whole run without a break opportunity before it falls back to breaking
// it anywhere, once for every line the run fills, so a pasted run of n characters costs n² (a
// million characters: minutes). While any paragraph of the box holds a run longer than a line
// could ever show, the box breaks lines anywhere instead; such a run is broken anywhere in
// either mode, so text that fits the box wraps exactly as before.
void wrapLongRunsAnywhere(QPlainTextEdit *box);

// Runs longer than this never fit on one line of a text box.
inline constexpr qsizetype longRunLength = 256;

} // namespace platform
