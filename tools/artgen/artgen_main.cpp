// Draws every picture of the dark-green skin into the given folder: each group of pictures (any
// KX_ART_GROUP of this folder) in turn.
#include "artgen.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kx_artgen <png folder of the skin>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    artgen::setRoot(root);
    artgen::runGroups();
    std::printf("%d pictures written to %s\n", artgen::writtenCount(), qPrintable(root));
    return artgen::writtenCount() > 0 ? 0 : 1;
}
