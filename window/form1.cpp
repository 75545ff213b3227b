#include "window/form1.h"

#include "window/accessibility.h"
#include "window/keyboard.h"
#include "window/lab_application.h"
#include "window/layout.h"
#include "window/light_palette.h"
#include "window/widgets/picture_box.h"
#include "window/reporter.h"
#include "window/scaled_view.h"
#include "window/style_pixmaps.h"
#include "window/window_scale.h"
#include "platform/window_manager.h"
#include "bench/picture.h"
#include "bench/picture_set.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include <array>
#include <functional>
#include <string_view>

TForm1 *Form1 = nullptr;

namespace {

// The screens FormCreate hides: nothing on them is in the first frame.
constexpr std::array<std::string_view, 2> kHiddenAtStart{"P2", "P3"};

QIcon iconFromResource()
{
    const QString path = QString::fromLatin1(bench::kIconResource.data(), qsizetype(bench::kIconResource.size()));
    if (const QImage image = bench::pixelsDecodedAtBuild(path); !image.isNull()) {
        QIcon icon(QPixmap::fromImage(image)); // no image plugin loaded for it
        bench::releasePixelsDecodedAtBuild();
        return icon;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QPixmap pixmap;
    pixmap.loadFromData(f.readAll(), "ICO");
    return QIcon(pixmap);
}

} // namespace

TForm1::TForm1(display::GuardedDisplayMode &display, QWidget *parent)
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

    app::warmStylePixmaps(); // before anything paints
    layout::build(this, kHiddenAtStart); // every control, in its member, bound to its handler
    bench::releaseCodedPictures(); // each read once, for its key colour

    // The display's digits, by the digit their pictures show.
    for (const layout::Control &c : layout::controls())
        if (const int digit = bench::digitShownBy(c.picture); digit >= 0)
            m_digits[size_t(digit)] = findChild<PictureBox *>(QString::fromUtf8(c.name.data(), qsizetype(c.name.size())));

    const QList<QWidget *> tabs = layout::tabSequence(this);
    for (qsizetype i = 0; i + 1 < tabs.size(); ++i)
        setTabOrder(tabs[i], tabs[i + 1]);

    a11y::install(this, state, [this] { return clockMs(); });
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

void TForm1::FormCreate(QObject *)
{
    // The screen's mode is saved, by the display, its one owner, and the
    // display switched to 1024 x 768.
    m_display.switchTo({quint16(app::kLabMode.width()), quint16(app::kLabMode.height())});

    // The outer 1008 x 695 of the layout is this client inside the frame it was
    // drawn for; the window manager adds its own frame around it.
    Form1->setFixedSize(layout::kClientSize);

    // Qt composes every widget off screen; keep the bench free of native child
    // windows so a sliding needle is copied to the screen in one piece.
    GroupBox3->setAttribute(Qt::WA_NativeWindow, false);
    GroupBox3->setAttribute(Qt::WA_PaintOnScreen, false);

    performResets();

    P1->setVisible(true);
    P2->setVisible(false);
    P3->setVisible(false);

    // The bench is on the experiment screen, hidden yet.
    paintStWhenNeeded();

    Img_str->move(state.zero_a, Img_str->y());
    Img_str1->move(state.zero_v, Img_str1->y());
}

void TForm1::finishHiddenScreens()
{
    if (m_hiddenScreensFinished)
        return;
    m_hiddenScreensFinished = true;
    layout::finishLater(this, kHiddenAtStart);
}

void TForm1::FormDestroy(QObject *)
{
    m_display.restoreSaved();
}

QWidget *TForm1::shownWindow()
{
    if (m_scaledView)
        return m_scaledView.get();
    return this;
}

namespace {

// The window is first placed for the frame the layout allows for (or, with
// no window manager, for none); once the window manager has framed it, it is
// centred again by the frame it really got, or, where the frame's margins
// could not be (any client may write them), by its client area alone.
class FrameCentring final : public QObject {
public:
    FrameCentring(QWidget *window, std::function<app::FramedPlace(QSize, QMargins)> place)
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
        const app::FramedPlace target = m_place(m_window->size(), frame);
        if (target.framed) {
            if (m_window->frameGeometry().topLeft() != target.topLeft)
                m_window->move(target.topLeft);
        } else if (m_window->geometry().topLeft() != target.topLeft) {
            // The client itself, whatever frame the toolkit was told of.
            m_window->setGeometry(QRect(target.topLeft, m_window->size()));
        }
        deleteLater();
    }

    QWidget *m_window;
    std::function<app::FramedPlace(QSize, QMargins)> m_place;
    bool m_done = false;
};

// Once the window has painted its first frame (on its own or inside the
// view that draws it smaller), the hidden screens are finished, from the
// event loop, after that frame has gone to the screen.
class AfterFirstPaint final : public QObject {
public:
    explicit AfterFirstPaint(TForm1 *form)
        : QObject(form), m_form(form)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            QTimer::singleShot(0, m_form, app::guarded([form = m_form] { form->finishHiddenScreens(); }));
            deleteLater();
        }
        return false;
    }

private:
    TForm1 *m_form;
    bool m_posted = false;
};

} // namespace

void TForm1::showCentred(const app::WindowPlacement &placement)
{
    new AfterFirstPaint(this);
    // The screen's size is in device pixels, the window's place in logical ones.
    const display::ScreenSize screen = m_display.screenSize();
    const QSize device(screen.width, screen.height);
    // Without a window manager nothing frames the window: its client area is
    // what is centred.
    const bool framed = display::windowManagerRuns();
    if (const app::WindowScale &chosen = placement.scale; chosen.scale < 1.0) {
        // Too small a screen for the layout at one pixel per pixel: the whole
        // window is drawn smaller instead of leaving its buttons off the
        // screen. The toolkit draws the view unscaled, so its place is in
        // device pixels, and the frame round it is the desktop's own.
        m_scaledView = std::make_unique<ScaledView>(this, chosen.scale);
        m_scaledView->move(app::centredDevicePosition(device, placement.insets, framed ? chosen.outer : chosen.client));
        show();
        m_scaledView->show();
        new FrameCentring(m_scaledView.get(), [device, insets = placement.insets](QSize client, QMargins frame) {
            return app::placeInFrame(device, insets, 1.0, client, frame);
        });
        return;
    }
    const double ratio = devicePixelRatioF();
    move(app::centredPosition(device, placement.insets, ratio, framed ? layout::kOuterSize : layout::kClientSize));
    show();
    new FrameCentring(this, [device, insets = placement.insets, ratio](QSize client, QMargins frame) {
        return app::placeInFrame(device, insets, ratio, client, frame);
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The main window closing ends the program: pauses stop waiting at once and
    // the event loop ends once the running handlers have returned.
    event->accept();
    app::LabApplication::terminate();
}
