#pragma once

#include <QLineEdit>

#include <functional>

// A single-line answer field whose typed characters go through a key-press
// handler first, as keys and as input-method text alike. The handler may keep
// the character, replace it, or set it to a null QChar to discard it (the
// window's binding catches what the handler throws). Keys that type no
// character (Delete, arrows, Home, End, Shift-selection) and the standard
// edit shortcuts act as usual; pasting is not filtered. There is no length
// limit. A text too long for the toolkit to draw quickly (a paste of
// megabytes) is drawn from the part around the cursor alone, so that the
// field stays responsive.
class EntryEdit : public QLineEdit {
    Q_OBJECT
public:
    using KeyPressHandler = std::function<void(QObject *sender, QChar &key)>;

    explicit EntryEdit(QWidget *parent = nullptr);
    void setKeyPressHandler(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

public:
    // From this length on a text is drawn from its visible part alone.
    static constexpr qsizetype kLongText = 10000;

private:
    void paintLongText();
    QChar judge(QChar typed);
    void typeJudged(const QString &text);
    KeyPressHandler m_onKeyPress;
};
