// The live face-alarm list as the operator sees it: each recognised face or snapped object of a
// configured device becomes a card on top, coloured by its group, raising the channel alarm on its
// device; at most 200 cards; a device that goes away takes its cards along.
#include "app_context_fixture.h"
#include "face_fixture.h"
#include "kx_test.h"
#include "modal_answer.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/user_watching.h"
#include "device/kx_dev_param_wrap.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/preview_face_list.h"
#include "face/strip/preview_face_list_item.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/face_item_info.h"
#include "tree/kx_tree_model.h"
#include "face_rights.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QDateTime>
#include <QLabel>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace facetest;

namespace {

// A recognised face as a device reports it; a test changes only the keys it is about. Chn counts
// from 0, so 1 is shown as CH2. Similarity 87.456 comes out as 87.46%, and EndTime 1700000000 as
// 2023-11-14 22:13:20. An id of -1 makes a stranger of it, for whom the menu offers adding instead
// of modifying.
QJsonObject matchedFace(int group, qint64 id = 5)
{
    return QJsonObject{{"Chn", 1},
                       {"Id", id},
                       {"GrpId", group},
                       {"Similarity", 87.456},
                       {"Name", "Ann"},
                       {"EndTime", 1700000000},
                       {"StartTime", 1699999990},
                       {"Gender", 1},
                       {"fAttrAge", -1},
                       {"MouthMask", 0},
                       {"GlassesType", -1},
                       {"Image1", pictureBase64(Qt::blue)},
                       {"Image2", pictureBase64(Qt::green)}};
}

}  // namespace

// One world and one recorder serve all tests, while the list is built anew for each test and data
// row. Most tests hand records straight to the list with deliver(); the first two go through the
// shared face object and so have to wait for its timer. Tests that change the login or the login
// mode put it back, since the next test relies on the administrator and mode 0.
class TstPreviewFaceList : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    QTemporaryDir m_files;
    // Holds the recorder and, in some tests, a spare device. It is declared before the list, so
    // the devices outlive it when the members are destroyed in reverse order.
    FaceHooks m_hooks;
    std::unique_ptr<PreViewFaceList> m_list;
    // The timer of the latest pending menu choice. The menu owns it and may delete it first; the
    // QPointer is then null, and deleting that does nothing.
    QPointer<QTimer> m_chooser;

    // Valid only after startWorld() has run on the hooks in initTestCase.
    DeviceIteminfo *recorder() const { return m_hooks.recorder.get(); }
    // Hands a record to the list as the shared face object does, with its device's id.
    void deliver(QJsonObject record, const QString &array = "FaceInfo", qint64 deviceId = kRecorderId)
    {
        // The device and channel travel inside this text: recorder channel 1 gives the recorder's
        // id, then "-1-{x}", and device 8 gives "8-1-{x}". The record is a copy of the caller's,
        // so these inserts do not reach the next delivery.
        record.insert("UniquelyId", QString("%1-%2-{x}").arg(deviceId).arg(record.value("Chn").toInt()));
        // The shared face object names the device in every record it hands over.
        if (deviceId == kRecorderId)
            record.insert("DeviceName", recorder()->Name);
        // The name of the array the record came in tells the list whether it is a face
        // ("FaceInfo") or an object ("SnapedObjInfo").
        record.insert("alarmType", array);
        // The list gets the address of a local, which is valid only until this call returns.
        m_list->receiveFaceAlarm(&record);
    }
    // Looks a child up by its object name and gives null for a name the card does not have, so a
    // renamed label crashes the callers instead of failing a comparison.
    QLabel *label(PreViewFaceListItem *card, const char *name) const
    {
        return card->findChild<QLabel *>(QString::fromLatin1(name));
    }
    // Asks isHidden() and not isVisible(): a label counts as shown unless it was hidden itself,
    // even when its card is scrolled out of view or a parent is not on screen.
    bool shown(PreViewFaceListItem *card, const char *name) const { return !label(card, name)->isHidden(); }

private slots:
    void initTestCase()
    {
        // Mode 0 is the one in which faces become cards; recordsWithoutCardAreDropped shows that
        // mode 1 drops them.
        deviceLoginMode() = 0;
        // A language table whose entry n reads "tn", from t0 to t1999. An expected text such as
        // t1009 thus names the entry used and does not depend on the wording of a language.
        QByteArray xml("<root>");
        for (int id = 0; id < 2000; ++id)
            xml += "<string>t" + QByteArray::number(id) + "</string>";
        QFile file(m_files.filePath("numbered.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml + "</root>");
        // Closing writes out what QFile still buffers; the table is read back by name right after.
        file.close();
        loadLanguageTable(file.fileName());
        // QSignalSpy can record an argument only if its type is known to the meta-type system; the
        // alarm time is later read back as a DateTime.
        qRegisterMetaType<DateTime>();
        qRegisterMetaType<QJsonObject *>("QJsonObject*");
        QVERIFY(startWorld(m_hooks));
        // Three groups, which is the number the group picker must offer later. Group 4 is left out
        // on purpose, for the card whose group has no name.
        recorder()->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Staff"}});
        recorder()->faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Blocked"}});
        recorder()->faceGroups.insert(9, QJsonObject{{"Id", 9}, {"Name", "Guests"}});
        facetest::logInAs(0);
    }

    void init()
    {
        // Built for each data row as well, so no card, menu or pending choice is carried over from
        // the row before.
        m_list.reset(new PreViewFaceList(kxtest::appContext(nullptr, kxTreeModel::instance())));
        // At 600 pixels high, fewer than two matched cards of 350 fit, so the scrolling test
        // really has something to scroll.
        m_list->resize(262, 600);
        // Items get their places only in a laid-out view; itemAt() and visualItemRect() depend on
        // it.
        m_list->show();
    }

    // The menu goes with the list, and so does a timer of chooseWhenShown() that never got to
    // click.
    void cleanup() { m_list.reset(); }

    void reportOfTheDeviceBecomesCard()
    {
        // The path of a device's face alarm report: the shared object hands it over on its timer.
        FaceOperateObj::shared()->cacheSnapshot(report("FaceInfo", {matchedFace(2)}), recorder());
        // The card comes later, from the event loop, so the test polls for it for up to 20 seconds
        // instead of comparing at once.
        QVERIFY(QTest::qWaitFor([&] { return m_list->count() == 1; }, 20000));
        PreViewFaceListItem *card = m_list->cardAt(0);
        QCOMPARE(card->device(), recorder());
        QCOMPARE(label(card, "m_pLabFaceName")->text(), QString("Ann"));
    }

    void strangerSeenByTheRecorderBecomesCard()
    {
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        // Only a channel the recorder has, and a person of its face library (it keeps none).
        QVERIFY(!world.raiseFaceMatch("nvr-face", 5, -1));
        // The arguments are the recorder, the channel and the person. Channel 5 and person 42 are
        // both refused, so the single card awaited below can come only from the third call, where
        // -1 stands for a stranger.
        QVERIFY(!world.raiseFaceMatch("nvr-face", 1, 42));
        QVERIFY(world.raiseFaceMatch("nvr-face", 1, -1));
        QVERIFY(QTest::qWaitFor([&] { return m_list->count() == 1; }, 20000));
        PreViewFaceListItem *card = m_list->cardAt(0);
        QCOMPARE(card->kind(), int(PreViewFaceListItem::UnmatchedFace));
        QCOMPARE(card->device(), recorder());
        QCOMPARE(card->alarmJson().value("Chn").toInt(), 1);
        QVERIFY(!card->alarmJson().value("Image2").toString().isEmpty());
    }

    void cardShowsTheRecord_data()
    {
        QTest::addColumn<QString>("array");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("channelText");
        QTest::addColumn<QString>("groupText");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("alarmType");
        // The kinds are 0 for an unmatched face, 1 for a matched one and 2 for an object; only a
        // matched card is 350 high, the others 280. The title and the border carry the same colour
        // in two notations: rgb(51,228,51) is #33e433, as 51 is hex 33 and 228 is hex e4.
        QTest::newRow("matched, group 2") << "FaceInfo" << matchedFace(2) << 1 << 350 << "CH2"
                                          << "Staff"
                                          << "color:white;background:rgb(51,228,51);"
                                          << "#33e433" << 249;
        QTest::newRow("matched, group 3") << "FaceInfo" << matchedFace(3) << 1 << 350 << "CH2"
                                          << "Blocked"
                                          << "color:white;background:rgb(228,51,51);"
                                          << "#e43333" << 249;
        QTest::newRow("matched, other group") << "FaceInfo" << matchedFace(9) << 1 << 350 << "CH2"
                                              << "Guests"
                                              << "color:white;background:rgb(22,25,30);"
                                              << "#16191e" << 249;
        // Group 4 is not among the recorder's groups: the card still appears, with an empty group
        // text and the neutral colour that group 9 has too.
        QTest::newRow("matched, unknown group") << "FaceInfo" << matchedFace(4) << 1 << 350 << "CH2"
                                                << ""
                                                << "color:white;background:rgb(22,25,30);"
                                                << "#16191e" << 249;
        // With both ids at -1 the same record turns into an unmatched card: it is lower, and its
        // channel label shows entry 1009 instead of CH2.
        QTest::newRow("unmatched") << "FaceInfo" << matchedFace(-1, -1) << 0 << 280 << "t1009"
                                   << ""
                                   << "color:white;background:rgb(22,25,30);"
                                   << "#16191e" << 249;
        const QJsonObject person{{"Chn", 0},
                                 {"Type", 1},
                                 {"EndTime", 1700000000},
                                 {"ObjectImage", ""},
                                 {"Background", pictureBase64(Qt::red)}};
        QTest::newRow("person") << "SnapedObjInfo" << person << 2 << 280 << "CH1"
                                << ""
                                << "color:white;background:rgb(22,25,30);"
                                << "#16191e" << 248;
        // A copy, so the row already added for the person keeps its Type 1. The type alone moves
        // the alarm from 248 to 249.
        QJsonObject vehicle = person;
        vehicle.insert("Type", 2);
        QTest::newRow("vehicle") << "SnapedObjInfo" << vehicle << 2 << 280 << "CH1"
                                 << ""
                                 << "color:white;background:rgb(22,25,30);"
                                 << "#16191e" << 249;
    }

    void cardShowsTheRecord()
    {
        QFETCH(QString, array);
        QFETCH(QJsonObject, record);
        QFETCH(int, kind);
        QFETCH(int, height);
        QFETCH(QString, channelText);
        QFETCH(QString, groupText);
        QFETCH(QString, title);
        QFETCH(QString, border);
        QFETCH(int, alarmType);
        // The spy has to exist before the record is delivered, because the alarm is raised while
        // the list takes the record in.
        QSignalSpy alarms(recorder()->capabilities(), &KXDevParamWrap::updateChAlaram);
        deliver(record, array);
        QCOMPARE(m_list->count(), 1);
        PreViewFaceListItem *card = m_list->cardAt(0);
        QCOMPARE(card->kind(), kind);
        QCOMPARE(card->height(), height);
        QCOMPARE(label(card, "m_pLabCh")->text(), channelText);
        QCOMPARE(label(card, "m_pLabTime")->text(), QString("2023-11-14 22:13:20"));
        QCOMPARE(card->findChild<QFrame *>("m_pTitleFrame")->styleSheet(), title);
        QVERIFY(card->styleSheet().contains("border-left:2px solid " + border));
        // Group and similarity make sense only for a match. The match label below is shown for
        // both kinds of face and hidden only for an object.
        QCOMPARE(shown(card, "m_pLabGroupValue"), kind == 1);
        QCOMPARE(shown(card, "m_pLabSimilarValue"), kind == 1);
        QCOMPARE(!card->findChild<QLabel *>("m_pFaceMatch")->isHidden(), kind != 2);
        QVERIFY(!label(card, "m_pFaceCapture")->pixmap(Qt::ReturnByValue).isNull());
        if (kind == 1) {
            QCOMPARE(label(card, "m_pLabGroupValue")->text(), groupText);
            QCOMPARE(label(card, "m_pLabSimilarValue")->text(), QString("87.46%"));
            QCOMPARE(label(card, "m_pLabFaceName")->text(), QString("Ann"));
        }
        // An object has no name of its own; the name label says what was snapped, entry 1006 for
        // the person and 1007 for the vehicle.
        if (kind == 2)
            QCOMPARE(label(card, "m_pLabFaceName")->text(),
                     alarmType == 248 ? QString("t1006") : QString("t1007"));
        // One record raises exactly one alarm. It carries the channel as the device counts it, so
        // 1 here although the card reads CH2.
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(alarms.at(0).at(0).toULongLong(), record.value("Chn").toVariant().toULongLong());
        QCOMPARE(alarms.at(0).at(1).toInt(), alarmType);
        QCOMPARE(alarms.at(0).at(2).toInt(), 1);
        // The alarm time is EndTime: its seconds are 20, where the StartTime of the faces, ten
        // seconds earlier, would give 10.
        const DateTime at = alarms.at(0).at(3).value<DateTime>();
        QCOMPARE(QList<int>({at.year, at.month, at.day, at.hour, at.minute, at.second}),
                 QList<int>({2023, 11, 14, 22, 13, 20}));
    }

    void attributesShowOnlyWhatTheDeviceSent()
    {
        QJsonObject record = matchedFace(2);
        // A missing key and a null value both hide the caption together with its value. A value of
        // -1 was sent, so it stays visible and reads "Unkown", as the glasses do here and the age
        // does on the second card.
        record.remove("Gender");
        record.insert("MouthMask", QJsonValue::Null);
        record.insert("fAttrAge", 31);
        deliver(record);
        PreViewFaceListItem *card = m_list->cardAt(0);
        QVERIFY(!shown(card, "labGender") && !shown(card, "genderattr"));
        QVERIFY(!shown(card, "labMask") && !shown(card, "maskattr"));
        QCOMPARE(label(card, "ageattr")->text(), QString("31"));
        QCOMPARE(label(card, "glassattr")->text(), QString("Unkown"));
        deliver(matchedFace(2));
        // The new card went in at row 0, so the pointer from before now belongs to row 1 and has
        // to be fetched again.
        card = m_list->cardAt(0);
        QCOMPARE(label(card, "ageattr")->text(), QString("Unkown"));
        QCOMPARE(label(card, "genderattr")->text(), QString("t1470"));
        QCOMPARE(label(card, "maskattr")->text(), QString("t158"));
    }

    void recordsWithoutCardAreDropped_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<qint64>("deviceId");
        QTest::addColumn<int>("loginMode");
        // Taking the two keys out differs from setting them to -1: without them there is no card,
        // with -1 there is one for a stranger.
        QJsonObject plain = matchedFace(2);
        plain.remove("Id");
        plain.remove("GrpId");
        QTest::newRow("face without recognition") << plain << kRecorderId << 0;
        QTest::newRow("device not configured") << matchedFace(2) << qint64(99) << 0;
        QTest::newRow("device-login mode") << matchedFace(2) << kRecorderId << 1;
    }

    void recordsWithoutCardAreDropped()
    {
        QFETCH(QJsonObject, record);
        QFETCH(qint64, deviceId);
        QFETCH(int, loginMode);
        deviceLoginMode() = loginMode;
        deliver(record, "FaceInfo", deviceId);
        // Put back before the comparison, because a failing QCOMPARE returns from the test at once
        // and would leave the mode set for the ones that follow.
        deviceLoginMode() = 0;
        QCOMPARE(m_list->count(), 0);
    }

    void keepsTheNewest200Cards()
    {
        // The bound is inclusive, so 201 records arrive, P0 to P200. The last one pushes out the
        // oldest, which leaves P200 on top and P1 at the bottom.
        for (int i = 0; i <= PreViewFaceList::kMaxCards; ++i) {
            QJsonObject record = matchedFace(2, i);
            record.insert("Name", QString("P%1").arg(i));
            deliver(record);
        }
        QCOMPARE(m_list->count(), PreViewFaceList::kMaxCards);
        QCOMPARE(label(m_list->cardAt(0), "m_pLabFaceName")->text(), QString("P200"));
        QCOMPARE(label(m_list->cardAt(m_list->count() - 1), "m_pLabFaceName")->text(), QString("P1"));
    }

    void cardsInViewStayInView()
    {
        for (int i = 0; i < 10; ++i) {
            QJsonObject record = matchedFace(2, i);
            record.insert("Name", QString("P%1").arg(i));
            deliver(record);
        }
        // At the top, the newest card shows.
        QCOMPARE(m_list->verticalScrollBar()->value(), 0);
        deliver(matchedFace(2, 10));
        QCOMPARE(m_list->verticalScrollBar()->value(), 0);
        QCOMPARE(m_list->itemAt(20, 20), m_list->item(0));
        // Scrolled down, the card at the top of the view stays there.
        m_list->scrollToItem(m_list->item(4), QAbstractItemView::PositionAtTop);
        QListWidgetItem *top = m_list->itemAt(20, 20);
        // Makes sure the view did scroll; otherwise the last comparison would test the case above
        // once more.
        QVERIFY(top && top != m_list->item(0));
        deliver(matchedFace(2, 11));
        // Compares the item and not its row: the new card on top moves the item from row 4 to row
        // 5, and the scroll position has to grow with it.
        QCOMPARE(m_list->itemAt(20, 20), top);
    }

    void deviceThatGoesAwayTakesItsCards()
    {
        deliver(matchedFace(2));
        deliver(matchedFace(3));
        QSignalSpy paused(m_list.get(), &PreViewFaceList::mouseMoveinList);
        QSignalSpy resumed(m_list.get(), &PreViewFaceList::mouseMoveoutList);
        // A null device matches no card, yet the call still pauses and resumes delivery once.
        // Together with the call for the recorder that makes the two pairs counted below; a pause
        // without its resume would stop further cards.
        m_list->removeFaceListByDev(nullptr);
        QCOMPARE(m_list->count(), 2);
        m_list->removeFaceListByDev(recorder());
        QCOMPARE(m_list->count(), 0);
        QCOMPARE(paused.count(), 2);
        QCOMPARE(resumed.count(), 2);
        QVERIFY(FaceOperateObj::shared()->isDelivering());
    }

    // Chooses an action of the card menu once it shows, as a person does with the keyboard.
    // A choice still waiting (its menu closed without it) gives way to the next one, and goes with its
    // menu's list at the latest: it never clicks into a later test's menu.
    void chooseWhenShown(QAction *action)
    {
        QMenu *menu = m_list->cardMenu();
        delete m_chooser.data();
        auto *timer = new QTimer(menu);
        m_chooser = timer;
        connect(timer, &QTimer::timeout, menu, [timer, menu, action] {
            if (!menu->isVisible())
                return;
            // Stopped before the click, as the chosen action may open a modal window with an event
            // loop of its own, in which the timer would go on ticking.
            timer->stop();
            timer->deleteLater();
            // Clicked where the entry stands: the display's pointer, which other tests on the same
            // server move, can not make another entry the active one first.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        timer->start(20);
    }

    void cardMenuWorksOnACopyAndPausesDelivery()
    {
        QJsonObject far = matchedFace(2);
        // A channel the recorder does not have: the playback says so and opens nothing.
        far.insert("Chn", 7);
        far.insert("StartTime", double(QDateTime::currentSecsSinceEpoch()));
        deliver(far);
        QCOMPARE(m_list->count(), 1);
        QSignalSpy paused(m_list.get(), &PreViewFaceList::mouseMoveinList);
        QSignalSpy resumed(m_list.get(), &PreViewFaceList::mouseMoveoutList);
        chooseWhenShown(m_list->playbackAction());
        const QRect card = m_list->visualItemRect(m_list->item(0));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        // The choice still ran to its end: no player, but one pause and one resume, so a failed
        // action does not leave delivery paused.
        QVERIFY(!m_list->openPlayer());
        QCOMPARE(paused.count(), 1);
        QCOMPARE(resumed.count(), 1);
        QVERIFY(FaceOperateObj::shared()->isDelivering());

        // The details of the card's snapshot, in a frame of their own.
        QString shownName;
        // Set up once, ahead of the loop, with a minute to wait, so that it still answers when the
        // menu needs several attempts. It fills a local of this function, which lives on as the
        // menu is opened from here too.
        kxtest::whenModal<FaceItemInfo>(
            [&shownName](FaceItemInfo *details) {
                if (!details)
                    return;
                for (QLabel *l : details->findChildren<QLabel *>())
                    shownName += l->text() + '|';
                details->window()->close();
            },
            60000);
        // Other programs on the same display (tests side by side) may take the focus while the menu
        // is open, which closes it without a choice (delivery resumes then too): the menu is opened
        // again, a few times at most.
        int opened = 0;
        while (shownName.isEmpty() && opened < 5) {
            ++opened;
            chooseWhenShown(m_list->detailsAction());
            m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        }
        // CH8 is channel 7 counted from 1, and the recorder's name is the DeviceName that
        // deliver() put into the record.
        QVERIFY2(shownName.contains("CH8") && shownName.contains("Lobby recorder"), qPrintable(shownName));
        // One resume from the playback above and one for each opening of the menu, whether a
        // choice was made or not.
        QCOMPARE(resumed.count(), 1 + opened);
    }

    // A face becomes a card only for a user who may watch its channel live; a switch of the user
    // empties the strip.
    void cardsFollowTheLiveRight()
    {
        facetest::logInAs(1);
        // A failed comparison leaves the function early; the guard logs the administrator in again
        // on that way out as well.
        auto restore = qScopeGuard([] { facetest::logInAs(0); });
        deliver(matchedFace(2));
        QCOMPARE(m_list->count(), 0);
        facetest::logInAs(0);
        deliver(matchedFace(2));
        deliver(matchedFace(3, 6));
        QCOMPARE(m_list->count(), 2);
        // Empties the strip but does not close it: the record delivered afterwards becomes a card
        // again.
        userwatching::endAll();
        QCOMPARE(m_list->count(), 0);
        deliver(matchedFace(2));
        QCOMPARE(m_list->count(), 1);
    }

    // "Remote playback" of a card plays the recording around the alarm only for a user who may play
    // back the channel: anyone else is told, and no player opens.
    void cardPlaybackNeedsThePlaybackRight_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the administrator") << 0 << true;
        QTest::newRow("an operator without the right") << 1 << false;
    }
    void cardPlaybackNeedsThePlaybackRight()
    {
        QFETCH(int, userType);
        QFETCH(bool, opens);
        // The card came while the administrator was logged in; the menu is chosen by the user now.
        deliver(matchedFace(2));
        QCOMPARE(m_list->count(), 1);
        // Switched after the card arrived, so the right is tested at the moment of the choice and
        // not when the card was made.
        facetest::logInAs(userType);
        auto restore = qScopeGuard([] { facetest::logInAs(0); });
        // Puts a known text into the notice first, so that a t255 found later was shown by this
        // choice and not left by an earlier test.
        m_notices.showMessage(QStringLiteral("none"));
        QSignalSpy resumed(m_list.get(), &PreViewFaceList::mouseMoveoutList);
        chooseWhenShown(m_list->playbackAction());
        const QRect card = m_list->visualItemRect(m_list->item(0));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        // Delivery resumes in both cases, whether the player opens or the user is refused.
        QCOMPARE(resumed.count(), 1);
        if (opens) {
            QVERIFY(m_list->openPlayer());
            QVERIFY(m_notices.popup()->contentText() != QStringLiteral("t255"));
            return;
        }
        QVERIFY(!m_list->openPlayer());
        QVERIFY(!m_list->openPlayerFrame());
        QCOMPARE(m_notices.popup()->contentText(), QStringLiteral("t255"));
        QCOMPARE(m_notices.popup()->noticeKind(), NoticeKind::Warning);
    }

    // The visible actions of the menu of a card, opened with a right click; the menu is closed again.
    QList<QAction *> menuOfCard(int row)
    {
        QList<QAction *> shown;
        QMenu *menu = m_list->cardMenu();
        // Queued before the menu opens and run by the event loop while it is open. It waits up to
        // 3 seconds for the menu to show, since the actions' visibility is set for the card in
        // question. The result is a local of this function, filled before openCardMenu() returns.
        QTimer::singleShot(0, menu, [menu, &shown] {
            (void)QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000);
            for (QAction *a : menu->actions())
                if (a->isVisible())
                    shown << a;
            menu->close();
        });
        const QRect card = m_list->visualItemRect(m_list->item(row));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        return shown;
    }

    void menuOffersWhatTheCardAllows()
    {
        // The newest card is on top, so the rows run against the order of delivery: row 0 is the
        // matched face, row 1 the object and row 2 this stranger.
        QJsonObject stranger = matchedFace(2, -1);
        deliver(stranger);
        QJsonObject object{
            {"Chn", 0}, {"Type", 2}, {"EndTime", 1700000000}, {"ObjectImage", pictureBase64(Qt::red)}};
        deliver(object, "SnapedObjInfo");
        deliver(matchedFace(3));
        QCOMPARE(m_list->count(), 3);
        QSignalSpy paused(m_list.get(), &PreViewFaceList::mouseMoveinList);
        QSignalSpy resumed(m_list.get(), &PreViewFaceList::mouseMoveoutList);
        using Actions = QList<QAction *>;
        // Playback and details are offered for each of the three; modifying needs a face with an
        // id, adding needs a stranger, and an object gets neither.
        QCOMPARE(menuOfCard(0),
                 Actions({m_list->playbackAction(), m_list->modifyAction(), m_list->showInfoAction()}));
        QCOMPARE(menuOfCard(1), Actions({m_list->playbackAction(), m_list->showInfoAction()}));
        QCOMPARE(menuOfCard(2),
                 Actions({m_list->playbackAction(), m_list->addAction(), m_list->showInfoAction()}));
        // Each menu closed without a choice resumes the delivery it paused.
        QCOMPARE(paused.count(), 3);
        QCOMPARE(resumed.count(), 3);
        QVERIFY(FaceOperateObj::shared()->isDelivering());

        // A right click on empty space opens the menu of the card pressed last.
        m_list->resize(262, 1300);
        const QPoint empty(10, m_list->viewport()->height() - 5);
        QVERIFY(!m_list->itemAt(empty));
        QTimer::singleShot(0, m_list->cardMenu(), [this] {
            (void)QTest::qWaitFor([this] { return m_list->cardMenu()->isVisible(); }, 3000);
            m_list->cardMenu()->close();
        });
        m_list->openCardMenu(empty, m_list->viewport()->mapToGlobal(empty));
        QCOMPARE(paused.count(), 4);
        // The last menu was opened on row 2, the stranger, whose Id is -1.
        QCOMPARE(m_list->menuSubject().value("Id").toVariant().toLongLong(), qint64(-1));
    }

    void cardThatGoesIsForgotten()
    {
        // A second device with id 8, which the test can destroy without losing the recorder the
        // others share.
        m_hooks.spare.reset(new DeviceIteminfo(false));
        m_hooks.spare->ID = 8;
        deliver(matchedFace(2), "FaceInfo", 8);
        QTimer::singleShot(0, m_list->cardMenu(), [this] {
            (void)QTest::qWaitFor([this] { return m_list->cardMenu()->isVisible(); }, 3000);
            m_list->cardMenu()->close();
        });
        const QRect card = m_list->visualItemRect(m_list->item(0));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        // Opening the menu made the card the current one, and it stays so after the menu has
        // closed.
        QVERIFY(m_list->currentCard());
        // Destroying the device removes its card within this statement; no event loop runs before
        // the checks. The current card has to be cleared with it, or it would point to a deleted
        // widget.
        m_hooks.spare.reset();
        QCOMPARE(m_list->count(), 0);
        QVERIFY(!m_list->currentCard());
        // Nothing is left to open a menu for, and delivery is not paused.
        QSignalSpy paused(m_list.get(), &PreViewFaceList::mouseMoveinList);
        // No closing timer is set up here: with no card the call has to return without showing a
        // menu.
        m_list->openCardMenu(QPoint(10, 10), m_list->viewport()->mapToGlobal(QPoint(10, 10)));
        QCOMPARE(paused.count(), 0);
    }

    void strangerJoinsTheGroupPicked()
    {
        deliver(matchedFace(2, -1));
        // The group picker offers the recorder's groups; the editor then sends the stranger's face.
        qint64 offeredGroups = -1;
        kxtest::whenModal<AddFaceToGrpWidget>([&offeredGroups](AddFaceToGrpWidget *picker) {
            offeredGroups = picker->groupBox()->count();
            picker->window()->close();
        });
        chooseWhenShown(m_list->addAction());
        const QRect card = m_list->visualItemRect(m_list->item(0));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        QCOMPARE(offeredGroups, qint64(3));
        QVERIFY(FaceOperateObj::shared()->isDelivering());
    }

    void editorModeFollowsTheCardAndAction_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("array");
        // The action is given as a word because Qt Test fills the data table before init() has
        // built the list, so there is no action to point to yet.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        const QJsonObject object{
            {"Chn", 0}, {"Type", 1}, {"EndTime", 1700000000}, {"ObjectImage", pictureBase64(Qt::red)}};
        QTest::newRow("modify a matched face") << matchedFace(2) << "FaceInfo"
                                               << "modify" << int(FaceItemInfo::ModifyMode);
        QTest::newRow("details of a matched face") << matchedFace(2) << "FaceInfo"
                                                   << "info" << int(FaceItemInfo::ShowFaceMode);
        // A stranger opens in the same mode as a matched face; only an object has a mode of its
        // own.
        QTest::newRow("details of a stranger") << matchedFace(2, -1) << "FaceInfo"
                                               << "info" << int(FaceItemInfo::ShowFaceMode);
        QTest::newRow("details of an object") << object << "SnapedObjInfo"
                                              << "info" << int(FaceItemInfo::ShowObjectMode);
    }

    void editorModeFollowsTheCardAndAction()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, array);
        QFETCH(QString, action);
        QFETCH(int, mode);
        deliver(record, array);
        // No mode is -1, so the test fails if the editor never opened. The id may well be 0: the
        // object row has no Id, and a missing value converts to 0 on both sides.
        int shownMode = -1;
        qint64 shownId = 0;
        kxtest::whenModal<FaceItemInfo>([&](FaceItemInfo *editor) {
            if (!editor)
                return;
            shownMode = editor->mode();
            shownId = editor->faceRecord().value("Id").toVariant().toLongLong();
            editor->window()->close();
        });
        QSignalSpy resumed(m_list.get(), &PreViewFaceList::mouseMoveoutList);
        chooseWhenShown(action == "modify" ? m_list->modifyAction() : m_list->showInfoAction());
        const QRect card = m_list->visualItemRect(m_list->item(0));
        m_list->openCardMenu(card.center(), m_list->viewport()->mapToGlobal(card.center()));
        QCOMPARE(shownMode, mode);
        QCOMPARE(shownId, record.value("Id").toVariant().toLongLong());
        QCOMPARE(resumed.count(), 1);
    }

    void destroyedDeviceTakesItsCards()
    {
        m_hooks.spare.reset(new DeviceIteminfo(false));
        m_hooks.spare->ID = 8;
        deliver(matchedFace(2), "FaceInfo", 8);
        deliver(matchedFace(3));
        // The recorder's card now lies between two of device 8, so the removal has to pass over a
        // card that stays and still find the one beneath it.
        deliver(matchedFace(2), "FaceInfo", 8);
        QCOMPARE(m_list->count(), 3);
        m_hooks.spare.reset();
        QCOMPARE(m_list->count(), 1);
        QCOMPARE(m_list->cardAt(0)->device(), recorder());
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so moc's code for it
// has to be included after it.
KX_TEST(TstPreviewFaceList)
#include "tst_preview_face_list.moc"
