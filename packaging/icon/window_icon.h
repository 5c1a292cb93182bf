#pragma once

#include <QIcon>

namespace packaging {

// The program's icon in 16, 32 and 48 pixels, for QApplication::setWindowIcon. Built from the bare
// pixels in the resource rather than from the PNGs: decoding a PNG makes Qt scan its image plugins
// first, which costs more than a millisecond of start-up.
QIcon windowIcon();

} // namespace packaging
