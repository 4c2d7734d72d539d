// Helpers shared by the widget tests.
#pragma once

#include "app/language_text_table.h"
#include "kx_test.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace widgettest {

// Loads the English texts of the source tree as the running language, so widgets show real words.
inline void loadEnglishTexts()
{
    static QTemporaryDir dir;
    QFile tsv(kxtest::sourceDir() + QStringLiteral("/resources/lang/texts_enu.tsv"));
    if (!tsv.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QMap<int, QString> texts;
    QTextStream in(&tsv);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('\t')))
            continue;
        bool ok = false;
        const int id = line.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
        if (ok && id >= 0)
            texts[id] = line.section(QLatin1Char('\t'), 1);
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    const int last = texts.isEmpty() ? -1 : texts.lastKey();
    for (int i = 0; i <= last; ++i)
        xml += QStringLiteral("<string>%1</string>\n").arg(texts.value(i).toHtmlEscaped());
    xml += QStringLiteral("</resources>\n");
    const QString path = dir.filePath(QStringLiteral("ENU.xml"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(xml.toUtf8());
        out.close();
        loadLanguageTable(path);
    }
}

// Writes a w x h picture into dir and returns its path (sprite strips of known size).
inline QString writeStrip(const QTemporaryDir &dir, const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Runs action on the next pass of the event loop, from inside a modal exec().
inline void later(QObject *context, std::function<void()> action)
{
    QTimer::singleShot(0, context, std::move(action));
}

}  // namespace widgettest
