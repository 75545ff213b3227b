// The start-up baseline: the least a Qt Widgets window of the lab's size
// costs, one label in a plain QWidget and nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("baseline_window"));
    window.resize(1008, 695);
    QLabel label(QStringLiteral("Определение сопротивления проводника"), &window);
    label.move(16, 16);
    window.show();
    return application.exec();
}
