#include "page_registry.h"

#include "app/language_text_table.h"

#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <QWidget>

namespace kxshell {

namespace {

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
        {0, "Mainview", "home/Header/MainViewTab", 132},
        {1, "Remote_PlayBack", "home/Header/RemotePBTab", 216},
        {2, "Local_PlayBack", "home/Header/LocalPBTab", 1148},
        {3, "Local_Log", "home/Header/LogTab", 744},
        {4, "File_Management", "home/Header/FileTab", 650},
        {5, "Face_ID", "home/Header/HumanTab", 651},
        {6, "Device_Management", "home/Header/DeviceTab", 919},
        {7, "Alarm_Config", "home/Header/AlarmConfigTab", 652},
        {8, "Cruise_Setting", "home/Header/CruiseTab", 653},
        {9, "Account_Management", "home/Header/AccountTab", 654},
        {10, "Local_Record", "home/Header/RecordTab", 1152},
        {11, "System_Config", "home/Header/SystemTab", 279},
        {12, "Intelligent_Search", "home/Header/IntelligentTab", 656},
        {13, "Emap_Config", "home/Header/MapTab", 1236},
        {14, "Car_ID", "home/Header/CarTab", 1238},
        {15, "AI_Search", "home/Header/FaceTab", 1153},
        {16, "Face_Attendance", "home/Header/Attendance", 1269},
        {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", 1270},
        {18, "Face_Config", "home/Header/FaceTab", 1523},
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

PageFactory takePageFactory(int id)
{
    return factories().take(id);
}

QWidget *createPage(int id, QWidget *parent)
{
    const FeaturePageInfo info = pageInfo(id);
    if (info.id < 0)
        return nullptr;
    // Page 12 is an empty page by design; it never gets a placeholder label.
    if (id == 12 && !hasPageFactory(id))
        return new QWidget(parent);
    const auto found = factories().constFind(id);
    if (found != factories().constEnd())
        return (*found)(parent);
    return createPlaceholder(info, parent);
}

}  // namespace kxshell
