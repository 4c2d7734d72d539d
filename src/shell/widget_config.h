#pragma once

#include <QFrame>

class QPushButton;
class QTabWidget;
class Widget_Config_File;
class Widget_Config_General;
class widget_config_hotkey;

// The local settings page: General, File and Hotkeys tabs, Default and Save. Save writes every
// value in one pass; a bad disk threshold writes nothing.
class AppContext;
class Model_AppConfig;
class Model_MsgHelper;

class Widget_Config : public QFrame {
    Q_OBJECT
public:
    // Saves to the context's configuration and tells its notices.
    explicit Widget_Config(const AppContext &context, QWidget *parent = nullptr);
    ~Widget_Config() override;

    QTabWidget *tabWidget() const { return m_tabs; }
    Widget_Config_File *fileTab() const { return m_file; }
    Widget_Config_General *generalTab() const { return m_general; }
    widget_config_hotkey *hotkeyTab() const { return m_hotkey; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *defaultButton() const { return m_default; }

signals:
    void recordFilePathSwitchReq();
    void triggerTimer();

private slots:
    void SaveSet();
    void DefaultSet();

private:
    void createTabs();
    void saveAccountSettings();

    Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    QTabWidget *m_tabs;
    Widget_Config_File *m_file;
    Widget_Config_General *m_general;
    widget_config_hotkey *m_hotkey;
    QPushButton *m_default;
    QPushButton *m_save;
};
