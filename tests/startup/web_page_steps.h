// The steps the roads take on a device's web configuration page: a script run in the page and its
// answer, and a condition of the page waited for.
#pragma once

#include "webconfig/kx_web_page.h"
#include "webconfig/kx_web_view.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace webpagesteps {

// The script's result, or "<no answer>" when the page gives none in 20 s.
inline QVariant runJs(kxWebPage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->view()->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return QStringLiteral("<no answer>");
    return result;
}

// Whether the condition, a script, holds within the time.
inline bool waitJs(kxWebPage *page, const QString &condition, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&] { return runJs(page, condition).toBool(); }, timeoutMs);
}

}  // namespace webpagesteps
