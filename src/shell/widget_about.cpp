#include "widget_about.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

Widget_About::Widget_About(const Model_AppConfig &config, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(281, 134);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("m_LabIcon"));
    m_icon->setFixedSize(48, 48);
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(skinImagePath(QStringLiteral("app.png"))));
    auto *nameCaption = new QLabel(textById(Text::Name), this);
    nameCaption->setObjectName(QStringLiteral("m_NameLab"));
    auto *versionCaption = new QLabel(textById(Text::Version), this);
    versionCaption->setObjectName(QStringLiteral("m_VersionLab"));
    m_emailCaption = new QLabel(textById(Text::Email), this);
    m_emailCaption->setObjectName(QStringLiteral("m_EmailLab"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("m_LabName"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("m_LabVersion"));
    m_email = new QLabel(this);
    m_email->setObjectName(QStringLiteral("m_LabEmail"));

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(9);
    rows->addWidget(nameCaption, 0, 0);
    rows->addWidget(m_name, 0, 1);
    rows->addWidget(versionCaption, 1, 0);
    rows->addWidget(m_version, 1, 1);
    rows->addWidget(m_emailCaption, 2, 0);
    rows->addWidget(m_email, 2, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_icon);
    row->addLayout(rows);
    auto *outer = new QGridLayout(this);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0, 1, 3);
    outer->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding), 1, 0);
    outer->addLayout(row, 1, 1);
    outer->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding), 1, 2);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    const QString version =
        config.installVersion.isEmpty() ? QCoreApplication::applicationVersion() : config.installVersion;
    m_version->setText(QStringLiteral(":  ") + version);
    m_name->setText(QStringLiteral(":  ") + programName(QCoreApplication::applicationFilePath()));
    // No edition of this program publishes a support address.
    m_emailCaption->hide();
    m_email->hide();
}

QString Widget_About::programName(const QString &applicationFilePath)
{
    QString name = applicationFilePath.mid(applicationFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name;
}
