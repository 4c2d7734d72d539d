// The dialog body that renames a placed channel and chooses its camera icon (bullet or dome). The row
// is written first; only when that succeeded does the channel item take the new name and, when the
// channel is reachable, its device get it too. A failed write changes nothing and says so.
#pragma once

#include "app/app_context.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>

class QLineEdit;
class QPushButton;
class QRadioButton;
class kxChannelData;

class widget_channel_modify : public Widget_DialogBase {
    Q_OBJECT
public:
    widget_channel_modify(const AppContext &context, kxChannelData *channel, QWidget *parent = nullptr);

    QString lastRefusal() const { return m_lastRefusal; }

public slots:
    void save();

private:
    QLineEdit *m_plinedit;
    QRadioButton *m_radiogun;
    QRadioButton *m_radioball;
    QPushButton *m_btnSave;
    AppContext m_context;
    QPointer<kxChannelData> m_channel;
    QString m_lastRefusal;
};
