// The name form's text tools, apart from the window.
#pragma once

#include <QString>

namespace core {

// "Your name Consists N Letters", N the number of characters of the text.
QString letterCountCaption(const QString &text);

// The text with its characters in reverse order; a surrogate pair (one character outside the
// Basic Multilingual Plane) stays together in its order, so valid text stays valid. Raises the
// overflow error for more than 32767 characters.
QString reversed(const QString &text);

// "The name T is spelled P when wrote backwards", P the reversed text in proper case.
// The empty text gives both texts empty and no error.
QString backwardsCaption(const QString &text);

} // namespace core
