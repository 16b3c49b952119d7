// lumora_render_icon SVG SIZE OUT.png: draws the program's SVG icon as a
// SIZE x SIZE PNG, for the icon theme's fixed sizes (desktops that do not
// scale SVG icons pick those). Exits 1 with a message when the SVG cannot be
// read or the PNG cannot be written.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSize>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Pemakaian: lumora_render_icon SVG UKURAN KELUARAN.png\n");
        return 2;
    }
    // No display is needed to draw an image, and the offscreen platform's
    // notes on the session (no runtime folder) are noise in a build log;
    // this tool reports its own failures.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    QGuiApplication application(argc, argv);
    const int size = std::atoi(argv[2]);
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "%s tidak dapat dibaca: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s tidak dapat ditulis\n", argv[3]);
        return 1;
    }
    return 0;
}
