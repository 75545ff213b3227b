#include "jpeg_writer.h"

#include <QImageWriter>

namespace art {

bool writeJpeg(const QString &path, const QImage &picture, bool progressive, QString *error)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // The density goes into the JFIF header: fix it rather than inherit it.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(kJpegQuality);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

} // namespace art
