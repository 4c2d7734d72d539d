#include "page_registry.h"

#include "app/language_text_table.h"

#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <QWidget>

namespace kxshell {

namespace {

RecordPlayerBody &playerBody()
{
    static RecordPlayerBody body;
    return body;
}

QMap<int, PageFactory> &factories()
{
    static QMap<int, PageFactory> map;
    return map;
}

// Stands in for a page that a later part of the program builds: it says which page it is.
QWidget *createPlaceholder(const FeaturePageInfo &info, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(page);
    label->setObjectName(QStringLiteral("placeholderLabel"));
    const QString title = textById(info.titleText);
    label->setText(title.isEmpty() ? info.objectName : QStringLiteral("%1 (%2)").arg(title, info.objectName));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    page->setProperty("kxPlaceholder", true);
    return page;
}

}  // namespace

const QVector<FeaturePageInfo> &pageMap()
{
    static const QVector<FeaturePageInfo> map = {
        {0, "Mainview", "home/Header/MainViewTab", Text::LiveView_132},
        {1, "Remote_PlayBack", "home/Header/RemotePBTab", Text::RemotePlayback_216},
        {2, "Local_PlayBack", "home/Header/LocalPBTab", Text::LocalPlayback_1148},
        {3, "Local_Log", "home/Header/LogTab", Text::Log_744},
        {4, "File_Management", "home/Header/FileTab", Text::FileManagement},
        {5, "Face_ID", "home/Header/HumanTab", Text::FaceSearch},
        {6, "Device_Management", "home/Header/DeviceTab", Text::DeviceManagement_919},
        {7, "Alarm_Config", "home/Header/AlarmConfigTab", Text::AlarmConfig},
        {8, "Cruise_Setting", "home/Header/CruiseTab", Text::TourSettings},
        {9, "Account_Management", "home/Header/AccountTab", Text::AccountManagement},
        {10, "Local_Record", "home/Header/RecordTab", Text::LocalRecord},
        {11, "System_Config", "home/Header/SystemTab", Text::LocalSettings},
        {12, "Intelligent_Search", "home/Header/IntelligentTab", Text::IntelligentSearch},
        {13, "Emap_Config", "home/Header/MapTab", Text::EMap_1236},
        {14, "Car_ID", "home/Header/CarTab", Text::HumanVehicle},
        {15, "AI_Search", "home/Header/FaceTab", Text::AISearch},
        {16, "Face_Attendance", "home/Header/Attendance", Text::Attendance},
        {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", Text::RepeatVisitors},
        {18, "Face_Config", "home/Header/FaceTab", Text::FaceConfig},
    };
    return map;
}

FeaturePageInfo pageInfo(int id)
{
    if (id < 0 || id >= pageMap().size())
        return FeaturePageInfo();
    return pageMap().at(id);
}

FeaturePageInfo pageInfoByName(const QString &objectName)
{
    for (const FeaturePageInfo &info : pageMap()) {
        if (info.objectName == objectName)
            return info;
    }
    return FeaturePageInfo();
}

bool registerPageFactory(int id, PageFactory factory)
{
    if (id < 0 || id >= kPageCount || !factory)
        return false;
    factories()[id] = std::move(factory);
    return true;
}

bool hasPageFactory(int id)
{
    return factories().contains(id);
}

void registerRecordPlayerBody(RecordPlayerBody body)
{
    playerBody() = std::move(body);
}

const RecordPlayerBody &recordPlayerBody()
{
    return playerBody();
}

PageFactory takePageFactory(int id)
{
    return factories().take(id);
}

QWidget *createPage(int id, const AppContext &context, QWidget *parent)
{
    const FeaturePageInfo info = pageInfo(id);
    if (info.id < 0)
        return nullptr;
    // Page 12 is an empty page by design; it never gets a placeholder label.
    if (id == 12 && !hasPageFactory(id))
        return new QWidget(parent);
    const auto found = factories().constFind(id);
    if (found != factories().constEnd())
        return (*found)(context, parent);
    return createPlaceholder(info, parent);
}

}  // namespace kxshell
