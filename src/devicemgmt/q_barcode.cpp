/*
 * Turns a text into a QR symbol once, when it is set, and draws that stored symbol on every
 * repaint. The symbol is replaced and freed only by the barcode widget, and its null state means
 * there is nothing to draw, which the size and module queries also respect. The dialog body passes
 * one identifier to both a read-only field and the barcode.
 */
#include "q_barcode.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>

#include <qrencode.h>

namespace {
QRcode *symbol(void *code)
{
    return static_cast<QRcode *>(code);
}
}  // namespace

QBarcode::QBarcode(QWidget *parent) : QWidget(parent), m_canvas(new QWidget(this))
{
    // This child only reserves a fixed square, centred by the stretches on both sides; the modules
    // are painted by the parent at the child's geometry.
    m_canvas->setFixedSize(90, 90);
    auto *layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_canvas);
    layout->addStretch(1);
}

QBarcode::~QBarcode()
{
    // The symbol is allocated by libqrencode, not a QObject, so it has to be released by hand.
    QRcode_free(symbol(m_code));
}

void QBarcode::setText(const QString &text)
{
    m_text = text;
    // The old symbol goes before its pointer is overwritten; on the first call it is null, which
    // QRcode_free accepts.
    QRcode_free(symbol(m_code));
    // The named array keeps the bytes alive while the encoder reads them.
    const QByteArray bytes = text.toUtf8();
    m_code = QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_H, QR_MODE_8, 1);
    // Both size hints depend on the module count, so the layout has to ask again.
    updateGeometry();
    update();
}

int QBarcode::symbolWidth() const
{
    return m_code ? symbol(m_code)->width : 0;
}

int QBarcode::symbolVersion() const
{
    return m_code ? symbol(m_code)->version : 0;
}

bool QBarcode::isDark(int row, int column) const
{
    const int n = symbolWidth();
    // With no symbol the width is 0 and every position is rejected here, before the null pointer
    // could be read.
    if (row < 0 || column < 0 || row >= n || column >= n)
        return false;
    // Modules are stored one byte each, row by row; the lowest bit is the colour and the others
    // must be masked off.
    return symbol(m_code)->data[row * n + column] & 1;
}

QRect QBarcode::codeArea() const
{
    return m_canvas->geometry();
}

QSize QBarcode::sizeHint() const
{
    const int n = symbolWidth();
    // Four pixels a module: a version 2 symbol has 25 modules a side and asks for 100 x 100.
    return n > 0 ? QSize(4 * n, 4 * n) : QSize(50, 50);
}

QSize QBarcode::minimumSizeHint() const
{
    const int n = symbolWidth();
    return n > 0 ? QSize(n, n) : QSize(50, 50);
}

void QBarcode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = m_canvas->geometry();
    // Without a pen the modules get no outline, which would thicken the dark ones.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(area);
    if (!m_code)
        return;
    const int n = qMax(1, symbol(m_code)->width);
    // Kept fractional, since 90 pixels over 25 modules is 3.6 each; whole pixels would leave part
    // of the area unused.
    const qreal w = area.width() / n;
    const qreal h = area.height() / n;
    painter.setBrush(Qt::black);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (symbol(m_code)->data[i * n + j] & 1)
                painter.drawRect(QRectF(area.x() + j * w, area.y() + i * h, w, h));
        }
    }
}

Widget_QBarcode::Widget_QBarcode(QWidget *parent)
    : Widget_DialogBase(parent), m_pP2PShowEdit(new QLineEdit(this)), m_pQBarcode(new QBarcode(this))
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(300, 200);
    setMinimumSize(300, 200);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto *label = new QLabel(QStringLiteral("P2PID:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedWidth(40);
    row->addWidget(label);
    m_pP2PShowEdit->setObjectName(QStringLiteral("m_pP2PShowEdit"));
    m_pP2PShowEdit->setMinimumSize(165, 23);
    m_pP2PShowEdit->setReadOnly(true);
    row->addWidget(m_pP2PShowEdit);
    outer->addLayout(row, 0, 0);
    auto *inner = new QGridLayout;
    inner->setObjectName(QStringLiteral("gridLayout"));
    m_pQBarcode->setObjectName(QStringLiteral("m_pQBarcode"));
    m_pQBarcode->setMinimumSize(100, 100);
    // Expanding spacers on all four sides keep the code in the middle as the dialog grows.
    inner->addItem(new QSpacerItem(17, 17, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    inner->addWidget(m_pQBarcode, 1, 1);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    inner->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    outer->addLayout(inner, 1, 0);
}

void Widget_QBarcode::setText(const QString &p2pId)
{
    m_pP2PShowEdit->setText(p2pId);
    m_pQBarcode->setText(p2pId);
}
