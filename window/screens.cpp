// The navigation row: the three screens, the calculator, closing.
#include "window/form1.h"

#include "platform/calculator.h"
#include "bench/picture.h"

#include <QFrame>

void TForm1::switchScreen(bool p1, bool p2, bool p3)
{
    finishHiddenScreens();
    P1->setVisible(p1);
    P2->setVisible(p2);
    P3->setVisible(p3);
    // What the screens left behind draw from is not needed till they are
    // back; what this one draws comes back as it paints.
    bench::releasePixelsDecodedAtBuild();
}

void TForm1::Button4Click(QObject *) { switchScreen(true, false, false); }
void TForm1::Button1Click(QObject *) { switchScreen(false, true, false); }
void TForm1::Button2Click(QObject *) { switchScreen(false, false, true); }

void TForm1::Button3Click(QObject *) { app::launchCalculator(); }

void TForm1::Button5Click(QObject *) { close(); }
