#pragma once

#include <QLineEdit>

// The password field: drops refused characters (: ; ' " & + and white space) and keeps at most
// 32 characters; reports the filtered text.
class kxLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 32;

    explicit kxLineEdit(QWidget *parent = nullptr);

    // The longest beginning of text that holds no refused character and at most 32 characters.
    static QString filtered(const QString &text);

signals:
    void pwdChanged(QString text);

private:
    void filterText(const QString &text);
};
