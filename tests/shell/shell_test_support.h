// Fixtures of the window shell tests: process names pointing into the test's home, English texts,
// a screenshot writer and a main window shown on the virtual screen.
#pragma once

#include "app/model_app_config.h"
#include "window_pixels.h"
#include "kx_test.h"
#include "mouse_drag.h"
#include "widget_test_support.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace shelltest {

inline void setNames()
{
    companyName() = QStringLiteral("kxtest");
    appBaseName() = QStringLiteral("KxTest");
    settingsAppName() = QStringLiteral("KxTest/kxtest");
    statusConfigName() = QStringLiteral("KxTest/statusConfig");
    widgettest::loadEnglishTexts();
}

// The text of the last notice, or "" when none was shown.
inline QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    return popup ? popup->contentText() : QString();
}

inline void clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popup())
        popup->setContent(QString(), 0);
}

using mousedrag::pullTabOut;

// Saves what the widget shows where the tests' screenshots go.
inline void screenshot(QWidget *widget, const QString &name)
{
    kxtest::shownPixels(widget).save(kxtest::screenshotFolder() + QLatin1Char('/') + name, "PNG");
}

}  // namespace shelltest
