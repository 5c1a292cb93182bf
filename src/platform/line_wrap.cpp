#include "platform/line_wrap.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace platform {
namespace {

// A block's user state: its text holds a long run. Blocks not yet looked at hold -1.
constexpr int holdsLongRun = 1;

bool hasLongRun(const QString &text)
{
    if (text.size() <= longRunLength)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        if (at - start > longRunLength)
            return true;
        start = at;
    }
    return false;
}

} // namespace

void wrapLongRunsAnywhere(QPlainTextEdit *box)
{
    const QTextOption::WrapMode usual = box->wordWrapMode();
    QTextDocument *document = box->document();
    // contentsChange comes before the document's layout hears of the change, so the wrap mode is
    // right before any line of the new text is laid out.
    QObject::connect(document, &QTextDocument::contentsChange, box,
        [box, document, usual](int position, int, int added) {
            // Only the blocks the change touched are looked at again, so each edit costs its own
            // blocks plus one flag per block.
            const QTextBlock last = document->findBlock(position + added);
            for (QTextBlock block = document->findBlock(position); block.isValid();
                 block = block.next()) {
                block.setUserState(hasLongRun(block.text()) ? holdsLongRun : 0);
                if (block == last)
                    break;
            }
            bool anyLongRun = false;
            for (QTextBlock block = document->begin(); block.isValid() && !anyLongRun;
                 block = block.next())
                anyLongRun = block.userState() == holdsLongRun;
            const QTextOption::WrapMode wanted = anyLongRun ? QTextOption::WrapAnywhere : usual;
            if (box->wordWrapMode() != wanted)
                box->setWordWrapMode(wanted);
        });
}

} // namespace platform
