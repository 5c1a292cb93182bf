#pragma once

#include <QIcon>

namespace frame {

// The program's icon in 16, 32 and 48 pixels, for QApplication::setWindowIcon. Built from bare
// pixels in the resource rather than from PNGs: decoding a PNG makes Qt scan its image plugins
// first, which costs more than a millisecond of start-up.
QIcon windowIcon();

} // namespace frame
