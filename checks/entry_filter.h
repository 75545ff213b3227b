#pragma once

#include <QChar>
#include <QString>

namespace checks {

// The rule behind every answer field: the character the field receives for `typed`,
// given the field's whole text before the keystroke; a null QChar discards it.
QChar filterTyped(QChar typed, const QString &fieldText);

} // namespace checks
