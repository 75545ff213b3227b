#pragma once

#include <QRgb>
#include <QString>

#include <optional>

namespace checks {

inline constexpr QRgb kRightColour = 0xFF008000; // green
inline constexpr QRgb kWrongColour = 0xFFFF0000; // red
inline const QString kRightText = QStringLiteral("Правильно");
inline const QString kWrongText = QStringLiteral("Неправильно");

// The instrument quiz: the four texts compared exactly with the fixed answers.
bool quizRight(const QString &divisionA, const QString &rangeA,
               const QString &divisionV, const QString &rangeV);

// The quotient text of voltage / current, as the resistance check writes it.
// Throws LabError as readNumber and divide do; the current is read first.
QString quotientText(const QString &current, const QString &voltage);

// The resistance check: nullopt when current or voltage is empty (nothing to judge),
// otherwise whether `resistance` equals the quotient text. Throws LabError.
std::optional<bool> resistanceRight(const QString &current, const QString &voltage,
                                    const QString &resistance);

} // namespace checks
