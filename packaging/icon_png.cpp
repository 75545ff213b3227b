// icon_png <icon.ico> <icon.png>: writes the window icon as the PNG the icon
// theme takes. Its size is kept as it is; the install puts it under 48x48.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char **argv)
{
    // The ICO reader is a plugin, which is found through the application.
    const QCoreApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: icon_png <icon.ico> <icon.png>\n";
        return 2;
    }
    QImageReader reader(args.at(1));
    const QImage icon = reader.read();
    if (icon.isNull()) {
        err << "icon_png: cannot read " << args.at(1) << ": " << reader.errorString() << '\n';
        return 1;
    }
    if (!icon.save(args.at(2), "PNG")) {
        err << "icon_png: cannot write " << args.at(2) << '\n';
        return 1;
    }
    return 0;
}
