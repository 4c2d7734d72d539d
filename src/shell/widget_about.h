#pragma once

#include "widgets/widget_dialog_base.h"

class Model_AppConfig;
class QLabel;

// The body of the About dialog: the program icon, name, version and (for some editions) a
// support address.
class Widget_About : public Widget_DialogBase {
    Q_OBJECT
public:
    // The version is the configuration's install version, or the program's own without one.
    explicit Widget_About(const Model_AppConfig &config, QWidget *parent = nullptr);

    // The name row's value for an executable path: the file name without a trailing ".exe".
    static QString programName(const QString &applicationFilePath);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *emailLabel() const { return m_email; }

private:
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_version;
    QLabel *m_emailCaption;
    QLabel *m_email;
};
