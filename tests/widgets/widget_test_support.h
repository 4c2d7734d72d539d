// Helpers shared by the widget tests.
#pragma once

#include "app/language_text_table.h"
#include "kx_test.h"

#include <QAbstractItemView>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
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

// The contrast of two colours as readability rules measure it: from 1 (same) to 21 (black on
// white); ordinary text reads from 4.5.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour the window shows at that point of the widget, with everything painted beneath it.
inline QColor shownColour(QWidget *widget, const QPoint &at)
{
    QWidget *window = widget->window();
    return window->grab().toImage().pixelColor(widget->mapTo(window, at));
}

// Where the check box of an index sits in a view whose delegate draws the style's indicator.
inline QRect checkIndicatorRect(QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.index = index;
    option.widget = view;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
}

// Clicks the check box of an index as a person does: on the box's own square.
inline void clickCheckIndicator(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkIndicatorRect(view, index).center());
}

}  // namespace widgettest
