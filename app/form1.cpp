#include "app/form1.h"

#include "app/accessibility.h"
#include "app/calculator.h"
#include "app/entry_edit.h"
#include "app/keyboard.h"
#include "app/lab_application.h"
#include "app/layout.h"
#include "app/light_palette.h"
#include "app/picture_box.h"
#include "app/reporter.h"
#include "app/scaled_view.h"
#include "app/shape_rect.h"
#include "app/window_scale.h"
#include "bench/bench_drawing.h"
#include "bench/picture_set.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <functional>

TForm1 *Form1 = nullptr;

namespace {

template <class T>
T *control(QWidget *form, const char *name)
{
    auto *w = form->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT_X(w, "TForm1", name);
    return w;
}

QIcon iconFromResource()
{
    QFile f(QString::fromLatin1(bench::kIconResource.data(), qsizetype(bench::kIconResource.size())));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QPixmap pixmap;
    pixmap.loadFromData(f.readAll(), "ICO");
    return QIcon(pixmap);
}

} // namespace

TForm1::TForm1(display::DisplayMode &display, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_display(display)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(layout::windowCaption());
    setWindowIcon(iconFromResource()); // named apart from QWidget::windowIcon(), which would hide it
    setPalette(app::lightPalette()); // a dark desktop theme would make the captions unreadable
    setAutoFillBackground(true);
    setFont(layout::font(layout::FontRole::WindowFont));
    resize(layout::kClientSize);

    layout::build(this);

#define OHM_FIND(type, name) name = control<type>(this, #name)
    OHM_FIND(QPushButton, Button1); OHM_FIND(QPushButton, Button2); OHM_FIND(QPushButton, Button3);
    OHM_FIND(QPushButton, Button4); OHM_FIND(QPushButton, Button5);
    OHM_FIND(QFrame, P1); OHM_FIND(QFrame, P2); OHM_FIND(QFrame, P3);
    OHM_FIND(QLabel, Label1);
    OHM_FIND(QGroupBox, GroupBox1); OHM_FIND(QGroupBox, GroupBox2);
    OHM_FIND(QGroupBox, GroupBox3); OHM_FIND(QGroupBox, GroupBox4);
    OHM_FIND(ShapeRect, Shape1);
    OHM_FIND(PictureBox, Image1); OHM_FIND(PictureBox, Image2); OHM_FIND(PictureBox, Image3);
    OHM_FIND(PictureBox, Img_sh1); OHM_FIND(PictureBox, Img_shema);
    OHM_FIND(QLabel, Label8); OHM_FIND(QLabel, Lbl_otv); OHM_FIND(QLabel, Label7);
    OHM_FIND(QLabel, Label11); OHM_FIND(QLabel, Lbl_prav_r);
    OHM_FIND(EntryEdit, Edit1); OHM_FIND(EntryEdit, Edit2); OHM_FIND(EntryEdit, Edit3);
    OHM_FIND(QPushButton, Button8); OHM_FIND(QPushButton, Button9);
    OHM_FIND(PictureBox, Img_osn); OHM_FIND(PictureBox, Img_akum); OHM_FIND(PictureBox, Img_reo);
    OHM_FIND(PictureBox, Img_kn); OHM_FIND(PictureBox, Img_vk0); OHM_FIND(PictureBox, Img_vk1);
    OHM_FIND(PictureBox, Img_vkl); OHM_FIND(PictureBox, Img_lamp); OHM_FIND(PictureBox, Img_amp);
    OHM_FIND(PictureBox, Img_l); OHM_FIND(PictureBox, Img_str); OHM_FIND(PictureBox, Img_volt);
    OHM_FIND(PictureBox, Img_str1);
    OHM_FIND(PictureBox, Img_kl0); OHM_FIND(PictureBox, Img_kl1); OHM_FIND(PictureBox, Img_kl2);
    OHM_FIND(PictureBox, Img_kl3); OHM_FIND(PictureBox, Img_kl4);
    OHM_FIND(PictureBox, Img_c0); OHM_FIND(PictureBox, Img_c8); OHM_FIND(PictureBox, Img_c1);
    OHM_FIND(PictureBox, Img_c3); OHM_FIND(PictureBox, Img_c2); OHM_FIND(PictureBox, Img_c4);
    OHM_FIND(PictureBox, Img_c9);
    OHM_FIND(QLabel, Label13); OHM_FIND(QLabel, Label4); OHM_FIND(QLabel, Label5);
    OHM_FIND(QLabel, Label6); OHM_FIND(QLabel, Lbl_prav); OHM_FIND(QLabel, Label12);
    OHM_FIND(QLabel, Label14); OHM_FIND(QLabel, Label2); OHM_FIND(QLabel, Label15);
    OHM_FIND(QPushButton, Button6); OHM_FIND(QPushButton, Button7);
    OHM_FIND(EntryEdit, Ed_c_a); OHM_FIND(EntryEdit, Ed_pred_a);
    OHM_FIND(EntryEdit, Ed_c_v); OHM_FIND(EntryEdit, Ed_pred_v);
#undef OHM_FIND

    for (int digit = 0; digit < int(m_digits.size()); ++digit)
        if (const std::string_view name = bench::digitControl(digit); !name.empty())
            m_digits[size_t(digit)] = findChild<PictureBox *>(QString::fromLatin1(name.data(), qsizetype(name.size())));

    const QList<QWidget *> tabs = layout::tabSequence(this);
    for (qsizetype i = 0; i + 1 < tabs.size(); ++i)
        setTabOrder(tabs[i], tabs[i + 1]);

    bindEvents();
    a11y::install(this);
    keys::install(this);
    setPauseClock({}, {});

    // OnCreate: after every control is loaded, before the window first shows.
    app::guarded([this] { FormCreate(this); })();
}

TForm1::~TForm1()
{
    m_scaledView.reset();
    hide();
    app::guarded([this] { FormDestroy(this); })();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::bindEvents()
{
    const auto onClick = [this](QPushButton *button, void (TForm1::*handler)(QObject *)) {
        connect(button, &QPushButton::clicked, this,
                app::guarded([this, button, handler] { (this->*handler)(button); }));
    };
    onClick(Button1, &TForm1::Button1Click);
    onClick(Button2, &TForm1::Button2Click);
    onClick(Button3, &TForm1::Button3Click);
    onClick(Button4, &TForm1::Button4Click);
    onClick(Button5, &TForm1::Button5Click);
    onClick(Button6, &TForm1::Button6Click);
    onClick(Button7, &TForm1::Button7Click);
    onClick(Button8, &TForm1::Button8Click);
    onClick(Button9, &TForm1::Button9Click);

    const auto onPictureClick = [this](PictureBox *box, void (TForm1::*handler)(QObject *)) {
        connect(box, &PictureBox::clicked, this,
                app::guarded([this, box, handler] { (this->*handler)(box); }));
    };
    onPictureClick(Img_vkl, &TForm1::Img_vklClick);
    onPictureClick(Img_kl0, &TForm1::Img_kl0Click);
    onPictureClick(Img_kl1, &TForm1::Img_kl1Click);
    onPictureClick(Img_kl2, &TForm1::Img_kl2Click);
    onPictureClick(Img_kl3, &TForm1::Img_kl3Click);
    onPictureClick(Img_kl4, &TForm1::Img_kl4Click);

    const auto onKeyPress = [this](EntryEdit *edit, void (TForm1::*handler)(QObject *, QChar &)) {
        edit->setKeyPressHandler([this, handler](QObject *sender, QChar &key) { (this->*handler)(sender, key); });
    };
    onKeyPress(Ed_c_a, &TForm1::Ed_c_aKeyPress);
    onKeyPress(Ed_pred_a, &TForm1::Ed_pred_aKeyPress);
    onKeyPress(Ed_c_v, &TForm1::Ed_c_vKeyPress);
    onKeyPress(Ed_pred_v, &TForm1::Ed_pred_vKeyPress);
    onKeyPress(Edit1, &TForm1::Edit1KeyPress);
    onKeyPress(Edit2, &TForm1::Edit2KeyPress);
    onKeyPress(Edit3, &TForm1::Edit3KeyPress);
}

void TForm1::FormCreate(QObject *)
{
    const display::ScreenSize screen = m_display.screenSize();
    saved_width = screen.width;
    saved_height = screen.height;

    m_display.setSize(quint16(app::kLabMode.width()), quint16(app::kLabMode.height())); // 1024 x 768

    // The outer 1008 x 695 of the layout is this client inside the frame it was
    // drawn for; the window manager adds its own frame around it.
    Form1->setFixedSize(layout::kClientSize);

    // Qt composes every widget off screen; keep the bench free of native child
    // windows so a sliding needle is copied to the screen in one piece.
    GroupBox3->setAttribute(Qt::WA_NativeWindow, false);
    GroupBox3->setAttribute(Qt::WA_PaintOnScreen, false);

    Button7->click();
    Button9->click();

    P1->setVisible(true);
    P2->setVisible(false);
    P3->setVisible(false);

    // The bench is on the experiment screen, hidden yet.
    paintStWhenNeeded();

    Img_str->move(state.zero_a, Img_str->y());
    Img_str1->move(state.zero_v, Img_str1->y());
}

void TForm1::FormDestroy(QObject *)
{
    m_display.setSize(saved_width, saved_height);
}

QWidget *TForm1::shownWindow()
{
    if (m_scaledView)
        return m_scaledView.get();
    return this;
}

namespace {

// The window is first placed for the frame the layout allows for; once the
// window manager has framed it, it is centred again by the frame it really
// got. Without a window manager there is no frame and nothing moves.
class FrameCentring final : public QObject {
public:
    FrameCentring(QWidget *window, std::function<QPoint(QSize)> place)
        : QObject(window), m_window(window), m_place(std::move(place))
    {
        window->installEventFilter(this);
        // The frame's extents may come after the last event that shows
        // them: look again for a while, then stop.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &FrameCentring::check);
        poll->start(50);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::WindowActivate:
            check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check()
    {
        if (m_done || !m_window->isVisible() || !m_window->windowHandle())
            return;
        const QMargins frame = m_window->windowHandle()->frameMargins();
        if (frame.isNull())
            return;
        m_done = true;
        const QPoint target = m_place(m_window->size().grownBy(frame));
        if (m_window->frameGeometry().topLeft() != target)
            m_window->move(target);
        deleteLater();
    }

    QWidget *m_window;
    std::function<QPoint(QSize)> m_place;
    bool m_done = false;
};

} // namespace

void TForm1::showCentred()
{
    // The screen's size is in device pixels, the window's place in logical ones.
    const display::ScreenSize screen = m_display.screenSize();
    const QSize device(screen.width, screen.height);
    if (const app::WindowScale chosen = app::startChoice(); chosen.scale < 1.0) {
        // Too small a screen for the layout at one pixel per pixel: the whole
        // window is drawn smaller instead of leaving its buttons off the
        // screen. The toolkit draws the view unscaled, so its place is in
        // device pixels, and the frame round it is the desktop's own.
        m_scaledView = std::make_unique<ScaledView>(this, chosen.scale);
        m_scaledView->move(app::centredDevicePosition(device, app::startInsets(), chosen.outer));
        show();
        m_scaledView->show();
        new FrameCentring(m_scaledView.get(), [device](QSize outer) {
            return app::centredDevicePosition(device, app::startInsets(), outer);
        });
        return;
    }
    move(app::centredPosition(device, app::startInsets(), devicePixelRatioF()));
    show();
    new FrameCentring(this, [device, ratio = devicePixelRatioF()](QSize outer) {
        return app::centredPosition(device, app::startInsets(), ratio, outer);
    });
}

void TForm1::switchScreen(bool p1, bool p2, bool p3)
{
    P1->setVisible(p1);
    P2->setVisible(p2);
    P3->setVisible(p3);
}

void TForm1::Button4Click(QObject *) { switchScreen(true, false, false); }
void TForm1::Button1Click(QObject *) { switchScreen(false, true, false); }
void TForm1::Button2Click(QObject *) { switchScreen(false, false, true); }

void TForm1::Button3Click(QObject *) { app::launchCalculator(); }

void TForm1::Button5Click(QObject *) { close(); }

void TForm1::closeEvent(QCloseEvent *event)
{
    // The main window closing ends the program: pauses stop waiting at once and
    // the event loop ends once the running handlers have returned.
    event->accept();
    app::LabApplication::terminate();
}
