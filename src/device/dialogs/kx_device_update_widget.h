// The firmware upgrade prompt: a question page (device type, old and new version, note; Yes/No),
// a message page (OK) and a progress page that follows the device's upgrade status.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

class KXDeviceUpdateWidget : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit KXDeviceUpdateWidget(bool ftpUpgrade, QWidget *parent = nullptr);

    void setUpgradeInfo(const QString &deviceType, const QString &oldVersion, const QString &newVersion,
                        const QString &note);
    void showMessagePage(const QString &text);
    int currentPage() const;
    QString tipText() const;

signals:
    void postUpgradeToDev(bool ftp);

public slots:
    void OnBtnYesClicked();
    void OnBtnNoClicked();
    void OnBtnOKClicked();
    void upgradeStatusResp(QJsonObject obj);

private:
    const bool m_ftpUpgrade;
    QStackedWidget *m_pages;
    QLabel *m_devType;
    QLabel *m_oldVersion;
    QLabel *m_newVersion;
    QLabel *m_note;
    QLabel *m_latest;
    QLabel *m_tip;
    QPushButton *m_ok;
};
