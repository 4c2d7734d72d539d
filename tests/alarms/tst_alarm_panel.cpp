#include "app_context_fixture.h"
#include "kx_test.h"
#include "rights_source_fixture.h"
#include "store_test_fixture.h"

#include "alarms/alarm_panel_table.h"
#include "alarms/alarm_tablemodel.h"
#include "alarms/video/alarm_widget.h"
#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "files/page/widget_menu_open_picture.h"
#include "app/model_service_locator.h"
#include "tree/dev_msg_distributor.h"
#include "tree/kx_tree_model.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

// The alarm panel's body as a guard uses it: the type filters hide and show rows, a click on a
// snapshot opens it (a path kept with backslashes too) for a user who holds the capture right on its
// channel, or says the file is gone.
class TstAlarmPanel : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    kxtest::DeviceGrantsAll m_devices;
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    std::unique_ptr<alarm_widget> m_panel;

    alarm_tablemodel *list() { return alarm_tablemodel::instance(); }

    // Each alarm on a channel of its own: the list keeps a channel's alarm open across clears.
    void raise(int type)
    {
        static int channel = 0;
        AlarmCache cache;
        cache.type = type;
        cache.chNo = quint64(channel++ % 64);
        cache.state = 1;
        cache.AlarmTime = packAlarmTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        SqlStatement sql;
        list()->addAlarm(m_recorder.get(), cache, sql);
    }
    int rowsOfType(int typeText)
    {
        int rows = 0;
        for (int row = 0; row < m_panel->alarmTable()->model()->rowCount(); ++row)
            rows += m_panel->alarmTable()->rowTexts(row).value(2) == textById(Text::Id(typeText)) ? 1 : 0;
        return rows;
    }
    void clickCell(int row, int column)
    {
        QTableView *table = m_panel->alarmTable();
        const QModelIndex index = table->model()->index(row, column);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    }

private slots:
    void initTestCase() { storetest::loadNumberedTexts(QDir::tempPath()); }
    void init()
    {
        m_store.reset(new storetest::TempStore);
        deviceLoginMode() = 0;
        m_recorder = std::make_unique<DeviceIteminfo>(false);
        m_recorder->ID = 31;
        m_recorder->Name = QStringLiteral("NVR");
        m_recorder->deviceType = DeviceType::Nvr;
        for (int n = 0; n < 64; ++n)
            m_recorder->channels.append(DevChannelInfo{n, QStringLiteral("CH%1").arg(n + 1), 1, 0});
        list()->clearAllAlarms();
        list()->runLinkage = nullptr;
        m_panel = std::make_unique<alarm_widget>(
            AppContext(Model_AppConfig::instance(), m_notices, *KXLog::instance()), list(),
            Model_Events::instance()->model());
        m_panel->resize(1200, 230);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        // The files of the panel are the administrator's unless a test says otherwise.
        kxtest::logInAs(&m_devices, 0, QStringLiteral("admin"));
    }
    void cleanup()
    {
        KXCurUserRight::setCurrentUser(nullptr);
        RightsChannelSource::install(nullptr);
        m_panel.reset();
        list()->clearAllAlarms();
        list()->setVisibleTypes({0, 1, 2, 4, 9, 5, 8, 16});
        m_recorder.reset();
        m_store.reset();
    }

    void filtersHideAndShowTheirTypes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("hiddenType");
        QTest::addColumn<int>("typeText");
        QTest::newRow("motion") << int(Text::MotionDetection_148) << 0 << 148;
        QTest::newRow("video exception: video loss") << int(Text::VideoException_307) << 2 << 308;
        QTest::newRow("video exception: video hiding") << int(Text::VideoException_307) << 9 << 309;
        QTest::newRow("I/O") << int(Text::IOAlarm) << 1 << 105;
        QTest::newRow("intelligent: line crossing") << int(Text::IntelligentAlarm_110) << 6 << 111;
    }
    void filtersHideAndShowTheirTypes()
    {
        QFETCH(int, box);
        QFETCH(int, hiddenType);
        QFETCH(int, typeText);
        raise(hiddenType);
        raise(3);  // a disk alarm shows whatever the boxes say
        QCOMPARE(rowsOfType(typeText), 1);
        QCheckBox *check = m_panel->filterRow()->box(Text::Id(box));
        QVERIFY(check && check->isVisible());
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(rowsOfType(typeText), 0);
        QCOMPARE(rowsOfType(102), 1);
        QCOMPARE(list()->alarms().size(), 2);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
        QCOMPARE(rowsOfType(typeText), 1);
    }

    // The snapshot opens in the picture viewer of the file page: the file in its chooser, the
    // picture over the viewer's area, a wheel turn enlarging it and a double click showing it whole.
    // A file that claims a picture too large to hold opens nothing of it.
    void snapshotClickOpensThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture");
        QTest::newRow("saved snapshot") << QStringLiteral("alarm shot.jpg") << QSize(320, 240);
        QTest::newRow("header claims 40000 x 40000") << QStringLiteral("forged.bmp") << QSize();
    }
    void snapshotClickOpensThePicture()
    {
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QTemporaryDir dir;
        const QString path = dir.path() + QLatin1Char('/') + name;
        if (picture.isValid()) {
            QImage image(picture, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save(path));
        } else {
            // A bitmap header of 40000 x 40000 pixels, 24 bits, followed by a few bytes only.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream out(&file);
            out.setByteOrder(QDataStream::LittleEndian);
            out.writeRawData("BM", 2);
            out << quint32(54 + 16) << quint32(0) << quint32(54);
            out << quint32(40) << qint32(40000) << qint32(40000) << quint16(1) << quint16(24) << quint32(0)
                << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
            out.writeRawData("0123456789abcdef", 16);
        }
        raise(0);
        alarm_modelitem *record = list()->alarms().last();
        // Kept as the snapshot job of another system may have written it.
        record->RecUpdataTab(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
        clickCell(0, 4);
        QVERIFY(m_panel->pictureDialog());
        QVERIFY(QTest::qWaitForWindowExposed(m_panel->pictureDialog()));
        QCOMPARE(record->snapshotPath, path);
        QCOMPARE(m_panel->pictureDialog()->windowTitle(), textById(Text::AlarmSnapshot));
        auto *viewer = m_panel->pictureDialog()->findChild<Widget_Menu_OpenPicture *>();
        QVERIFY(viewer);
        QCOMPARE(viewer->chooser()->currentText(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(viewer->picture().size(), picture.isValid() ? picture : QSize(0, 0));
        if (!picture.isValid())
            return;
        QLabel *shown = viewer->pictureLabel();
        QCOMPARE(shown->size(), Widget_Menu_OpenPicture::kPictureSize);
        QCOMPARE(shown->pixmap(Qt::ReturnByValue).size(), Widget_Menu_OpenPicture::kPictureSize);
        const QPoint centre = shown->rect().center();
        QWheelEvent wheel(centre, shown->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown, &wheel);
        QVERIFY(viewer->zoomFactor() > 1.0);
        QTest::mouseDClick(shown, Qt::LeftButton, {}, centre);
        QCOMPARE(viewer->zoomFactor(), 1.0);
    }

    // The snapshot is a picture of this computer, as the file page lists it: it opens for a user who
    // holds the capture right on the alarm's channel now; anyone else is told, and nothing opens. The
    // snapshot of a channel no longer configured is the administrator's, whatever right the user's
    // session still held on it (his own delete of the device, say).
    void snapshotNeedsTheCaptureRight_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("opens");
        QTest::newRow("administrator") << 0 << QList<int>() << true << true;
        QTest::newRow("operator with capture") << 1 << QList<int>{KXChannelRight::Capture} << true << true;
        QTest::newRow("operator with live view and local playback")
            << 1 << QList<int>{KXChannelRight::LiveView, KXChannelRight::LocalPlayBack} << true << false;
        QTest::newRow("operator with no right") << 1 << QList<int>() << true << false;
        QTest::newRow("administrator, channel gone") << 0 << QList<int>() << false << true;
        QTest::newRow("operator with capture, channel gone")
            << 1 << QList<int>{KXChannelRight::Capture} << false << false;
    }
    void snapshotNeedsTheCaptureRight()
    {
        QFETCH(int, userType);
        QFETCH(QList<int>, rights);
        QFETCH(bool, configured);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/shot.jpg");
        QImage image(QSize(64, 48), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(path));
        raise(0);
        alarm_modelitem *record = list()->alarms().last();
        record->RecUpdataTab(path);
        // The client's channel tree, which knows no channel of that id.
        kxTreeModel tree;
        if (!configured) {
            Model_ServiceLocator::registerService<kxTreeModel>(&tree);
            record->channelId = 987654;
        }
        const auto noTree = qScopeGuard([] { Model_ServiceLocator::registerService<kxTreeModel>(nullptr); });
        KXCurUserRight *user = kxtest::logInAs(&m_devices, userType, QStringLiteral("guard"));
        KXChannelRight row;
        row.GroupChannelID = qint64(record->channelId);
        for (int right = 0; right < KXChannelRight::Count; ++right)
            row.setFlag(right, rights.contains(right));
        user->setChannelRight(qint64(record->channelId), row);
        m_notices.showMessage(QStringLiteral("none"));
        clickCell(0, 4);
        QCOMPARE(m_panel->pictureDialog() != nullptr, opens);
        if (opens) {
            QCOMPARE(m_notices.popup()->contentText(), QStringLiteral("none"));
            return;
        }
        QVERIFY(m_notices.popup() && m_notices.popup()->isVisible());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::YouDoNotHavePermissionFor));
        QCOMPARE(m_notices.popup()->noticeKind(), NoticeKind::Warning);
    }

    // The alarm table shows the alarm list, the event table the process's event list.
    void tablesShowTheProcessLists()
    {
        QCOMPARE(m_panel->alarmTable()->model(), list()->itemModel());
        QCOMPARE(m_panel->eventTable()->model(),
                 static_cast<QAbstractItemModel *>(Model_Events::instance()->model()));
        QCOMPARE(m_panel->alarmTable()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(m_panel->alarmTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void missingSnapshotSaysSo()
    {
        raise(0);
        const QString gone = QDir::tempPath() + QStringLiteral("/no-such-alarm-shot.jpg");
        list()->alarms().last()->RecUpdataTab(gone);
        clickCell(0, 4);
        QVERIFY(!m_panel->pictureDialog());
        QVERIFY(m_notices.popup());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::TheFile1DoesNotExist).arg(gone));
    }
};

KX_TEST(TstAlarmPanel)
#include "tst_alarm_panel.moc"
