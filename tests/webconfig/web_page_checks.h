// What a person reads on a page of the web configuration: every label a text of the page's own text
// table, no device key, mask number or comma list in a field, no text cut by its box, and every text
// readable on its ground (the readability check's measure on the rendered page).
#pragma once

#include "kx_test.h"
#include "device/device_iteminfo.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "readability_check.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QWebEngineView>

namespace webchecks {

// Reads a device page straight from the device, past the configuration page: what the device holds.
class PageReader : public QObject {
public:
    QMap<int, QByteArray> answers;
    QJsonValue read(DeviceIteminfo *item, int code)
    {
        answers.remove(code);
        item->device()->queryParamAsync(QStringLiteral("{\"message\":%1,\"type\":1000}").arg(code), code,
                                        this);
        if (!QTest::qWaitFor([&] { return answers.contains(code); }, 20000))
            return QJsonValue();
        const QJsonDocument doc = QJsonDocument::fromJson(answers.value(code));
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

protected:
    void customEvent(QEvent *e) override
    {
        auto *d = static_cast<QDevDataEvent *>(e);
        answers[d->value] = d->result == 0 && d->data ? QByteArray(d->data) : QByteArray();
    }
};

inline QVariant runJs(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        return QStringLiteral("<no answer>");
    return result;
}

inline bool waitJs(QWebEngineView *view, const QString &condition, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&] { return runJs(view, condition).toBool(); }, timeoutMs);
}

// The texts a page shows that a person cannot read as words of the page: a label that is no text of
// the table (a device key), a field holding a comma list or a mask number, an option the page could
// not name, a value the page script could not make ("undefined", "NaN").
inline QStringList rawTexts(QWebEngineView *view)
{
    const QString script = QStringLiteral(R"JS((function () { try {
    var texts = {};
    (function add(v) {
        if (typeof v === 'string') { texts[v] = true; }
        else if (Array.isArray(v)) { v.forEach(add); }
        else if (v && typeof v === 'object') { Object.keys(v).forEach(function (k) { add(v[k]); }); }
    })(window.KXLang.table());
    var found = [];
    function shown(e) { return !!(e.offsetWidth || e.offsetHeight || e.getClientRects().length); }
    function each(selector, fn) {
        Array.prototype.forEach.call(document.querySelectorAll(selector), function (e) { if (shown(e)) { fn(e); } });
    }
    // A label is a text of the table; a heading may add a number or an address to one.
    each('#content label.field > span:first-child, #content div.field > span.name', function (e) {
        var text = e.textContent.trim();
        if (!texts[text]) { found.push('label "' + text + '"'); }
    });
    each('#content legend, #content th, #content label.channel > span', function (e) {
        var text = e.textContent.trim();
        // The channel names of the status page are the device's own.
        if (e.closest('#channelStates')) { return; }
        if (text === '' || texts[text] || /^\d+$/.test(text)) { return; }
        var m = /^(.+?) ([0-9].*)$/.exec(text);
        if (!m || !texts[m[1]]) { found.push('heading "' + text + '"'); }
    });
    function value(where, text) {
        text = String(text).trim();
        if (/^-?\d+(\s*,\s*-?\d+)+$/.test(text)) { found.push(where + ' comma list "' + text + '"'); }
        else if (/^-?\d+$/.test(text) && Math.abs(Number(text)) > 65535) { found.push(where + ' mask number "' + text + '"'); }
        else if (/undefined|NaN|\[object/.test(text)) { found.push(where + ' "' + text + '"'); }
    }
    each('#content input:not([type=checkbox]):not([type=hidden])', function (e) { value('field', e.value); });
    each('#content td', function (e) { value('cell', e.textContent); });
    each('#content select', function (e) {
        var o = e.options[e.selectedIndex];
        var text = o ? o.text : '';
        value('choice', text);
        if (text.indexOf(window.KXLang.t('otherValue')) === 0) { found.push('choice "' + text + '"'); }
    });
    return found;
    } catch (e) { return ['the check could not read the page: ' + e]; }
})())JS");
    return runJs(view, script).toStringList();
}

// Texts whose box is too small for them: a field's value, a label, a heading, a button or a choice.
inline QStringList cutTexts(QWebEngineView *view)
{
    const QString script = QStringLiteral(R"JS((function () {
    var found = [];
    var ruler = document.createElement('canvas').getContext('2d');
    function shown(e) { return !!(e.offsetWidth || e.offsetHeight || e.getClientRects().length); }
    Array.prototype.forEach.call(document.querySelectorAll(
        '#content input:not([type=checkbox]), #content span, #content legend, #content th, #content td,' +
        ' #content button, #content select, #nav a, #pageTitle'), function (e) {
        if (!shown(e) || e.closest('table.schedule')) { return; }
        if (e.tagName === 'SELECT') {
            var o = e.options[e.selectedIndex];
            var style = getComputedStyle(e);
            ruler.font = style.fontSize + ' ' + style.fontFamily;
            // The arrow takes about 20 pixels of the box.
            if (o && ruler.measureText(o.text).width > e.clientWidth - 24) { found.push('choice "' + o.text + '"'); }
            return;
        }
        if (e.scrollWidth > e.clientWidth + 1 && e.clientWidth > 0) {
            found.push(e.tagName.toLowerCase() + ' "' + (e.value !== undefined && e.tagName === 'INPUT' ? e.value : e.textContent.trim()) + '"');
        }
    });
    // A field's parts side by side: its name, its box and the note after it never lie over each other.
    Array.prototype.forEach.call(document.querySelectorAll('#content label.field'), function (row) {
        if (!shown(row)) { return; }
        var parts = Array.prototype.filter.call(row.children, shown);
        for (var i = 1; i < parts.length; ++i) {
            var a = parts[i - 1].getBoundingClientRect(), b = parts[i].getBoundingClientRect();
            if (b.left < a.right - 1 && b.top < a.bottom && a.top < b.bottom) {
                found.push('over each other "' + (parts[i - 1].value || parts[i - 1].textContent.trim()) + '" and "' +
                    (parts[i].value || parts[i].textContent.trim()) + '"');
            }
        }
    });
    return found;
})())JS");
    return runJs(view, script).toStringList();
}

// The texts in view with the box each is drawn in: labels, headings, cells, buttons, menu entries and
// the values of fields and choices (their inner box, without the frame).
inline QVariantList textBoxes(QWebEngineView *view)
{
    const QString script = QStringLiteral(R"JS((function () {
    var boxes = [];
    var W = window.innerWidth, H = window.innerHeight;
    function add(text, r) {
        if (!text || r.width < 2 || r.height < 2 || r.left < 0 || r.top < 0 || r.right > W || r.bottom > H) { return; }
        boxes.push([text, Math.floor(r.left), Math.floor(r.top), Math.ceil(r.width), Math.ceil(r.height)]);
    }
    function inView(e) {
        var c = e.closest('#content, #nav');
        if (!c) { return true; }
        var a = c.getBoundingClientRect(), r = e.getBoundingClientRect();
        return r.top >= a.top && r.bottom <= a.bottom;
    }
    Array.prototype.forEach.call(document.querySelectorAll(
        '#content span, #content legend, #content th, #content td, #content h3, #content button, #nav a, #nav h4,' +
        ' #pageTitle, #pageMsg, #deviceName, #userName'), function (e) {
        if (e.closest('table.schedule') || !inView(e) || e.children.length) { return; }
        var range = document.createRange();
        range.selectNodeContents(e);
        var r = range.getBoundingClientRect();
        add(e.textContent.trim(), r);
    });
    Array.prototype.forEach.call(document.querySelectorAll('#content input:not([type=checkbox]), #content select'),
        function (e) {
        if (e.disabled || !inView(e)) { return; }
        var text = e.tagName === 'SELECT' ? (e.options[e.selectedIndex] || {}).text : e.value;
        var s = getComputedStyle(e), r = e.getBoundingClientRect();
        var left = parseFloat(s.borderLeftWidth) + parseFloat(s.paddingLeft);
        var top = parseFloat(s.borderTopWidth) + 1;
        var inner = {left: r.left + left, top: r.top + top, width: r.width - 2 * left - (e.tagName === 'SELECT' ? 18 : 0),
            height: r.height - 2 * top};
        inner.right = inner.left + inner.width;
        inner.bottom = inner.top + inner.height;
        add(text, inner);
    });
    return boxes;
})())JS");
    return runJs(view, script).toList();
}

inline double textContrast(const QImage &picture, const QRect &area)
{
    const readability::Colours colours = readability::dominantColours(picture, area);
    return colours.valid ? readability::contrast(colours.text, colours.background) : 1.0;
}

// The contrast of every text in view, measured on the page as drawn (4.5:1 as for any label); the
// page's content is scrolled through so that each text is measured once in view.
inline QList<readability::Fault> contrastFaults(QWidget *shown, QWebEngineView *view, const QString &page)
{
    QList<readability::Fault> faults;
    const QPoint at = view->mapTo(shown, QPoint(0, 0));
    const int height = runJs(view, QStringLiteral("document.getElementById('content').scrollHeight")).toInt();
    const int step = qMax(
        100, runJs(view, QStringLiteral("document.getElementById('content').clientHeight")).toInt() - 40);
    QSet<QString> measured;
    for (int y = 0; y < height; y += step) {
        runJs(view,
              QStringLiteral("document.getElementById('content').scrollTop = %1; window.__drawn = false;"
                             " requestAnimationFrame(function () { requestAnimationFrame(function () {"
                             " window.__drawn = true; }); }); true")
                  .arg(y));
        waitJs(view, QStringLiteral("window.__drawn === true"));
        // The compositor hands the drawn frame to the widget a moment later.
        QTest::qWait(200);
        const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QPair<QString, QRect>> low;
        for (const QVariant &v : textBoxes(view)) {
            const QVariantList box = v.toList();
            if (box.size() != 5)
                continue;
            const QString text = box.at(0).toString();
            const QRect area(at.x() + box.at(1).toInt(), at.y() + box.at(2).toInt(), box.at(3).toInt(),
                             box.at(4).toInt());
            const QString key = text + QLatin1Char('@') + QString::number(box.at(1).toInt());
            if (measured.contains(key))
                continue;
            measured.insert(key);
            if (textContrast(picture, area) < 4.5)
                low << qMakePair(text, area);
        }
        // A frame the compositor had not handed over yet shows the page before its last change: what
        // measured low is measured again on a later frame.
        if (!low.isEmpty()) {
            QTest::qWait(600);
            const QImage later = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const auto &item : qAsConst(low)) {
                const readability::Colours colours = readability::dominantColours(later, item.second);
                const double c = textContrast(later, item.second);
                if (c < 4.5)
                    faults << readability::Fault{page, QStringLiteral("web page"), item.first,
                                                 QStringLiteral("contrast %1:1, text %2 on %3")
                                                     .arg(c, 0, 'f', 1)
                                                     .arg(colours.text.name(), colours.background.name())};
            }
        }
        if (height <= step)
            break;
    }
    runJs(view, QStringLiteral("document.getElementById('content').scrollTop = 0; true"));
    return faults;
}

}  // namespace webchecks
