// Results that a screen reader speaks when they change.
#pragma once

class QLabel;

namespace platform {

// Has screen readers speak the label's caption now, in full, also when it is the caption they
// heard last. A label whose text changes raises only a name change, which screen readers leave
// unspoken unless the label has focus; a notification that becomes showing they speak at once.
// Nothing on screen changes and focus stays where it is.
void announce(QLabel *label);

} // namespace platform
