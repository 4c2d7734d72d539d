// The live face alarms of the running client, as a person meets them: the AI recorder of the shipped
// world is added on the device management page, its face alarms are set for two channels on the alarm
// configuration page, the live page's face button opens the strip beside
// the grid, and the faces the recorder's recognition engine reports (a library person and a stranger)
// become cards there; a card's menu plays the recording around its alarm in a frame of its own and
// adds the stranger to a face group of the recorder.
#include "client_run.h"

#include "alarms/config/widget_alarm_config.h"
#include "face/widgets/kx_face_alarm_config_model.h"

#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/strip/preview_face_list.h"
#include "face/strip/preview_face_list_item.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/face_item_info.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QJsonArray>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

void kx_shell_page_register_7();

namespace faceliveroad {

constexpr int kFaceLiveBoundMs = 240000;
const QString kLiveRecorder = QStringLiteral("Reception AI");
const QString kLiveRecorderId = QStringLiteral("nvr-ai");

// The face alarm channel bytes of each group in the last push subscription the recorder was sent.
QMap<QString, QJsonArray> faceAlarmFlagsSent()
{
    QJsonObject sent;
    for (const kxsim::JournalEntry &entry :
         kxsim::WorldControl::instance().journal(QStringLiteral("json set"))) {
        if (entry.device == kLiveRecorderId &&
            entry.detail.value("msgType").toString() == QLatin1String("setPushSubscribe"))
            sent = entry.detail.value("data").toObject();
    }
    QMap<QString, QJsonArray> flags;
    for (const QJsonValue &g : sent.value("FaceAlarm").toObject().value("Group").toArray())
        flags.insert(g.toObject().value("Name").toString(), g.toObject().value("ChnFlags").toArray());
    return flags;
}

// Clicks a channel of the recorder in the alarm configuration page's tree.
bool pickAlarmChannel(Widget_AlarmConfig *page, qint64 number)
{
    DeviceIteminfo *device = roadtest::deviceNamed(kLiveRecorder);
    kxTreeModel *tree = kxTreeModel::instance();
    QList<kxChannelData *> channels;
    if (!device || !tree)
        return false;
    tree->findDeviceChannels(quint64(device->ID), channels, number);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(page->treeView()->model());
    if (channels.isEmpty() || !proxy)
        return false;
    const QModelIndex row = proxy->mapFromSource(tree->indexOf(channels.first()));
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        page->treeView()->expand(up);
    page->treeView()->scrollTo(row);
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      page->treeView()->visualRect(row).center());
    return page->currentChannel() == channels.first();
}

// Clicks the face alarm switch of a group on the page's face tab.
bool switchFaceAlarm(Widget_AlarmConfig *page, const QString &group)
{
    QTableView *table = page->faceAlarmTable();
    QAbstractItemModel *model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != group)
            continue;
        const QRect cell = table->visualRect(model->index(r, kxFaceAlarmConfigmodel::SwitchColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          kxFaceAlarmDelegate::switchRect(cell).center());
        return true;
    }
    return false;
}

// The live page's face button (the left panel's button shares its object name).
QToolButton *faceButton(KXPreview *page)
{
    for (QToolButton *b : page->findChildren<QToolButton *>(QStringLiteral("showorhide"))) {
        if (b->property("formName").toString() == QLatin1String("m_pShowFace"))
            return b;
    }
    return nullptr;
}

// A right click on a card as the window system gives it: the press and release, then the menu request.
void rightClickCard(PreViewFaceList *list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
}

// Chooses the action with that text in the card menu once it shows, with the keyboard.
void chooseInMenuWhenShown(const QString &text)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, text, tries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (a->text() == text && a->isVisible())
                menu->setActiveAction(a);
        }
        QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
    timer->start(25);
}

// The visible actions of the card menu at a card, in menu order; the menu is closed again.
QStringList menuOfCard(PreViewFaceList *list, int row)
{
    auto shown = std::make_shared<QStringList>();
    auto tries = std::make_shared<int>(0);
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, shown, tries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu && ++*tries < 200)
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (a->isVisible())
                *shown << a->text();
        }
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    timer->start(25);
    rightClickCard(list, row);
    (void)QTest::qWaitFor([tries, shown] { return !shown->isEmpty() || *tries >= 200; }, 10000);
    return *shown;
}

}  // namespace faceliveroad

using namespace faceliveroad;
using namespace roadtest;

class TstFaceLiveRoad : public QObject {
    Q_OBJECT

    InstallPaths m_paths;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(useClientNamesAndDefaultWorld(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        Model_AppConfig::instance().setEditionFlag(EditionFlag::FaceStripButton, false);
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }

    void faceAlarmsReachTheLiveList()
    {
        QVERIFY(roadtest::prepareProcess(m_paths, true));
        // An edition that offers the live page's face-alarm strip.
        Model_AppConfig::instance().setEditionFlag(EditionFlag::FaceStripButton, true);
        answerWizardAndLogin();

        QString failure;
        int cards = -1;
        QString matchedName;
        QString matchedGroup;
        int matchedKind = -1;
        int strangerKind = -1;
        QStringList matchedMenu;
        QStringList strangerMenu;
        bool playerShown = false;
        bool videoMoved = false;
        QDateTime playedBegin;
        qint64 alarmStart = 0;
        qint64 addedGroup = -1;
        QString addedNotice;
        QMap<QString, QJsonArray> alarmFlags;
        RunGuard guard(kFaceLiveBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the AI recorder"));
            userstest::click(window->homePage()->tile(6));
            auto *devices = findIn<widget_device_table>(window);
            QVERIFY(devices);
            addDevice(devices, kLiveRecorder, false, QStringLiteral("192.168.1.80"));
            if (!QTest::qWaitFor(
                    [] {
                        DeviceIteminfo *d = deviceNamed(kLiveRecorder);
                        return d && d->loggedIn && d->faceAlarmSession != 0;
                    },
                    60000)) {
                DeviceIteminfo *d = deviceNamed(kLiveRecorder);
                failure =
                    QStringLiteral("the recorder did not log in with its face alarms and groups: %1 %2 %3 %4")
                        .arg(d && d->loggedIn)
                        .arg(d ? d->faceAlarmSession : 0)
                        .arg(d ? d->faceGroups.size() : -1)
                        .arg(d ? int(d->faceGroupsLoaded) : -1);
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("face alarms for two channels on the alarm configuration page"));
            userstest::click(window->homePage()->tile(7));
            auto *config = findIn<Widget_AlarmConfig>(window);
            DeviceIteminfo *recorder = deviceNamed(kLiveRecorder);
            const bool configured = [&] {
                if (!config ||
                    !QTest::qWaitFor(
                        [&] { return config->isVisible() && !recorder->pushSubscription.isEmpty(); }, 15000))
                    return false;
                // The channel's linkage rows are stored after the channel: picked again until it can save.
                if (!QTest::qWaitFor([&] { return pickAlarmChannel(config, 0); }, 15000) ||
                    !QTest::qWaitFor(
                        [&] {
                            if (!config->saveButton()->isEnabled())
                                pickAlarmChannel(config, 0);
                            return config->saveButton()->isEnabled();
                        },
                        15000))
                    return false;
                config->tabs()->setCurrentIndex(Widget_AlarmConfig::kFaceTab);
                if (!switchFaceAlarm(config, QStringLiteral("Visitors")) || !pickAlarmChannel(config, 1) ||
                    !switchFaceAlarm(config, QStringLiteral("Staff")))
                    return false;
                userstest::click(config->saveButton());
                return QTest::qWaitFor([&] { return !config->waitingDialog(); }, 15000) &&
                       QTest::qWaitFor([] { return !faceAlarmFlagsSent().isEmpty(); }, 15000);
            }();
            alarmFlags = faceAlarmFlagsSent();
            if (!configured) {
                failure = QStringLiteral("the face alarms of two channels could not be saved");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("the strip beside the live grid"));
            KXPreview *page = showLivePage(window);
            QToolButton *button = page ? faceButton(page) : nullptr;
            if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 10000)) {
                failure = QStringLiteral("the live page offers no face-alarm strip");
                quitThroughTitleBar(window);
                return;
            }
            (void)openFirstChannel(page, kLiveRecorder);
            userstest::click(button);
            KXFaceAlarmReport *strip = page->grid()->faceStrip();
            PreViewFaceList *list = strip->faceList();
            if (!QTest::qWaitFor([strip] { return strip->isVisible(); }, 5000)) {
                failure = QStringLiteral("the strip did not open");
                quitThroughTitleBar(window);
                return;
            }

            guard.step(QStringLiteral("a library person and a stranger seen by the reception camera"));
            kxsim::WorldControl &world = kxsim::WorldControl::instance();
            qint64 anna = -1;
            world.withDevice(kLiveRecorderId, [&](const kxsim::Device &d) {
                for (const kxsim::FacePerson &p : d.faces.persons)
                    if (p.fields.value("Name").toString() == QLatin1String("Anna Berg"))
                        anna = p.id;
            });
            world.raiseFaceMatch(kLiveRecorderId, 0, anna, 93);
            (void)QTest::qWaitFor([list] { return list->count() == 1; }, 30000);
            world.raiseFaceMatch(kLiveRecorderId, 0, -1);
            (void)QTest::qWaitFor([list] { return list->count() == 2; }, 30000);
            cards = list->count();
            if (cards != 2) {
                failure = QStringLiteral("the cards did not reach the list");
                quitThroughTitleBar(window);
                return;
            }
            PreViewFaceListItem *stranger = list->cardAt(0);
            PreViewFaceListItem *matched = list->cardAt(1);
            strangerKind = stranger->kind();
            matchedKind = matched->kind();
            matchedName = matched->findChild<QLabel *>(QStringLiteral("m_pLabFaceName"))->text();
            // The group's name, once the recorder's groups are known.
            QLabel *group = matched->findChild<QLabel *>(QStringLiteral("m_pLabGroupValue"));
            (void)QTest::qWaitFor([group] { return !group->text().isEmpty(); }, 10000);
            matchedGroup = group->text();
            alarmStart = matched->alarmJson().value(QStringLiteral("StartTime")).toVariant().toLongLong();
            QTest::qWait(300);
            userstest::saveShot(window, QStringLiteral("face-live-list.png"));

            guard.step(QStringLiteral("the cards' menus"));
            matchedMenu = menuOfCard(list, 1);
            strangerMenu = menuOfCard(list, 0);

            guard.step(QStringLiteral("playing the recording around the alarm"));
            chooseInMenuWhenShown(textById(Text::RemotePlayback));
            rightClickCard(list, 1);
            playerShown = QTest::qWaitFor(
                [list] {
                    return list->openPlayerFrame() && list->openPlayerFrame()->isVisible() &&
                           list->openPlayer() && list->openPlayer()->isPlaying();
                },
                30000);
            if (playerShown) {
                KXFacePlaybackWidget *player = list->openPlayer();
                playedBegin = player->spanBegin();
                QImage seen;
                videoMoved = panetest::waitForMovingVideo(player->videoSurface(), &seen, QImage(), 15000,
                                                          &panetest::screenShot);
                userstest::saveShot(list->openPlayerFrame(), QStringLiteral("face-live-playback.png"));
                list->openPlayerFrame()->close();
                (void)QTest::qWaitFor([list] { return !list->openPlayer(); }, 5000);
            }

            guard.step(QStringLiteral("adding the stranger to the visitors"));
            userstest::whenModal<AddFaceToGrpWidget>([](AddFaceToGrpWidget *picker) {
                KXXPComboBox *groups = picker->groupBox();
                groups->setCurrentIndex(groups->findText(QStringLiteral("Visitors")));
                userstest::whenModal<FaceItemInfo>([](FaceItemInfo *editor) {
                    userstest::typeInto(editor->m_EdtName, QStringLiteral("Gate visitor"));
                    userstest::click(editor->m_BtnOK);
                });
                userstest::click(picker->addButton());
            });
            chooseInMenuWhenShown(textById(Text::Add));
            rightClickCard(list, 0);
            world.withDevice(kLiveRecorderId, [&](const kxsim::Device &d) {
                for (const kxsim::FacePerson &p : d.faces.persons)
                    if (p.fields.value("Name").toString() == QLatin1String("Gate visitor"))
                        addedGroup = p.group;
            });
            addedNotice = Model_MsgHelper::instance() && Model_MsgHelper::instance()->popup()
                              ? Model_MsgHelper::instance()->popup()->contentText()
                              : QString();

            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        kxstartup::SessionSetup session;
        session.registerPages = [] {
            kx_shell_page_register_0();
            kx_shell_page_register_7();
            kxshell::registerPageFactory(6, createDeviceManagementPage);
        };
        const int result = kxstartup::runSession(session);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // Visitors raise face alarms on channel 1, staff on channel 2 (bit per channel).
        QCOMPARE(alarmFlags.value("Visitors"), QJsonArray{1});
        QCOMPARE(alarmFlags.value("Staff"), QJsonArray{2});
        QCOMPARE(cards, 2);
        QCOMPARE(strangerKind, int(PreViewFaceListItem::UnmatchedFace));
        QCOMPARE(matchedKind, int(PreViewFaceListItem::MatchedFace));
        QCOMPARE(matchedName, QStringLiteral("Anna Berg"));
        QCOMPARE(matchedGroup, QStringLiteral("Staff"));
        // A matched face is edited, a stranger added to a group.
        QCOMPARE(matchedMenu, QStringList({textById(Text::RemotePlayback), textById(Text::EditFace),
                                           textById(Text::AttendanceDetails)}));
        QCOMPARE(strangerMenu, QStringList({textById(Text::RemotePlayback), textById(Text::Add),
                                            textById(Text::AttendanceDetails)}));
        QVERIFY(playerShown);
        QCOMPARE(playedBegin.toSecsSinceEpoch(), alarmStart);
        QVERIFY(videoMoved);
        // The stranger joined the group picked, and the person was told.
        QCOMPARE(addedGroup, qint64(2));
        QCOMPARE(addedNotice, textById(Text::TheFaceWasAddedToThe));
    }
};

KX_TEST(TstFaceLiveRoad)
#include "tst_face_live_road.moc"
