/*
 * Declares the page widget that displays the general settings and lends its controls to callers.
 * The constructor loads the values, the user edits them, and callers then read the widgets through
 * the accessors, as the class has no method that stores anything. The page owns these widgets, so
 * the returned pointers must not outlive it.
 */
#pragma once

#include "app/text_ids.h"

#include <QWidget>

class Model_AppConfig;
class Model_MsgHelper;
class KXXPComboBox;
class Model_AppConfig;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The General tab of the local settings page: language, log keeping, default stream, the
// hardware-decoder limit, the switches and this computer's e-mail relay account. It reads the
// settings once; the page's Save writes.
class Widget_Config_General : public QWidget {
    Q_OBJECT
public:
    explicit Widget_Config_General(const Model_AppConfig &config, QWidget *parent = nullptr);

    uint selectedLanguage(QString *code) const;
    // Resets what the page shows, not what is stored.
    void setDefaults();

    KXXPComboBox *languageList() const { return m_language; }
    KXXPComboBox *logKeepingList() const { return m_logKeeping; }
    QCheckBox *autoOpenSound() const { return m_autoOpenSound; }
    QCheckBox *autoLogin() const { return m_autoLogin; }
    QCheckBox *liveViewStatus() const { return m_liveViewStatus; }
    QCheckBox *autoLive() const { return m_autoLive; }
    QCheckBox *autoSwitch() const { return m_autoSwitch; }
    QCheckBox *subStream() const { return m_subStream; }
    QCheckBox *synchronize() const { return m_synchronize; }
    QCheckBox *autoStart() const { return m_autoStart; }
    // 0 is the main stream, 1 the sub stream.
    int liveDefaultStream() const;
    QSpinBox *gpuNumber() const { return m_gpu; }
    // Check this before using the value of gpuNumber(): when the row is not offered, the box holds
    // 0 and not the stored number.
    bool gpuRowShown() const { return m_gpuShown; }
    // The e-mail relay account that a device web page's e-mail test may send with.
    QGroupBox *relayGroup() const { return m_relayGroup; }
    QLineEdit *relayHost() const { return m_relayHost; }
    QLineEdit *relayUser() const { return m_relayUser; }
    QLineEdit *relayPassword() const { return m_relayPassword; }
    QLineEdit *relaySender() const { return m_relaySender; }

public slots:
    void Languageboxtip(const QString &text);
    void LogKTimeboxtip(const QString &text);

private:
    // Held by reference and read again in setDefaults, so the configuration must outlive the page.
    const Model_AppConfig &m_config;
    QLabel *buildForm(QFormLayout *form);
    void loadSettings(const Model_AppConfig &config);
    void setUpGpu(const Model_AppConfig &config, bool deviceLogin);
    QCheckBox *addSwitch(const QString &name, Text::Id text);
    void buildRelayGroup();
    QLineEdit *addRelayField(QFormLayout *form, const QString &name, Text::Id label);

    // The pointers without an initial value are set by buildForm and addSwitch in the constructor;
    // loadSettings dereferences them and must run later.
    KXXPComboBox *m_language;
    KXXPComboBox *m_logKeeping;
    QLabel *m_streamLabel;
    QRadioButton *m_main;
    QRadioButton *m_sub;
    QLabel *m_gpuLabel;
    QSpinBox *m_gpu;
    QLabel *m_gpuRange;
    bool m_gpuShown = false;
    QCheckBox *m_autoOpenSound;
    QCheckBox *m_autoLogin;
    QCheckBox *m_liveViewStatus;
    QCheckBox *m_autoLive;
    QCheckBox *m_autoSwitch;
    QCheckBox *m_subStream;
    QCheckBox *m_synchronize;
    QCheckBox *m_autoStart;
    QGroupBox *m_relayGroup = nullptr;
    QLineEdit *m_relayHost = nullptr;
    QLineEdit *m_relayUser = nullptr;
    QLineEdit *m_relayPassword = nullptr;
    QLineEdit *m_relaySender = nullptr;
};
