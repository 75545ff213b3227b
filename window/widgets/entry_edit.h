#pragma once

#include <QLineEdit>

#include <functional>

// A single-line answer field whose typed characters go through a key-press
// handler first, as keys and as input-method text alike. The handler may keep
// the character, replace it, or set it to a null QChar to discard it (the
// window's binding catches what the handler throws). Keys that type no
// character (Delete, arrows, Home, End, Shift-selection) and the standard
// edit shortcuts act as usual; pasting is not filtered, but what a field
// holds is cut at kMostText characters: an answer is a few characters, and
// that leaves room for pasted nonsense to be quoted whole in the error box
// while every edit stays quick. A text too long for the toolkit to draw
// quickly is drawn from the part around the cursor alone.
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
    // The most a field holds; a longer paste keeps what fits.
    static constexpr int kMostText = 64 * 1024;
    // From this length on a text is drawn from its visible part alone.
    static constexpr qsizetype kLongText = 10000;

private:
    void paintLongText();
    QChar judge(QChar typed);
    void typeJudged(const QString &text);
    KeyPressHandler m_onKeyPress;
};
