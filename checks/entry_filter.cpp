#include "checks/entry_filter.h"

namespace checks {

QChar filterTyped(QChar typed, const QString &fieldText)
{
    const char16_t code = typed.unicode();
    if (code == u'\b' || (code >= u'0' && code <= u'9'))
        return typed;
    // A keyboard whose decimal key gives "." still types the comma the answers use.
    if (code == u'.' || code == u',')
        return fieldText.contains(u',') ? QChar() : QChar(u',');
    return QChar();
}

} // namespace checks
