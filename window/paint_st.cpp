// The bench drawing: the whole bench bitmap of Img_osn, redrawn from the
// switch and the rheostat position, and the circuit diagram copied onto Img_shema.
#include "window/accessibility.h"
#include "window/form1.h"
#include "window/keyboard.h"
#include "window/widgets/picture_box.h"
#include "bench/bench_drawing.h"

#include <QPainter>

void TForm1::paint_st()
{
    using namespace bench;
    QImage &canvas = Img_osn->canvas();
    QPainter p(&canvas);
    p.setBrush(Qt::white);
    p.fillRect(canvas.rect(), Qt::white);

    {
        QPainter schema(&Img_shema->canvas());
        Img_sh1->drawPicture(schema, {0, 0});
    }
    Img_shema->canvasChanged();

    Img_akum->drawPicture(p, kBatteryAt);
    Img_reo->drawPicture(p, kRheostatAt);
    if (state.reo_pos >= 0 && state.reo_pos < int(kDisplayTable.size())) {
        Img_kn->drawPicture(p, litButtonAt(state.reo_pos));
        const auto &digits = kDisplayTable[size_t(state.reo_pos)];
        for (size_t i = 0; i < digits.size(); ++i)
            if (PictureBox *digit = m_digits[size_t(digits[i])])
                digit->drawPicture(p, kDigitPlaces[i]);
    }
    (state.switch_on == 1 ? Img_vk1 : Img_vk0)->drawPicture(p, kSwitchAt);
    Img_lamp->drawPicture(p, kLampAt);
    if (state.switch_on == 0)
        Img_l->drawPicture(p, kUnlitAt);
    Img_amp->drawPicture(p, kAmmeterAt);
    Img_volt->drawPicture(p, kVoltmeterAt);

    p.setPen(QPen(QColor::fromRgb(kWireColour), kWireWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const auto dot = [&p](QRect box) {
        // The pen stays inside the 6 x 6 box; the white brush fills the middle.
        const qreal half = kWireWidth / 2.0;
        p.drawEllipse(QRectF(box).adjusted(half, half, -half, -half));
    };
    // A wire's points name its middle pixels. One device pixel per bench
    // pixel, the 3 px pen lies on them as it is; on a finer bitmap the pen
    // is centred on the pixels' middles, to cover the same bench pixels.
    const qreal middle = canvas.devicePixelRatio() == 1.0 ? 0.0 : 0.5;
    for (size_t i = 0; i < kWires.size(); ++i) {
        const auto path = kWires[i].path();
        p.translate(middle, middle);
        p.drawPolyline(path.data(), int(path.size()));
        p.translate(-middle, -middle);
        for (size_t d = 0; d < kDots.size(); ++d)
            if (kDotAfterWire[d] == int(i) + 1)
                dot(kDots[d]);
    }
    p.end();
    Img_osn->canvasChanged();
    keys::benchDrawn(this, a11y::benchDrawn(this, state));
}
