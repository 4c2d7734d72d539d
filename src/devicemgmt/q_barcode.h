// A P2P identifier as a QR code: QBarcode encodes a text with libqrencode and paints its modules into
// a 90 x 90 area; Widget_QBarcode is the dialog body that shows the identifier and its code.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QWidget>

#include <memory>

class QLineEdit;

class QBarcode : public QWidget {
    Q_OBJECT
public:
    explicit QBarcode(QWidget *parent = nullptr);
    ~QBarcode() override;

    // Encodes the text (UTF-8, version 2 or larger, level H, 8-bit); a failed encoding paints white.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Modules per side of the symbol, 0 without one.
    int symbolWidth() const;
    int symbolVersion() const;
    // Whether the module at (row, column) is dark.
    bool isDark(int row, int column) const;
    QRect codeArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    // The libqrencode symbol (QRcode), owned; kept opaque so that users need no libqrencode header.
    void *m_code = nullptr;
    QWidget *m_canvas;
};

class Widget_QBarcode : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit Widget_QBarcode(QWidget *parent = nullptr);
    void setText(const QString &p2pId);
    QLineEdit *idEdit() const { return m_pP2PShowEdit; }
    QBarcode *barcode() const { return m_pQBarcode; }

private:
    QLineEdit *m_pP2PShowEdit;
    QBarcode *m_pQBarcode;
};
