#include "kx_test.h"
#include "menu_entry_look.h"
#include "pane_fixture.h"

#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/panes/pane_image_values.h"
#include "liveview/panes/preview_pic_stream.h"
#include "liveview/panes/preview_video_setting.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/kx_widget_action.h"
#include "widget_test_support.h"
#include "window_pixels.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

using namespace panetest;

namespace {

// The last bytes the world's device was given for a parameter page, or empty.
QByteArray lastParamSet(const QString &device, int page)
{
    const QVector<kxsim::JournalEntry> entries = kxsim::WorldControl::instance().journal("param set");
    for (int i = entries.size() - 1; i >= 0; --i) {
        const kxsim::JournalEntry &e = entries.at(i);
        if (e.device == device && e.detail.value("page").toInt() == page)
            return e.data;
    }
    return QByteArray();
}

int byteAt(const QByteArray &data, int offset)
{
    return offset < data.size() ? int(uchar(data.at(offset))) : -1;
}

}  // namespace

// Outside the anonymous namespace: the lambdas of the test class capture it.
namespace channelsettingstest {

// The relay to the devices kept busy until release() or the end of the scope: what a dialog asks
// meanwhile gets no answer, as from a device whose session went while it waited.
class RelayHold {
public:
    RelayHold()
    {
        std::shared_future<void> released = m_release.get_future().share();
        std::shared_ptr<std::atomic<bool>> holding = m_holding;
        kxDevWrap::instance()->runOnRelay([released, holding] {
            *holding = true;
            released.wait();
        });
    }
    ~RelayHold() { release(); }
    RelayHold(const RelayHold &) = delete;
    RelayHold &operator=(const RelayHold &) = delete;

    // True once the relay is held.
    bool held() const
    {
        return QTest::qWaitFor([this] { return m_holding->load(); }, 15000);
    }
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_release.set_value();
    }

private:
    std::promise<void> m_release;
    std::shared_ptr<std::atomic<bool>> m_holding = std::make_shared<std::atomic<bool>>(false);
    bool m_released = false;
};

}  // namespace channelsettingstest

using channelsettingstest::RelayHold;

class TstChannelSettings : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    World m_world;
    QTemporaryDir m_files;
    std::unique_ptr<QWidget> m_window;
    KXVideoScreen *m_grid = nullptr;

    LiveChannel *yard() { return m_world.channelsOf(m_world.device("10.9.1.50")).value(0); }
    PreviewVideo *pane() { return m_grid->frames().at(0)->pane(); }

    KXWidgetAction *menuEntry(Text::Id text)
    {
        for (QAction *a : m_grid->contextMenu()->actions()) {
            auto *w = dynamic_cast<KXWidgetAction *>(a);
            if (w && w->actionWidget()->textLabel()->text() == textById(text))
                return w;
        }
        return nullptr;
    }

    QAction *settingsEntry()
    {
        for (QAction *a : m_grid->contextMenu()->actions()) {
            auto *w = dynamic_cast<KXWidgetAction *>(a);
            if (w && w->actionWidget()->textLabel()->text() == textById(Text::ImageSettings))
                return a;
        }
        return nullptr;
    }

    void rightClickPane(bool keepMenu = false)
    {
        QWidget *frame = m_grid->frames().at(0);
        QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
        QTest::mouseRelease(m_grid, Qt::RightButton, {}, frame->geometry().center());
        if (!keepMenu)
            m_grid->contextMenu()->hide();
    }

    // Opens the dialog from the pane's menu, runs `inside` while it is up, then closes it as the
    // operator does. `byMouse`: the entry is clicked in the shown menu, as a person clicks it.
    bool withSettingsDialog(const std::function<void(PreviewVideoSetting *)> &inside, bool byMouse = false)
    {
        rightClickPane(byMouse);
        QAction *entry = settingsEntry();
        if (!entry || !entry->isVisible() || !entry->isEnabled()) {
            qWarning() << "entry" << entry << (entry && entry->isVisible()) << (entry && entry->isEnabled());
            return false;
        }
        QPushButton *button = nullptr;
        if (byMouse) {
            QMenu *menu = m_grid->contextMenu();
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000) ||
                !QTest::qWaitForWindowExposed(menu))
                return false;
            button = static_cast<KXWidgetAction *>(entry)->actionWidget()->findChild<QPushButton *>(
                QStringLiteral("m_pBtnIcon"));
            if (!button || !button->isVisible())
                return false;
        }
        // Set only now: the waits above run the event loop. The timer goes with this call, so an
        // entry that opened nothing leaves no wait behind.
        bool ran = false;
        QTimer whileOpen;
        whileOpen.setSingleShot(true);
        connect(&whileOpen, &QTimer::timeout, this, [&] {
            PreviewVideoSetting *dialog = nullptr;
            const bool found = QTest::qWaitFor(
                [&] {
                    QWidget *modal = QApplication::activeModalWidget();
                    dialog = modal ? modal->findChild<PreviewVideoSetting *>() : nullptr;
                    return dialog != nullptr;
                },
                10000);
            if (found && dialog) {
                inside(dialog);
                ran = true;
            }
            if (auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget()))
                frame->reject();
        });
        whileOpen.start(0);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            entry->trigger();
        return ran;
    }

    // The most coloured pixel of a line as the screen shows it: its text's ink.
    static QColor inkOf(QWidget *line)
    {
        const QImage seen = kxtest::windowPixels(line);
        int best = -1;
        QColor ink;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                const int spread =
                    qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue()));
                if (spread > best) {
                    best = spread;
                    ink = c;
                }
            }
        }
        return best > 80 ? ink : QColor();
    }

    static bool waitLoaded(PreviewVideoSetting *d)
    {
        return QTest::qWaitFor([d] { return d->closeAllowed() && d->osdGroup()->isEnabled(); }, 15000);
    }

    // The yard camera's settings opened from its playing pane's menu, on the picture tab once the
    // parameters are read; false when the pane shows no moving video or the dialog did not open.
    bool withPictureTab(const std::function<void(PreviewVideoSetting *)> &inside)
    {
        m_grid->openChannel(yard());
        QImage seen;
        if (!waitForMovingVideo(pane(), &seen)) {
            qWarning() << "the yard camera's video does not move";
            return false;
        }
        return withSettingsDialog([&](PreviewVideoSetting *d) {
            QVERIFY(waitLoaded(d));
            d->tabs()->setCurrentIndex(0);
            inside(d);
        });
    }

private slots:
    void initTestCase()
    {
        QSettings &s = Model_AppConfig::settings();
        s.setValue("file/picture", m_files.filePath("pictures"));
        s.setValue("file/video", m_files.filePath("videos"));
        deviceLoginMode() = 0;
        loadNumberedTexts(m_files.path());
        useAdministrator();
        QVERIFY(startWorld(m_world, {"10.9.1.50", "10.9.1.20"}));
    }

    void init()
    {
        m_window.reset(new QWidget);
        auto *column = new QVBoxLayout(m_window.get());
        auto *stack = new QStackedWidget(m_window.get());
        column->addWidget(stack);
        m_grid = new KXVideoScreen(panetest::context(), panetest::layouts(), stack);
        stack->addWidget(m_grid);
        m_grid->setScreenLayout(KXVideoScreenLayoutManager::instance()->layoutAt(1));
        m_window->resize(640, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_grid->stopAllPreview();
        m_window.reset();
    }

    // Names go to the device cut at a byte limit, never inside a character.
    void cutsNamesAtCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("sent");
        QTest::newRow("short") << "Door" << 39 << "Door";
        QTest::newRow("exact") << QString(39, 'a') << 39 << QString(39, 'a');
        QTest::newRow("ascii cut") << QString(45, 'b') << 39 << QString(39, 'b');
        // 15 three-byte characters are 45 bytes: 13 of them fit in 39.
        QTest::newRow("three-byte") << QString(15, QChar(0x5927)) << 39 << QString(13, QChar(0x5927));
        // "a" and 19 two-byte characters are 39 bytes; a 20th would split at byte 40.
        QTest::newRow("two-byte") << "a" + QString(22, QChar(0xE9)) << 39 << "a" + QString(19, QChar(0xE9));
        QTest::newRow("long names") << QString(50, QChar(0x5927)) << 127 << QString(42, QChar(0x5927));
    }
    void cutsNamesAtCharacters()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, sent);
        const QByteArray cut = cutUtf8(name, limit);
        QVERIFY(cut.size() <= limit);
        QCOMPARE(QString::fromUtf8(cut), sent);
    }

    // The operator opens the dialog from the pane's menu, sees the channel move in its picture, and
    // changes brightness, the OSD name and the light: the device is given each value.
    void changesReachTheDevice()
    {
        m_grid->openChannel(yard());
        QImage seen;
        QVERIFY(waitForMovingVideo(pane(), &seen));
        kxsim::WorldControl::instance().clearJournal();
        bool checked = false;
        const bool ran = withSettingsDialog([&](PreviewVideoSetting *d) {
            QVERIFY(waitLoaded(d));
            // A camera with a light opens on its light tab; it has all three.
            QCOMPARE(d->tabs()->count(), 3);
            QCOMPARE(d->tabs()->currentIndex(), 2);
            QVERIFY(d->lightGroup()->isEnabled());
            QVERIFY(d->imageGroup()->isEnabled());
            QVERIFY(d->liveSession() != 0);
            QImage picture;
            QVERIFY(waitForMovingVideo(d->picture(), &picture));

            d->tabs()->setCurrentIndex(1);
            QSlider *brightness = d->brightnessSlider();
            QTest::mouseClick(brightness, Qt::LeftButton, {}, QPoint(brightness->width() * 3 / 4, 5));
            const int wanted = brightness->value();
            QVERIFY(wanted > 0);
            QVERIFY(QTest::qWaitFor([&] { return byteAt(lastParamSet("light1", 508), 9) == wanted; }, 15000));

            d->tabs()->setCurrentIndex(2);
            QSlider *light = d->lightSlider();
            QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(light->width() / 2, 5));
            const int level = light->value();
            QVERIFY(level > 1);
            QCOMPARE(d->lightControl()->currentIndex(), 1);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QByteArray rec = lastParamSet("light1", 715);
                    return byteAt(rec, 14) == level && byteAt(rec, 13) == 1;
                },
                15000));

            d->tabs()->setCurrentIndex(0);
            QVERIFY(d->picture()->nameLabel()->isVisible());
            d->nameEdit()->clear();
            QTest::keyClicks(d->nameEdit(), QStringLiteral("Yard gate"));
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor(
                [&] { return lastParamSet("light1", 573).contains(QByteArray("Yard gate\0", 10)); }, 15000));
            QVERIFY(
                QTest::qWaitFor([&] { return d->closeAllowed() && d->applyButton()->isEnabled(); }, 15000));
            QCOMPARE(d->infoLabel()->text(), textById(Text::TheSettingsWereSaved));
            QCOMPARE(d->picture()->nameLabel()->text(), QStringLiteral("Yard gate"));
            checked = true;
        });
        QVERIFY(ran);
        QVERIFY(checked);
        // The pane plays again once the dialog is closed.
        QVERIFY(waitForMovingVideo(pane(), &seen));
    }

    // An operator without the device right moves brightness and the light and applies a name: each
    // is refused with an error, nothing reaches the device, and the controls show its values again.
    void withoutTheDeviceRightNothingIsSaved()
    {
        m_grid->openChannel(yard());
        QImage seen;
        QVERIFY(waitForMovingVideo(pane(), &seen));
        bool checked = false;
        const bool ran = withSettingsDialog([&](PreviewVideoSetting *d) {
            QVERIFY(waitLoaded(d));
            auto *user = new KXUser;
            user->Type = 1;
            user->Name = "operator";
            user->DeviceOP = false;
            KXCurUserRight::setCurrentUser(user);
            kxsim::WorldControl::instance().clearJournal();
            const auto refused = [] {
                Widget_Popup *p = Model_MsgHelper::instance()->popup();
                const bool shown = p && p->isVisible() &&
                                   p->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                                   p->noticeKind() == NoticeKind::Error;
                if (p)
                    p->hide();
                return shown;
            };

            d->tabs()->setCurrentIndex(1);
            QSlider *brightness = d->brightnessSlider();
            const int stored = brightness->value();
            QTest::mouseClick(brightness, Qt::LeftButton, {}, QPoint(brightness->width() / 4, 5));
            QVERIFY(brightness->value() != stored);
            QVERIFY(QTest::qWaitFor(refused, 15000));
            QVERIFY(QTest::qWaitFor([&] { return brightness->value() == stored; }, 15000));

            d->tabs()->setCurrentIndex(2);
            QSlider *light = d->lightSlider();
            const int level = light->value();
            QTest::mouseClick(light, Qt::LeftButton, {}, QPoint(light->width() * 3 / 4, 5));
            QVERIFY(light->value() != level);
            QVERIFY(QTest::qWaitFor(refused, 15000));
            QVERIFY(QTest::qWaitFor([&] { return light->value() == level; }, 15000));

            d->tabs()->setCurrentIndex(0);
            const QString name = d->nameEdit()->text();
            d->nameEdit()->clear();
            QTest::keyClicks(d->nameEdit(), QStringLiteral("Yard gate"));
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            QVERIFY(refused());
            QVERIFY(QTest::qWaitFor([&] { return d->nameEdit()->text() == name; }, 15000));
            QVERIFY(d->closeAllowed());
            QCOMPARE(kxsim::WorldControl::instance().journal("param set").size(), 0);
            checked = true;
        });
        useAdministrator();
        QVERIFY(ran);
        QVERIFY(checked);
    }

    // The device's OSD frame is 704 x 576 and the picture half of it: places go there and back.
    void osdPlacesMapToThePicture()
    {
        const bool ran = withPictureTab([&](PreviewVideoSetting *d) {
            PreviewPicStream *p = d->picture();
            QCOMPARE(p->size(), QSize(352, 288));
            // Drag the name label 40 to the right and 30 down.
            const QPoint from = p->nameLabel()->geometry().center();
            const QPoint start = p->namePosition();
            QTest::mousePress(p, Qt::LeftButton, {}, from);
            QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 30), Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(p, &move);
            QTest::mouseRelease(p, Qt::LeftButton, {}, from + QPoint(40, 30));
            QCOMPARE(p->namePosition(), start + QPoint(40, 30));
            kxsim::WorldControl::instance().clearJournal();
            QTest::mouseClick(d->applyButton(), Qt::LeftButton);
            QByteArray rec;
            QVERIFY(QTest::qWaitFor([&] { return !(rec = lastParamSet("light1", 573)).isEmpty(); }, 15000));
            // ChnNamePos_X and _Y, little-endian, at 8 and 10 of the channel's record (after the lead).
            const int lead =
                kxsim::WorldControl::instance().journal("param set").last().detail.value("lead size").toInt();
            const auto u16 = [&](int at) {
                return byteAt(rec, lead + at) | (byteAt(rec, lead + at + 1) << 8);
            };
            QCOMPARE(u16(8), p->namePosition().x() * 2);
            QCOMPARE(u16(10), p->namePosition().y() * 2);
        });
        QVERIFY(ran);
    }

    // The picture of docs/: run with KX_SHOTS_OUT=<folder> to write it (English texts, the
    // application's style).
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("KX_SHOTS_OUT");
        if (folder.isEmpty())
            QSKIP("KX_SHOTS_OUT names no folder");
        widgettest::loadEnglishTexts();
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // The grid's menu takes its texts when it is made.
        cleanup();
        init();
        const bool ran = withPictureTab([&](PreviewVideoSetting *d) {
            QImage picture;
            QVERIFY(waitForMovingVideo(d->picture(), &picture));
            QVERIFY(d->window()->grab().save(QDir(folder).filePath("channel-settings.png")));
        });
        QVERIFY(ran);
    }

    // A channel without its device item cannot be set: the dialog says so and asks nothing.
    void missingDeviceItem()
    {
        auto record = makeRecord(990001, 0, 4242);
        LiveChannel *orphan = LiveChannel::of(record.get());
        QVERIFY(orphan);
        QVERIFY(!orphan->device());
        Dialog_Base::openDialogCount = 0;
        PreviewVideoSetting d(panetest::context());
        d.setChannel(orphan);
        QCOMPARE(d.infoLabel()->text(), textById(Text::TheDeviceIsNotAvailable));
        QVERIFY(!d.tabs()->isEnabled());
        QVERIFY(d.closeAllowed());
        QCOMPARE(d.liveSession(), quint64(0));
        PreviewVideoSetting none(panetest::context());
        none.setChannel(nullptr);
        QVERIFY(!none.tabs()->isEnabled());
    }

    // Answers that never come (the device's session went while they waited) do not keep the close
    // button disabled for good.
    void unansweredRequestsTimeOut()
    {
        DeviceIteminfo *item = m_world.device("10.9.1.50");
        QVERIFY(item && item->device());
        // Hold the relay while the dialog asks, then withdraw the session's waiting requests.
        RelayHold hold;
        QVERIFY(hold.held());
        PreviewVideoSetting d(panetest::context());
        d.setAnswerTimeoutMs(1500);
        d.setChannel(yard());
        QVERIFY(!d.closeAllowed());
        kxDevWrap::instance()->removeSession(item->device()->sdkSession());
        hold.release();
        QVERIFY(QTest::qWaitFor([&] { return d.closeAllowed(); }, 15000));
        QCOMPARE(d.infoLabel()->text(), textById(Text::TheParametersCouldNotBeRead));
        QVERIFY(!d.osdGroup()->isEnabled());
    }

    // The pane bar's picture panel: a change the device answers only after the panel gave up on it
    // never counts for the next change, so a refused change is never shown as saved.
    void aLatePictureValueAnswerCountsForNoLaterChange()
    {
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        PaneImageValues values(yard());
        QSignalSpy loaded(&values, &PaneImageValues::loaded);
        QSignalSpy saved(&values, &PaneImageValues::saved);
        QSignalSpy failed(&values, &PaneImageValues::failed);
        QVERIFY(values.query());
        QVERIFY(loaded.wait(15000));
        values.setAnswerTimeoutMs(300);
        wc.holdAnswers(kxsim::Call::ParamSet, 1);
        values.send(QJsonObject{{"Brightness", 40}});
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::ParamSet) == 1; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return failed.size() == 1; }, 15000));
        QCOMPARE(failed.first().at(0).toBool(), true);
        // The person asks for the default values next; the device saves the first change late and
        // refuses this one.
        values.setAnswerTimeoutMs(PaneImageValues::kAnswerTimeoutMs);
        wc.failNext(kxsim::Call::ParamSet, 0);
        values.sendDefaults(QJsonObject{{"Brightness", 128}});
        QVERIFY(values.isWaiting());
        QCOMPARE(wc.releaseAnswers(kxsim::Call::ParamSet), 1);
        // Both answers are in once the relay has run a task queued behind them.
        std::atomic<bool> drained{false};
        kxDevWrap::instance()->runOnRelay([&drained] { drained = true; });
        QVERIFY(QTest::qWaitFor([&] { return drained.load() && !values.isWaiting(); }, 15000));
        QCoreApplication::processEvents();
        QCOMPARE(saved.size(), 0);
        QCOMPARE(failed.size(), 2);
        QCOMPARE(failed.last().at(0).toBool(), true);
    }

    // The information line under the tabs says a saved Apply in green and a refused one in red,
    // as the screen shows it with the application's style.
    void informationLineColourTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }
    void informationLineColourTellsTheOutcome()
    {
        QFETCH(bool, refused);
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        PreviewVideoSetting d(panetest::context());
        d.setChannel(yard());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(waitLoaded(&d));
        if (refused)
            kxsim::WorldControl::instance().failNext(kxsim::Call::ParamSet, 0);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        const QString expected =
            textById(refused ? Text::SomeSettingsCouldNotBeSaved : Text::TheSettingsWereSaved);
        QVERIFY(QTest::qWaitFor([&] { return d.infoLabel()->text() == expected; }, 15000));
        // The most coloured pixel of the line is its text's.
        QColor ink;
        QVERIFY(QTest::qWaitFor(
            [&] {
                ink = inkOf(d.infoLabel());
                return ink.isValid() && (refused ? ink.red() > ink.green() : ink.green() > ink.red());
            },
            5000));
        QVERIFY2(refused ? ink.red() > ink.green() + 60 : ink.green() > ink.red() + 60,
                 qPrintable(ink.name()));
    }

    // A right click with the mouse on an empty pane opens the menu with the entries that need a
    // channel greyed on the screen; the full-screen entry beside them reads dark.
    void emptyPaneMenuGreysWhatNeedsAChannel()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QWidget *frame = m_grid->frames().at(1);
        QTest::mouseClick(frame, Qt::RightButton, {}, frame->rect().center());
        QMenu *menu = m_grid->contextMenu();
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        KXWidgetAction *snapshot = menuEntry(Text::Snapshot);
        KXWidgetAction *fullScreen = menuEntry(Text::FullScreen);
        QVERIFY(snapshot && fullScreen);
        QVERIFY(!snapshot->isEnabled());
        QVERIFY(fullScreen->isEnabled());
        QVERIFY(kxtest::showsGreyedBeside(snapshot, fullScreen));
        menu->hide();
    }

    // A device that never answers the parameters' reads: the dialog, opened from the playing pane's menu with
    // the mouse, says that the parameters could not be read, in the error colour on the screen.
    void unreadParametersAreToldInTheErrorColour()
    {
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        m_grid->openChannel(yard());
        QImage seen;
        QVERIFY(waitForMovingVideo(pane(), &seen));
        // No answer to the dialog's reads: the relay to the device is held while the dialog waits, and
        // the dialog gives up on them after its wait.
        RelayHold hold;
        QVERIFY(hold.held());
        QString told;
        QColor ink;
        const bool ran = withSettingsDialog(
            [&](PreviewVideoSetting *d) {
                // What the checks after the dialog read; a wait that ends unmet leaves them unmet.
                (void)QTest::qWaitFor(
                    [&] { return d->infoLabel()->text() == textById(Text::TheParametersCouldNotBeRead); },
                    PreviewVideoSetting::kAnswerTimeoutMs + 15000);
                told = d->infoLabel()->text();
                hold.release();
                (void)QTest::qWaitFor(
                    [&] {
                        ink = inkOf(d->infoLabel());
                        return ink.isValid() && ink.red() > ink.green() + 60;
                    },
                    5000);
                (void)QTest::qWaitFor([d] { return d->closeAllowed(); }, 30000);
            },
            true);
        QVERIFY(ran);
        QCOMPARE(told, textById(Text::TheParametersCouldNotBeRead));
        QVERIFY2(ink.isValid() && ink.red() > ink.green() + 60 && ink.red() > ink.blue() + 60,
                 qPrintable(ink.name()));
    }

    // A device that answers an Apply only after the dialog gave up on it: that late answer never
    // counts for the next Apply, so a refused Apply is never shown as saved.
    void aLateAnswerCountsForNoLaterApply()
    {
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        PreviewVideoSetting d(panetest::context());
        d.setChannel(yard());
        QVERIFY(waitLoaded(&d));
        d.setAnswerTimeoutMs(500);
        wc.holdAnswers(kxsim::Call::ParamSet, 1);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::ParamSet) == 1; }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return d.closeAllowed() && d.applyButton()->isEnabled(); }, 15000));
        QCOMPARE(d.infoLabel()->text(), textById(Text::SomeSettingsCouldNotBeSaved));
        // The operator applies again; the device refuses this one, after saving the first late.
        d.setAnswerTimeoutMs(PreviewVideoSetting::kAnswerTimeoutMs);
        wc.failNext(kxsim::Call::ParamSet, 0);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        QVERIFY(!d.closeAllowed());
        QCOMPARE(wc.releaseAnswers(kxsim::Call::ParamSet), 1);
        QVERIFY(QTest::qWaitFor([&] { return d.closeAllowed() && d.applyButton()->isEnabled(); }, 15000));
        QCOMPARE(d.infoLabel()->text(), textById(Text::SomeSettingsCouldNotBeSaved));
    }
};

KX_TEST(TstChannelSettings)
#include "tst_channel_settings.moc"
