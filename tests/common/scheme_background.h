// The window colour a page takes by the edition's colour scheme: the cases, and the check of a page
// opened under each (the edition's scheme flags are put back after the page was made).
#pragma once

#include "app/model_app_config.h"

#include <QColor>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <functional>

namespace schemetest {

inline void addBackgroundCases()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("default") << -1 << QColor(245, 247, 248);
    QTest::newRow("dark") << int(EditionFlag::DarkRed) << QColor(119, 119, 119);
    QTest::newRow("light grey") << int(EditionFlag::LightTheme) << QColor(185, 185, 185);
}

// `open` makes the page and answers it.
inline void checkBackground(const std::function<QWidget *()> &open)
{
    QFETCH(int, flag);
    QFETCH(QColor, colour);
    Model_AppConfig &edition = Model_AppConfig::instance();
    const bool dark = edition.editionFlag(EditionFlag::DarkRed);
    const bool light = edition.editionFlag(EditionFlag::LightTheme);
    edition.setEditionFlag(EditionFlag::DarkRed, flag == int(EditionFlag::DarkRed));
    edition.setEditionFlag(EditionFlag::LightTheme, flag == int(EditionFlag::LightTheme));
    QWidget *page = open();
    edition.setEditionFlag(EditionFlag::DarkRed, dark);
    edition.setEditionFlag(EditionFlag::LightTheme, light);
    QVERIFY(page);
    // Filled from the palette, or, in an edition with a ground of its own, painted by its own rule.
    QVERIFY(page->autoFillBackground() || page->testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(page->palette().color(QPalette::Window), colour);
}

}  // namespace schemetest
