#include "device/dialogs/kx_device_update_widget.h"

#include "app/language_text_table.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPushButton *tableButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName("tablebtn");
    b->setMinimumWidth(80);
    return b;
}

// A page: its labels on top, its buttons right-aligned below.
QWidget *page(QWidget *parent, const QList<QLabel *> &labels, const QList<QPushButton *> &buttons)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    for (QLabel *l : labels) {
        l->setParent(w);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    auto *h = new QHBoxLayout;
    h->addStretch();
    for (QPushButton *b : buttons) {
        b->setParent(w);
        h->addWidget(b);
    }
    v->addLayout(h);
    return w;
}

}  // namespace

KXDeviceUpdateWidget::KXDeviceUpdateWidget(bool ftpUpgrade, QWidget *parent)
    : Widget_DialogBase(parent),
      m_ftpUpgrade(ftpUpgrade),
      m_pages(new QStackedWidget(this)),
      m_devType(new QLabel),
      m_oldVersion(new QLabel),
      m_newVersion(new QLabel),
      m_note(new QLabel),
      m_latest(new QLabel),
      m_tip(new QLabel),
      m_ok(tableButton(textById(Text::OK_754), nullptr))
{
    setObjectName("KXDeviceUpdateWidget");
    resize(284, 178);
    auto *yes = tableButton(textById(Text::Yes), nullptr);
    auto *no = tableButton(textById(Text::No_763), nullptr);
    auto *latestOk = tableButton(textById(Text::OK_754), nullptr);
    m_pages->addWidget(page(m_pages, {m_devType, m_oldVersion, m_newVersion, m_note}, {yes, no}));
    m_pages->addWidget(page(m_pages, {m_latest}, {latestOk}));
    m_pages->addWidget(page(m_pages, {m_tip}, {m_ok}));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    m_pages->setCurrentIndex(0);
    m_ok->hide();
    connect(yes, &QPushButton::clicked, this, &KXDeviceUpdateWidget::OnBtnYesClicked);
    connect(no, &QPushButton::clicked, this, &KXDeviceUpdateWidget::OnBtnNoClicked);
    connect(m_ok, &QPushButton::clicked, this, &KXDeviceUpdateWidget::OnBtnOKClicked);
    connect(latestOk, &QPushButton::clicked, this, &KXDeviceUpdateWidget::OnBtnOKClicked);
}

void KXDeviceUpdateWidget::setUpgradeInfo(const QString &deviceType, const QString &oldVersion,
                                          const QString &newVersion, const QString &note)
{
    m_devType->setText(deviceType);
    m_oldVersion->setText(oldVersion);
    m_newVersion->setText(newVersion);
    m_note->setText(note);
}

void KXDeviceUpdateWidget::showMessagePage(const QString &text)
{
    m_latest->setText(text);
    m_pages->setCurrentIndex(1);
}

int KXDeviceUpdateWidget::currentPage() const
{
    return m_pages->currentIndex();
}

QString KXDeviceUpdateWidget::tipText() const
{
    return m_tip->text();
}

void KXDeviceUpdateWidget::OnBtnYesClicked()
{
    emit postUpgradeToDev(m_ftpUpgrade);
    m_tip->setText(textById(Text::UpgradingPleaseWait));
    m_pages->setCurrentIndex(2);
}

void KXDeviceUpdateWidget::OnBtnNoClicked()
{
    emit doneRequest(-1, nullptr);
}

void KXDeviceUpdateWidget::OnBtnOKClicked()
{
    emit doneRequest(0, nullptr);
}

void KXDeviceUpdateWidget::upgradeStatusResp(QJsonObject obj)
{
    switch (obj.value("UpgradeStatus").toInt()) {
        case 3:
            m_tip->setText(textById(Text::WritingTheFirmware));
            break;
        case 2:
            m_tip->setText(textById(Text::CheckingTheFirmware));
            break;
        case 1:
            m_tip->setText(textById(Text::ReceivingTheFirmware));
            break;
        case 0:
            m_tip->setText(textById(Text::UpgradeFinished));
            m_ok->show();
            break;
        default:
            break;
    }
}
