// The window's answer handlers: thin bindings of the checks to the fields.
#include "window/accessibility.h"
#include "window/widgets/entry_edit.h"
#include "window/form1.h"
#include "checks/answers.h"
#include "checks/entry_filter.h"

#include <QLabel>
#include <QPushButton>

// Both checks end here, the quiz's with Lbl_prav and the resistance's with Lbl_prav_r, so the two
// verdicts look and sound alike.
void TForm1::setVerdict(QLabel *label, bool right)
{
    // Colour first, caption second.
    QPalette pal = label->palette();
    // The palette is a copy of the label's own and only the text role changes, so its other
    // colours stay as they were.
    pal.setColor(QPalette::WindowText, QColor::fromRgb(right ? checks::kRightColour : checks::kWrongColour));
    label->setPalette(pal);
    label->setText(right ? checks::kRightText : checks::kWrongText);
    a11y::announce(this, label->text()); // spoken again when the same verdict comes twice
}

void TForm1::Button6Click(QObject *)
{
    // Four strings in a row: division and limit of the ammeter, then of the voltmeter. Swapping
    // two would still compile.
    setVerdict(Lbl_prav, checks::quizRight(Ed_c_a->text(), Ed_pred_a->text(), Ed_c_v->text(),
                                           Ed_pred_v->text()));
}

void TForm1::Button7Click(QObject *)
{
    Ed_c_a->setText(QString());
    Ed_c_v->setText(QString());
    Ed_pred_a->setText(QString());
    Ed_pred_v->setText(QString());
    Lbl_prav->setText(QString());
    if (!m_performingResets)
        a11y::announce(this, QString::fromUtf8(a11y::kQuizCleared));
}

void TForm1::Button8Click(QObject *)
{
    // An error leaves the fields and the verdict as they were.
    const std::optional<bool> right =
        checks::resistanceRight(Edit1->text(), Edit2->text(), Edit3->text());
    if (right)
        setVerdict(Lbl_prav_r, *right);
    else // nothing to judge: the screen stays as it is, a screen reader says why
        a11y::announce(this, QString::fromUtf8(a11y::kNothingToCheck));
}

void TForm1::Button9Click(QObject *)
{
    Edit1->setText(QString());
    Edit2->setText(QString());
    Edit3->setText(QString());
    Lbl_prav_r->setText(QString());
    if (!m_performingResets)
        a11y::announce(this, QString::fromUtf8(a11y::kResistanceCleared));
}

void TForm1::performResets()
{
    // Performed clicks, as the pupil's would be, but not answered aloud: the
    // bench's click that runs them says what it did.
    const bool outer = m_performingResets;
    m_performingResets = true;
    Button7->click();
    Button9->click();
    m_performingResets = outer;
}

// Key is a reference, so the filter's result replaces the typed character for the caller. Each
// handler passes the text of its own field.
void TForm1::Ed_c_aKeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Ed_c_a->text()); }
void TForm1::Ed_pred_aKeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Ed_pred_a->text()); }
void TForm1::Ed_c_vKeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Ed_c_v->text()); }
void TForm1::Ed_pred_vKeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Ed_pred_v->text()); }
void TForm1::Edit1KeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Edit1->text()); }
void TForm1::Edit2KeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Edit2->text()); }
void TForm1::Edit3KeyPress(QObject *, QChar &Key) { Key = checks::filterTyped(Key, Edit3->text()); }
