#pragma once

#include <QString>

#include <stdexcept>

namespace checks {

// A failure the pupil can meet while an answer is checked. message() is what
// the error box shows, whole: a pasted NUL or other control character stays
// in it, where what() (the same text in UTF-8, as a C string) ends at a NUL.
class LabError : public std::runtime_error {
public:
    explicit LabError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    explicit LabError(const char *message) : LabError(QString::fromUtf8(message)) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace checks
