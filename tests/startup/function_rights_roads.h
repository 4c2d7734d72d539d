// The roads of the function rights as a person takes them in the running client: the home tiles a
// user's function rights give, what a refused change must leave as it was (the stored tables and
// settings) and the refusal notice, and for a user holding one function right alone the page of
// that right opened from its tile with one change on it stored, and a change of another function
// right refused with the notice and nothing stored.
#pragma once

#include "alarm_linkage_steps.h"
#include "client_run.h"
#include "device_dialog_widgets.h"
#include "device_table_widgets.h"
#include "web_page_steps.h"

#include "alarms/config/kx_copy_alarm_config.h"
#include "alarms/config/widget_alarm_config.h"
#include "alarms/kx_channel_alarm.h"
#include "attendance/kx_repeat_visitors.h"
#include "attendance/kx_repeat_visitors_detail.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "devicemgmt/kx_equipment_management.h"
#include "devicemgmt/widget_device_group.h"
#include "devicemgmt/widget_group_add.h"
#include "emap/page/kx_add_emap_widget.h"
#include "face/library/kx_face_dev_btn.h"
#include "emap/page/kx_emap_page.h"
#include "liveview/tools/cruise_task_widget.h"
#include "face/library/face_device_models.h"
#include "face/library/kx_face_config.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/library/kx_face_config_backup_data_base_dialog.h"
#include "face/library/kx_face_config_device_dialog.h"
#include "face/library/kx_face_config_model.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/sel_dev_face_pic_dialog.h"
#include "liveview/page/kx_preview.h"
#include "liveview/panes/preview_video_setting.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "localrecord/recording/local_rec_models.h"
#include "localrecord/settings/local_record_pages.h"
#include "localrecord/settings/record_strategy_editor.h"
#include "shell/kx_homepage.h"
#include "shell/page_registry.h"
#include "tree/kx_dev_tree_view.h"
#include "tree/kx_tree_view.h"
#include "webconfig/kx_web_page.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kx_widget_action.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"

#include <QDateTimeEdit>
#include <QFileDialog>
#include <QImage>
#include <QGroupBox>
#include <QAbstractProxyModel>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QUuid>

void kx_shell_page_register_3();
void kx_shell_page_register_7();
void kx_shell_page_register_10();
void kx_shell_page_register_13();
void kx_shell_page_register_14();
void kx_shell_page_register_17();
void kx_shell_page_register_18();

namespace functionroads {

// The recorder whose face library the face right changes, and its name in the simulated world.
const QString kFaceRecorder = QStringLiteral("Reception AI NVR");
const QString kWorldFaceRecorder = QStringLiteral("nvr-ai");

// The feature pages the roads of the function rights open (the session adds live view and device
// management).
inline void registerPages()
{
    kx_shell_page_register_3();
    kx_shell_page_register_7();
    kx_shell_page_register_10();
    kx_shell_page_register_13();
    kx_shell_page_register_14();
    kx_shell_page_register_17();
    kx_shell_page_register_18();
}

// The home tiles of a user holding these function rights ("log", "face", "alarm", "emap",
// "device", "vehicle"): live view, playback, local playback, files, tours, his account, local
// recording, local settings, attendance and repeat visitors are everyone's; the AI search and
// intelligent search are not in this edition.
inline QList<int> tilesFor(const QStringList &features)
{
    QList<int> tiles{0, 1, 2, 4, 8, 9, 10, 11, 16, 17};
    const QList<QPair<QString, QList<int>>> byRight{{"log", {3}},   {"face", {5, 18}}, {"device", {6}},
                                                    {"alarm", {7}}, {"emap", {13}},    {"vehicle", {14}}};
    for (const auto &right : byRight) {
        if (features.contains(right.first))
            tiles << right.second;
    }
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

inline QList<int> shownTiles(KXHomepage *home)
{
    QList<int> shown;
    for (int id = 0; id < kxshell::kPageCount; ++id) {
        if (home->tile(id) && !home->tile(id)->isHidden())
            shown << id;
    }
    return shown;
}

// Every row of a table as its committed text, read on a connection of its own.
inline QString tableText(const QString &path, const QString &table)
{
    const QString name = QUuid::createUuid().toString();
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT * FROM ") + table)) {
                while (query.next()) {
                    for (int i = 0; i < query.record().count(); ++i)
                        text += query.value(i).toString() + QLatin1Char('|');
                    text += QLatin1Char('\n');
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return table + QLatin1Char(':') + text;
}

// What a refused change must leave as it was: the stored devices, groups, channels, alarm settings,
// e-maps, record plans, accounts and rights, and the settings.
inline QString storedState(const QString &database)
{
    if (DataBaseWrap *worker = DataBaseWrap::instance())
        worker->runBatchNow();
    QString state;
    for (const char *table :
         {"TDevice", "TGroup", "TGroupChannel", "TTreeGroup", "TTreeChannel", "TChannelAlarmConfig", "TEmap",
          "TEmapObject", "TLocalRecordStrategy", "TLocalRecordSchedule", "TUser", "TChannelRight"})
        state += tableText(database, QString::fromLatin1(table));
    QSettings &settings = Model_AppConfig::settings();
    for (const QString &key : settings.allKeys())
        state += key + QLatin1Char('=') + settings.value(key).toString() + QLatin1Char('\n');
    return state;
}

// A table as its committed text once the database's worker has written what it holds.
inline QString storedTable(const QString &database, const QString &table)
{
    if (DataBaseWrap *worker = DataBaseWrap::instance())
        worker->runBatchNow();
    return tableText(database, table);
}

inline void clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr) {
        popup->setContent(QString(), 0);
        popup->hide();
    }
}

// The refusal of a change the user has no right to: the notice shown as an error.
inline bool refusalShown()
{
    Widget_Popup *popup = Model_MsgHelper::instance() ? Model_MsgHelper::instance()->popup() : nullptr;
    return popup && popup->isVisible() && popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
           popup->noticeKind() == NoticeKind::Error;
}

// The feature page of that object name opened from its home tile, or null.
inline QWidget *pageFromTile(MainWindow *window, int tile, const QString &objectName)
{
    roadtest::clickHomeTile(window, tile);
    QWidget *page = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            page = window->findPage(objectName);
            return page && page->isVisible();
        },
        10000);
    return page && page->isVisible() ? page : nullptr;
}

// The local recording page opened from its home tile and its tab at `tab` clicked; the tab's widget
// (`shown` picks it) once it is shown, or null.
template <typename Tab>
inline Tab *localRecordTab(MainWindow *window, int tab, Tab *(kxLocalRecordSchedule::*shown)() const)
{
    auto *page =
        qobject_cast<kxLocalRecordSchedule *>(pageFromTile(window, 10, QStringLiteral("Local_Record")));
    if (!page)
        return nullptr;
    QTabWidget *tabs = page->tabs();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    Tab *widget = (page->*shown)();
    return QTest::qWaitFor([widget] { return widget->isVisible(); }, 5000) ? widget : nullptr;
}

// The strategy tab of the local recording page, opened from its home tile, or null.
inline localrecordscheduleWidget *recordPlans(MainWindow *window)
{
    return localRecordTab(window, 1, &kxLocalRecordSchedule::strategies);
}

// The first line of the stored state that differs, as it was and as it is.
inline QString firstDifference(const QString &before, const QString &after)
{
    const QStringList was = before.split(QLatin1Char('\n'));
    const QStringList is = after.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(was.size(), is.size()); ++i) {
        if (was.value(i) != is.value(i))
            return QStringLiteral("\"%1\" is now \"%2\"").arg(was.value(i), is.value(i));
    }
    return QString();
}

// A change the user may not make, made as a person makes it: refused with the notice as an error,
// and nothing stored changed. What went wrong, or empty.
inline QString refusedRoad(const QString &database, const QString &change, const std::function<void()> &make)
{
    const QString before = storedState(database);
    clearNotice();
    make();
    QCoreApplication::processEvents();
    QString failure;
    if (!refusalShown())
        failure = change + QStringLiteral(": no refusal notice shown as an error");
    else if (const QString after = storedState(database); after != before)
        failure = change + QStringLiteral(": something stored changed: ") + firstDifference(before, after);
    clearNotice();
    return failure;
}

// The AI recorder logged in with its channels in the tree and its face session open (its face
// requests answer then); whether it came.
inline bool faceRecorderReady()
{
    return QTest::qWaitFor(
        [] {
            DeviceIteminfo *d = roadtest::deviceNamed(kFaceRecorder);
            return d && d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0 &&
                   !roadtest::channelsOf(kFaceRecorder).isEmpty();
        },
        60000);
}

// The face library page opened from its tile and the AI recorder chosen in its device list, his
// faces shown; null with `failure` said.
inline KXFaceConfig *faceLibraryOfRecorder(MainWindow *window, QString *failure)
{
    const auto failed = [failure](const char *why) {
        *failure = QString::fromLatin1(why);
        return nullptr;
    };
    if (!faceRecorderReady())
        return failed("the AI recorder did not open its face session");
    auto *page = qobject_cast<KXFaceConfig *>(pageFromTile(window, 18, QStringLiteral("Face_Config")));
    if (!page)
        return failed("the face library did not open from its tile");
    QListWidget *list = page->deviceList();
    QListWidgetItem *recorder = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            const QList<QListWidgetItem *> found = list->findItems(kFaceRecorder, Qt::MatchContains);
            recorder = found.value(0);
            return recorder != nullptr;
        },
        15000);
    if (!recorder)
        return failed("the face library does not list the AI recorder");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(recorder).center());
    if (!QTest::qWaitFor(
            [&] { return !page->isWaiting() && page->faceDevice() && page->faceModel()->rowCount() > 0; },
            30000))
        return failed("the AI recorder's faces did not come");
    return page;
}

// The persons of the recorder's library of that name: their ids and head pictures.
inline QMap<qint64, QByteArray> recorderPersonsNamed(const QString &name)
{
    QMap<qint64, QByteArray> found;
    kxsim::WorldControl::instance().withDevice(kWorldFaceRecorder, [&](const kxsim::Device &d) {
        for (const kxsim::FacePerson &p : d.faces.persons)
            if (p.fields.value(QStringLiteral("Name")).toString() == name)
                found.insert(p.id, p.picture);
    });
    return found;
}

// The face dialog's Save clicked; the recorder's row of the page's devices list waited for until
// it reads `done` and the dialog waits no more, then the dialog closed; what the row read last.
inline QString saveFaceDialog(KXFaceConfig *page, KXFaceConfigAddFaceDialog *dialog, const QString &done)
{
    userstest::click(dialog->saveButton());
    KXApplyToDeviceModel *rows = page->applyModel();
    const qint64 device = page->faceDevice()->ID;
    QString status;
    (void)QTest::qWaitFor(
        [&] {
            status = rows->row(rows->rowOfDevice(device)).status;
            return status == done && !dialog->isWaiting();
        },
        30000);
    if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
        frame->reject();
    return status;
}

// The face right on the face library page: a person added with the Add button's dialog, his head
// picture picked among the faces the recorder snapped (the dialog's own picture source), saved; the
// recorder holds him with that picture. Then his row found on the last page and deleted with its
// delete button, through the devices dialog with the recorder ticked; the recorder holds him no more.
inline QString addAndDeleteAFace(MainWindow *window, const QString &name)
{
    QString failure;
    KXFaceConfig *page = faceLibraryOfRecorder(window, &failure);
    if (!page)
        return failure;
    const int total = page->faceTotal();
    QString picked;
    QString status;
    userstest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
        QTest::keyClicks(dialog->field(QStringLiteral("Name")), name);
        QTest::keyClicks(dialog->field(QStringLiteral("Age")), QStringLiteral("41"));
        userstest::whenModal<AddOptionDialog>([&](AddOptionDialog *chooser) {
            userstest::whenModal<SelDevFacePicDialog>([&](SelDevFacePicDialog *picker) {
                (void)QTest::qWaitFor(
                    [&] { return !picker->isWaiting() && picker->resultGrid()->cardCount() > 0; }, 30000);
                if (picker->resultGrid()->cardCount() <= 0)
                    return;
                QTest::mouseClick(picker->resultGrid()->card(0)->checkBox(), Qt::LeftButton);
                picked = facewidgets::pictureOf(picker->resultGrid()->card(0)->record());
                userstest::click(picker->findChild<QPushButton *>(QStringLiteral("m_pBtnOK")));
            });
            userstest::click(chooser->capturedButton());
        });
        userstest::click(dialog->changeHeadButton());
        status = saveFaceDialog(page, dialog, QStringLiteral("Adding complete"));
    });
    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnAdd")));
    if (picked.isEmpty())
        return QStringLiteral("the add dialog's picture source showed no snapped face");
    if (status != QLatin1String("Adding complete"))
        return QStringLiteral("the face's add ended as \"%1\"").arg(status);
    const QMap<qint64, QByteArray> added = recorderPersonsNamed(name);
    if (added.size() != 1 || added.first() != QByteArray::fromBase64(picked.toLatin1()))
        return QStringLiteral("the recorder does not hold the added person with the picked picture");

    if (!QTest::qWaitFor([&] { return !page->isWaiting() && page->faceTotal() == total + 1; }, 30000))
        return QStringLiteral("the face library does not count the added person");
    userstest::click(page->findChild<QToolButton *>(QStringLiteral("m_pBtnLast")));
    KXFaceConfigModel *model = page->faceModel();
    int row = -1;
    (void)QTest::qWaitFor(
        [&] {
            for (int r = 0; r < model->rowCount() && row < 0 && !page->isWaiting(); ++r)
                if (model->face(r).value(QStringLiteral("Name")).toString() == name)
                    row = r;
            return row >= 0;
        },
        30000);
    if (row < 0)
        return QStringLiteral("the added person is not on the face library's last page");
    status.clear();
    bool opened = false;
    userstest::whenModal<KXFaceConfigDeviceDialog>([&](KXFaceConfigDeviceDialog *dialog) {
        opened = true;
        KXApplyToDeviceModel *rows = page->applyModel();
        const int recorderRow = rows->rowOfDevice(page->faceDevice()->ID);
        if (!rows->checkedRows().contains(recorderRow))
            return;
        userstest::click(dialog->okButton());
        (void)QTest::qWaitFor(
            [&] {
                status = rows->row(recorderRow).status;
                return status == QLatin1String("Delete complete") && !dialog->isWaiting();
            },
            30000);
        if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
            frame->reject();
    });
    QTableView *faces = page->faceView();
    faces->scrollTo(model->index(row, KXFaceConfigModel::OperationColumn));
    const QRect cell = faces->visualRect(model->index(row, KXFaceConfigModel::OperationColumn));
    QTest::mouseClick(faces->viewport(), Qt::LeftButton, {},
                      KXFaceConfigDelegate::buttonRect(cell, 1).center());
    if (!opened)
        return QStringLiteral("the delete button of the person's row opened no devices dialog");
    if (status != QLatin1String("Delete complete"))
        return QStringLiteral(
                   "the devices dialog did not offer the recorder ticked, or its delete ended as \"%1\"")
            .arg(status);
    if (!recorderPersonsNamed(name).isEmpty())
        return QStringLiteral("the recorder still holds the deleted person");
    return QString();
}

// The names the recorder's library holds, by person id.
inline QMap<qint64, QString> recorderLibrary()
{
    QMap<qint64, QString> names;
    kxsim::WorldControl::instance().withDevice(kWorldFaceRecorder, [&](const kxsim::Device &d) {
        for (const kxsim::FacePerson &p : d.faces.persons)
            names.insert(p.id, p.fields.value(QStringLiteral("Name")).toString());
    });
    return names;
}

// On the face library's data tab, one of the AI recorder's row buttons (0 import, 1 backup) pressed
// and the database file chosen in the backup dialog's file dialog; whether the dialog ended with
// its notice.
inline bool faceDatabaseTransfer(MainWindow *window, int button, const QString &file, Text::Id done)
{
    QString failure;
    KXFaceConfig *page = faceLibraryOfRecorder(window, &failure);
    if (!page)
        return false;
    userstest::click(page->findChild<KXFaceDevBtn *>(QStringLiteral("m_pBtnDataPage")));
    QTableView *view = page->dataView();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 5000))
        return false;
    int row = -1;
    for (int r = 0; r < page->dataModel()->rowCount() && row < 0; ++r)
        if (page->dataModel()->row(r).deviceId == roadtest::deviceNamed(kFaceRecorder)->ID)
            row = r;
    if (row < 0)
        return false;
    clearNotice();
    userstest::whenModal<KXFaceConfigBackupDataBaseDialog>(
        [&](KXFaceConfigBackupDataBaseDialog *dialog) {
            KXFileDialog::answerHook() = [file](QFileDialog *d) {
                d->selectFile(file);
                static_cast<QDialog *>(d)->accept();
            };
            userstest::click(dialog->selectButton());
            KXFileDialog::answerHook() = nullptr;
        },
        30000);
    const QRect cell =
        view->visualRect(page->dataModel()->index(row, KXFaceConfigDateBaseModel::OperationColumn));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      KXFaceConfigDelegate::buttonRect(cell, button).center());
    const bool ended = QTest::qWaitFor(
        [&] {
            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            return popup && popup->isVisible() && popup->contentText() == textById(done) &&
                   !QApplication::activeModalWidget();
        },
        60000);
    clearNotice();
    userstest::click(page->findChild<KXFaceDevBtn *>(QStringLiteral("m_pBtnFacePage")));
    return ended;
}

// The face right: the AI recorder's face database backed up to a file with its Backup button on the
// face library's data tab, `change` made to the library, then the file imported with the row's
// Import button: the recorder's library is the backed-up one again.
inline QString backUpAndImport(MainWindow *window, const QString &folder,
                               const std::function<QString()> &change)
{
    const QString file =
        QDir(folder).filePath(QStringLiteral("faces-%1.db").arg(QDateTime::currentMSecsSinceEpoch()));
    const QMap<qint64, QString> before = recorderLibrary();
    if (!faceDatabaseTransfer(window, 1, file, Text::TheFaceDatabaseWasBackedUp) || !QFileInfo(file).size())
        return QStringLiteral("the recorder's face database was not backed up from its row on the data tab");
    if (const QString failed = change(); !failed.isEmpty())
        return failed;
    if (recorderLibrary() == before)
        return QStringLiteral("the change before the import changed nothing on the recorder");
    if (!faceDatabaseTransfer(window, 0, file, Text::TheFaceDatabaseWasImported))
        return QStringLiteral(
            "the face database file was not imported from the recorder's row on the data tab");
    QFile::remove(file);
    return recorderLibrary() == before
               ? QString()
               : QStringLiteral("the imported database is not what the recorder holds");
}

// The face right: the AI recorder chosen on the face library page, its first person's name changed
// in the edit dialog of his row and saved; the recorder's library holds the new name.
inline QString changeAFace(MainWindow *window, const QString &newName)
{
    QString failure;
    KXFaceConfig *page = faceLibraryOfRecorder(window, &failure);
    if (!page)
        return failure;
    QTableView *faces = page->faceView();
    const qint64 id = FaceOperateObj::idValue(page->faceModel()->face(0).value(QStringLiteral("Id")));
    QString status;
    bool opened = false;
    userstest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
        opened = true;
        QLineEdit *name = dialog->field(QStringLiteral("Name"));
        name->clear();
        QTest::keyClicks(name, newName);
        status = saveFaceDialog(page, dialog, QStringLiteral("Editing complete"));
    });
    faces->scrollToTop();
    const QRect cell = faces->visualRect(faces->model()->index(0, KXFaceConfigModel::OperationColumn));
    QTest::mouseClick(faces->viewport(), Qt::LeftButton, {},
                      KXFaceConfigDelegate::buttonRect(cell, 0).center());
    if (!opened)
        return QStringLiteral("the face's edit dialog did not open");
    if (status != QLatin1String("Editing complete"))
        return QStringLiteral("the face's edit ended as \"%1\"").arg(status);
    QString held;
    kxsim::WorldControl::instance().withDevice(kWorldFaceRecorder, [&](const kxsim::Device &d) {
        if (const kxsim::FacePerson *person = d.faces.person(id))
            held = person->fields.value(QStringLiteral("Name")).toString();
    });
    return held == newName ? QString() : QStringLiteral("the recorder holds the face's name as ") + held;
}

// The alarm configuration right: on the alarm configuration page the capture linkage of the
// recorder's first channel switched over and saved; the stored setting follows.
inline QString changeALinkage(MainWindow *window, const QString &database, kxChannelData *channel)
{
    auto *page = qobject_cast<Widget_AlarmConfig *>(pageFromTile(window, 7, QStringLiteral("Alarm_Config")));
    if (!page)
        return QStringLiteral("the alarm configuration page did not open from its tile");
    const QModelIndex row = linkageroad::rowOf(page->treeView(), channel);
    if (!row.isValid())
        return QStringLiteral("the alarm configuration page does not list the channel");
    QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                      page->treeView()->visualRect(row).center());
    if (!QTest::qWaitFor([&] { return page->saveButton()->isEnabled(); }, 10000))
        return QStringLiteral("the alarm configuration's Save stayed disabled");
    const KXChannelAlarmConfig *motion = kxChannelAlarm::config(channel->m_nId, 0);
    const bool wanted = !(motion && motion->TriggerCapture);
    const QString before = storedTable(database, QStringLiteral("TChannelAlarmConfig"));
    userstest::click(page->switchAt(0, Widget_AlarmConfig::Capture));
    userstest::click(page->saveButton());
    if (!QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000))
        return QStringLiteral("the alarm configuration's save did not end");
    motion = kxChannelAlarm::config(channel->m_nId, 0);
    if (!motion || motion->TriggerCapture != wanted || motion->modified)
        return QStringLiteral("the capture linkage was not saved");
    if (!QTest::qWaitFor(
            [&] { return storedTable(database, QStringLiteral("TChannelAlarmConfig")) != before; }, 10000))
        return QStringLiteral("the saved linkage is not stored");
    return QString();
}

// A channel's alarm settings as stored: the capture, record, pop-up and sound linkage of its
// motion and intelligent alarms and the intelligent kinds, read on a connection of its own; empty
// when they are not stored.
inline QString storedAlarmSettings(const QString &database, quint64 channel)
{
    if (DataBaseWrap *worker = DataBaseWrap::instance())
        worker->runBatchNow();
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral(
                "SELECT AlarmType, TriggerCapture, TriggerRecord, TriggerPopup, TriggerSound, IntelligentBit "
                "FROM TChannelAlarmConfig WHERE ChannelID = ? AND AlarmType IN (?, ?) ORDER BY AlarmType"));
            query.addBindValue(qint64(channel));
            query.addBindValue(int(KXChannelAlarmConfig::Motion));
            query.addBindValue(int(KXChannelAlarmConfig::Intelligent));
            if (query.exec()) {
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < 6; ++i)
                        values << query.value(i).toString();
                    rows << values.join(QLatin1Char(','));
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows.join(QLatin1Char(';'));
}

// Another channel of the channel's device: the one of the lowest number, or null.
inline kxChannelData *siblingChannel(kxChannelData *channel)
{
    kxChannelData *sibling = nullptr;
    for (kxChannelData *other : kxTreeModel::instance()->channelMap()) {
        if (other != channel && other->m_nDevId == channel->m_nDevId &&
            (!sibling || other->m_nChNo < sibling->m_nChNo))
            sibling = other;
    }
    return sibling;
}

// The alarm configuration right's copy: on the alarm configuration page, with the channel chosen
// in its tree, Copy; in the copy dialog another channel of the recorder ticked and OK. That channel
// then holds the chosen channel's settings as stored, and no refusal was shown.
inline QString copyAlarmSettings(MainWindow *window, const QString &database, kxChannelData *channel)
{
    auto *page = qobject_cast<Widget_AlarmConfig *>(window->findPage(QStringLiteral("Alarm_Config")));
    if (!page || !page->isVisible())
        page = qobject_cast<Widget_AlarmConfig *>(pageFromTile(window, 7, QStringLiteral("Alarm_Config")));
    if (!page)
        return QStringLiteral("the alarm configuration page did not open from its tile");
    kxChannelData *target = siblingChannel(channel);
    if (!target)
        return QStringLiteral("the recorder has no second channel to copy the alarm settings to");
    if (page->currentChannel() != channel) {
        const QModelIndex row = linkageroad::rowOf(page->treeView(), channel);
        QTest::mouseClick(page->treeView()->viewport(), Qt::LeftButton, {},
                          page->treeView()->visualRect(row).center());
        if (!QTest::qWaitFor([&] { return page->currentChannel() == channel; }, 10000))
            return QStringLiteral("the channel could not be chosen on the alarm configuration page");
    }
    const QString wanted = storedAlarmSettings(database, channel->m_nId);
    if (wanted.isEmpty())
        return QStringLiteral("the chosen channel's alarm settings are not stored");
    if (storedAlarmSettings(database, target->m_nId) == wanted)
        return QStringLiteral("the second channel holds the first one's alarm settings before the copy");
    clearNotice();
    bool asked = false;
    bool ticked = false;
    userstest::whenModal<KXCopyAlarmConfig>([&](KXCopyAlarmConfig *dialog) {
        asked = true;
        const QModelIndex row = linkageroad::rowOf(dialog->treeView(), target);
        if (row.isValid()) {
            widgettest::clickCheckIndicator(dialog->treeView(), row);
            ticked = kxTreeModel::checkState(target, kxTreeModel::AlarmCopyCheckRole) == 2;
        }
        userstest::click(ticked ? dialog->yesButton() : dialog->cancelButton());
    });
    userstest::click(page->copyButton());
    if (!asked)
        return refusalShown() ? QStringLiteral("the alarm settings' copy was refused")
                              : QStringLiteral("the alarm settings' copy dialog did not open");
    if (!ticked)
        return QStringLiteral("the second channel could not be ticked in the copy dialog");
    if (!QTest::qWaitFor([&] { return !page->waitingDialog(); }, 15000))
        return QStringLiteral("the alarm settings' copy did not end");
    if (refusalShown())
        return QStringLiteral("the alarm settings' copy was refused");
    if (!QTest::qWaitFor([&] { return storedAlarmSettings(database, target->m_nId) == wanted; }, 10000))
        return QStringLiteral("the second channel holds the alarm settings %1 after the copy, not %2")
            .arg(storedAlarmSettings(database, target->m_nId), wanted);
    return QString();
}

// A setting of the alarm panel's switches as the settings file holds it.
inline bool storedSwitch(AppSetting setting)
{
    QSettings stored(Model_AppConfig::settings().fileName(), QSettings::IniFormat);
    return stored.value(Model_AppConfig::instance().keyText(setting), false).toBool();
}

// One of the alarm panel's switches clicked twice with the mouse: each click stored, no refusal
// shown, and the switch showing the stored state after it (pressed, and its caption naming it); the
// second click leaves the state it had. What went wrong, or empty.
inline QString switchTwice(QToolButton *button, AppSetting setting, const QString &name)
{
    if (!button->isVisible())
        return name + QStringLiteral(" is not shown");
    const bool was = storedSwitch(setting);
    for (bool wanted : {!was, was}) {
        clearNotice();
        userstest::click(button);
        QCoreApplication::processEvents();
        if (refusalShown())
            return name + QStringLiteral(" was refused");
        if (!QTest::qWaitFor([&] { return storedSwitch(setting) == wanted; }, 10000))
            return name + QStringLiteral(" was not stored %1").arg(wanted ? "on" : "off");
        if (button->isChecked() != wanted ||
            !button->text().endsWith(textById(wanted ? Text::On : Text::Off)))
            return name + QStringLiteral(" shows \"%1\" (%2), stored %3")
                              .arg(button->text(), button->isChecked() ? "pressed" : "not pressed",
                                   wanted ? "on" : "off");
    }
    return QString();
}

// The alarm configuration right's switches on the alarm panel, its sound and its pop-up video,
// each switched over and back. Each thing that went wrong.
inline QStringList switchAlarmPanel(MainWindow *window)
{
    Widget_StatusBar *bar = window->statusBar();
    QStringList failures;
    for (const QString &failure : {switchTwice(bar->soundButton(), AppSetting::AlarmSound,
                                               QStringLiteral("the alarm panel's sound switch")),
                                   switchTwice(bar->popupButton(), AppSetting::AlarmPopup,
                                               QStringLiteral("the alarm panel's pop-up video switch"))}) {
        if (!failure.isEmpty())
            failures << failure;
    }
    return failures;
}

// The e-map right: a map of a floor plan added on the e-map page with its add tile; it is stored.
inline QString addAMap(MainWindow *window, const QString &database, const QString &name)
{
    auto *page = qobject_cast<KXEmapPage *>(pageFromTile(window, 13, QStringLiteral("Emap_Config")));
    if (!page)
        return QStringLiteral("the e-map page did not open from its tile");
    const QString plan = QDir(QFileInfo(database).absolutePath()).filePath(name + QStringLiteral(".png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xec, 0xe4));
    if (!image.save(plan))
        return QStringLiteral("the floor plan was not written");
    bool asked = false;
    userstest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
        asked = true;
        dialog->setChosenFiles({plan});
        userstest::typeInto(dialog->nameEdit(), name);
        userstest::click(dialog->okButton());
    });
    userstest::click(page->mapList()->addTile());
    if (!asked)
        return QStringLiteral("the add tile did not ask for the map");
    if (!QTest::qWaitFor([&] { return storedTable(database, QStringLiteral("TEmap")).contains(name); },
                         10000))
        return QStringLiteral("the added map is not stored");
    return QString();
}

// The device right: a group added on the device management page's groups tab under the top
// group; it is stored.
inline QString addAGroup(MainWindow *window, const QString &database, const QString &name)
{
    auto *page =
        qobject_cast<KXEquipmentmanagement *>(pageFromTile(window, 6, QStringLiteral("Device_Management")));
    if (!page)
        page = roadtest::findIn<KXEquipmentmanagement>(window);
    if (!page || !page->isVisible())
        return QStringLiteral("the device management page did not open from its tile");
    QTabWidget *tabs = page->tabWidget();
    const int tab = tabs->indexOf(page->groupsPage());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    widget_device_group *groups = page->groupsPage();
    if (!QTest::qWaitFor([groups] { return groups->isVisible(); }, 5000))
        return QStringLiteral("the groups tab did not show");
    auto *tree = devicedialog::find<kxDevTreeView>(groups, "m_pTreeView");
    const QModelIndex top = tree->model()->index(0, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(top).center());
    if (!roadtest::addGroupThroughDialog(groups, name))
        return QStringLiteral("the group's dialog did not open");
    if (!QTest::qWaitFor([&] { return storedTable(database, QStringLiteral("TGroup")).contains(name); },
                         10000))
        return QStringLiteral("the added group is not stored");
    return QString();
}

// The sensitivity of the first channel's face detection on the web page open, or -1 when the page
// does not show it.
inline int shownFaceSensitivity(kxWebPage *web)
{
    return webpagesteps::runJs(web, QStringLiteral("(function () { var e = document.getElementById("
                                                   "'f_Sensitive'); return e ? Number(e.value) : -1; })()"))
        .toInt();
}

// How many times the world's AI recorder was given its face detection settings (page 706).
inline int faceDetectionSets()
{
    int sets = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("param set")))
        if (e.device == kWorldFaceRecorder && e.detail.value(QStringLiteral("page")).toInt() == 706)
            ++sets;
    return sets;
}

// On the remote configuration (the device's web page) open and logged in: the face detection page
// chosen in its menu, its sensitivity typed anew and saved, then the page read again from the
// device with its Refresh button. What went wrong, or empty.
inline QString saveFaceSensitivity(kxWebPage *web)
{
    using webpagesteps::runJs;
    using webpagesteps::waitJs;
    if (!QTest::qWaitFor([web] { return web->isPageLoaded() && web->isWebLoggedIn(); }, 60000) ||
        !waitJs(web, QStringLiteral("!!(window.KXApp && KXApp.loggedIn)")))
        return QStringLiteral("the recorder's web page did not log in");
    const QString shownName = runJs(web, QStringLiteral("KX.device.DeviceName")).toString();
    if (shownName != kFaceRecorder)
        return QStringLiteral("the remote configuration shows the device ") + shownName;
    const QString ready = QStringLiteral(
        "KXApp.current && KXApp.current.id === 'face' &&"
        " !!document.getElementById('f_Sensitive') &&"
        " !!document.getElementById('btnSave')");
    runJs(web, QStringLiteral("document.querySelector('#nav a[data-page=\"face\"]').click(); true"));
    if (!waitJs(web, ready))
        return QStringLiteral("the recorder's face detection page did not open from its menu");
    const int was = shownFaceSensitivity(web);
    const int typed = was == 70 ? 71 : 70;
    const int setsBefore = faceDetectionSets();
    runJs(web, QStringLiteral("(function () { var e = document.getElementById('f_Sensitive'); e.focus();"
                              " e.value = '%1'; e.dispatchEvent(new Event('input'));"
                              " e.dispatchEvent(new Event('change')); return true; })()")
                   .arg(typed));
    runJs(web, QStringLiteral("document.getElementById('btnSave').click(); true"));
    if (!waitJs(web, QStringLiteral("document.getElementById('saveMsg').textContent === 'Saved.'"))) {
        return QStringLiteral("the face detection's save says \"%1\"")
            .arg(runJs(web, QStringLiteral("document.getElementById('saveMsg').textContent")).toString());
    }
    if (faceDetectionSets() != setsBefore + 1)
        return QStringLiteral("the recorder was not given its face detection settings once");
    // Read again from the recorder: the page shows what it holds now.
    runJs(web, QStringLiteral("document.getElementById('f_Sensitive').value = ''; "
                              "document.getElementById('btnRefresh').click(); true"));
    if (!waitJs(web, ready + QStringLiteral(" && document.getElementById('f_Sensitive').value !== ''")))
        return QStringLiteral("the face detection page did not come back from the recorder");
    const int held = shownFaceSensitivity(web);
    return held == typed ? QString()
                         : QStringLiteral("the recorder holds the sensitivity %1, not the typed %2")
                               .arg(held)
                               .arg(typed);
}

// The device right's configuration road: on the device management page's device list the settings
// button of the AI recorder's row clicked with the mouse; the remote configuration that opens is the
// recorder's (its web page), and a face detection setting changed and saved on it is what the
// recorder holds afterwards (closed again with Escape).
inline QString openDeviceSettings(MainWindow *window)
{
    auto *page = qobject_cast<KXEquipmentmanagement *>(window->findPage(QStringLiteral("Device_Management")));
    if (!page || !page->isVisible())
        page = qobject_cast<KXEquipmentmanagement *>(
            pageFromTile(window, 6, QStringLiteral("Device_Management")));
    if (!page)
        return QStringLiteral("the device management page did not open from its tile");
    QTabWidget *tabs = page->tabWidget();
    const int tab = tabs->indexOf(page->addedDevicesPage());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    QTableView *table = devicetable::tableView(page->addedDevicesPage());
    if (!QTest::qWaitFor([table] { return table->isVisible(); }, 5000))
        return QStringLiteral("the device list did not show");
    const int row = devicetable::rowShowing(table, kFaceRecorder);
    if (row < 0)
        return QStringLiteral("the device list does not show the AI recorder");
    clearNotice();
    bool opened = false;
    QString failure;
    userstest::whenModal<kxWebPage>(
        [&](kxWebPage *web) {
            opened = web->isVisible();
            if (web->device() != roadtest::deviceNamed(kFaceRecorder))
                failure = QStringLiteral("the remote configuration opened is not the AI recorder's but ") +
                          (web->device() ? web->device()->Name : QStringLiteral("no device's"));
            else
                failure = saveFaceSensitivity(web);
            QTest::keyClick(web->window(), Qt::Key_Escape);
        },
        120000);
    devicetable::clickRowButton(table, row, 1);
    if (!QTest::qWaitFor([&] { return opened || refusalShown(); }, 60000) || !opened)
        return refusalShown() ? QStringLiteral("the recorder's settings button was refused")
                              : QStringLiteral("the recorder's remote configuration did not open");
    if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 15000))
        return QStringLiteral("the recorder's remote configuration did not close");
    return failure;
}

// The live page's "Image settings" entry of the grid's menu, or null.
inline KXWidgetAction *imageSettingsEntry(KXVideoScreen *grid)
{
    for (QAction *a : grid->contextMenu()->actions()) {
        auto *entry = dynamic_cast<KXWidgetAction *>(a);
        if (entry && entry->actionWidget()->textLabel()->text() == textById(Text::ImageSettings))
            return entry;
    }
    return nullptr;
}

// The first pane of the live page chosen and its menu opened with the right button, as a person
// does; the grid, or null when the live page did not show.
inline KXVideoScreen *paneMenuShown(MainWindow *window)
{
    KXPreview *live = roadtest::showLivePage(window);
    if (!live)
        return nullptr;
    KXVideoScreen *grid = live->grid();
    QWidget *frame = grid->frames().at(0);
    QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
    QTest::mouseRelease(grid, Qt::RightButton, {}, frame->geometry().center());
    QMenu *menu = grid->contextMenu();
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000) ? grid : nullptr;
}

// Out of reach for a user who watches nothing: the first pane of the live page holds no channel, and
// its menu offers "Image settings" disabled. What went wrong, or empty.
inline QString imageSettingsOutOfReach(MainWindow *window)
{
    KXVideoScreen *grid = paneMenuShown(window);
    if (!grid)
        return QStringLiteral("the first pane's menu did not show");
    QString failure;
    KXWidgetAction *entry = imageSettingsEntry(grid);
    if (grid->frames().at(0)->channel())
        failure = QStringLiteral("the first pane holds a channel");
    else if (!entry || !entry->isVisible())
        failure = QStringLiteral("the pane's menu has no image settings entry");
    else if (entry->isEnabled())
        failure = QStringLiteral("the empty pane's menu offers the image settings");
    grid->contextMenu()->hide();
    return failure;
}

// How many times the world's device was given a picture's colours (page 508).
inline int colourSets(const QString &worldDevice)
{
    int sets = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(QStringLiteral("param set")))
        if (e.device == worldDevice && e.detail.value(QStringLiteral("page")).toInt() == 508)
            ++sets;
    return sets;
}

// The image settings of the channel in the live page's first pane, opened from the entry of the
// pane's menu clicked with the mouse: `inside` runs once the settings were read from the device, then
// the dialog is closed. What went wrong, or empty.
inline QString withImageSettings(MainWindow *window,
                                 const std::function<QString(PreviewVideoSetting *)> &inside)
{
    KXVideoScreen *grid = paneMenuShown(window);
    if (!grid)
        return QStringLiteral("the first pane's menu did not show");
    KXWidgetAction *entry = imageSettingsEntry(grid);
    if (!entry || !entry->isVisible() || !entry->isEnabled()) {
        grid->contextMenu()->hide();
        return QStringLiteral("the pane's menu offers no image settings");
    }
    auto *button = entry->actionWidget()->findChild<QPushButton *>(QStringLiteral("m_pBtnIcon"));
    if (!button || !QTest::qWaitFor([button] { return button->isVisible(); }, 5000)) {
        grid->contextMenu()->hide();
        return QStringLiteral("the image settings entry shows no button");
    }
    QString failure = QStringLiteral("the image settings did not open");
    userstest::whenModal<PreviewVideoSetting>([&](PreviewVideoSetting *dialog) {
        if (!QTest::qWaitFor([dialog] { return dialog->closeAllowed() && dialog->imageGroup()->isEnabled(); },
                             30000))
            failure = QStringLiteral("the image settings were not read from the device");
        else
            failure = inside(dialog);
        if (!QTest::qWaitFor([dialog] { return dialog->closeAllowed(); }, 20000) && failure.isEmpty())
            failure = QStringLiteral("the image settings stayed busy");
        if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
            frame->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return failure;
}

// The image settings of the channel in the live page's first pane, from the pane's menu: the
// brightness slider moved with the mouse goes to the device (`worldDevice` of the simulated world),
// and the dialog opened again reads it back from the device. What went wrong, or empty.
inline QString changeBrightness(MainWindow *window, const QString &worldDevice)
{
    int wanted = -1;
    QString failure = withImageSettings(window, [&](PreviewVideoSetting *dialog) {
        QTabBar *tabs = dialog->tabs()->tabBar();
        QTest::mouseClick(
            tabs, Qt::LeftButton, {},
            tabs->tabRect(dialog->tabs()->indexOf(dialog->imageGroup()->parentWidget())).center());
        if (!dialog->brightnessSlider()->isVisible())
            return QStringLiteral("the image tab did not show");
        QSlider *brightness = dialog->brightnessSlider();
        const int was = brightness->value();
        const int setsBefore = colourSets(worldDevice);
        const bool up = was < (brightness->minimum() + brightness->maximum()) / 2;
        QTest::mouseClick(brightness, Qt::LeftButton, {},
                          QPoint(up ? brightness->width() - 4 : 4, brightness->height() / 2));
        wanted = brightness->value();
        if (wanted == was)
            return QStringLiteral("the brightness slider did not move");
        if (!QTest::qWaitFor([&] { return colourSets(worldDevice) > setsBefore; }, 15000))
            return QStringLiteral("the moved brightness did not reach the device");
        return QString();
    });
    if (!failure.isEmpty())
        return failure;
    int shown = -1;
    failure = withImageSettings(window, [&](PreviewVideoSetting *dialog) {
        shown = dialog->brightnessSlider()->value();
        return QString();
    });
    if (!failure.isEmpty())
        return QStringLiteral("opened again: ") + failure;
    return shown == wanted
               ? QString()
               : QStringLiteral("the device holds the brightness %1, not the %2 set").arg(shown).arg(wanted);
}

// The channel double-clicked in the live page's tree (the closed rows above it opened with a double
// click) until the selected pane shows its picture; whether it did.
inline bool watchInAPane(MainWindow *window, kxChannelData *channel)
{
    KXPreview *live = roadtest::showLivePage(window);
    auto *view = live ? live->findChild<QTreeView *>(QStringLiteral("m_pGroupTree")) : nullptr;
    auto *proxy = view ? qobject_cast<QAbstractProxyModel *>(view->model()) : nullptr;
    kxTreeModel *tree = kxTreeModel::instance();
    if (!proxy || !tree || !channel)
        return false;
    const QModelIndex row = proxy->mapFromSource(tree->indexOf(channel));
    if (!row.isValid())
        return false;
    QList<QModelIndex> above;
    for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
        above.prepend(up);
    for (const QModelIndex &parent : qAsConst(above)) {
        if (!QTest::qWaitFor(
                [&] {
                    if (!view->isExpanded(parent))
                        roadtest::doubleClick(view->viewport(), view->visualRect(parent).center());
                    return view->isExpanded(parent);
                },
                10000))
            return false;
    }
    const auto shown = [&] {
        PreviewVideoFrame *selected = live->grid()->selectedFrame();
        LiveChannel *on = selected ? selected->pane()->channel() : nullptr;
        return on && on->id() == qint64(channel->m_nId) && selected->pane()->isFirstFrameShown();
    };
    // A row still opening takes no clicks: clicked again until the pane shows it.
    return QTest::qWaitFor(
        [&] {
            if (!shown() && view->visualRect(row).isValid())
                roadtest::doubleClick(view->viewport(), view->visualRect(row).center());
            return QTest::qWaitFor(shown, 1000);
        },
        30000);
}

// A user who may watch the channel but holds no device right: the channel watched in the first pane
// from the tree, its image settings opened from the pane's menu (they show the device's values), and
// the brightness slider moved with the mouse is refused with the error notice, the slider shows the
// device's value again, the device (`worldDevice`) is given nothing and nothing stored changes. What
// went wrong, or empty.
inline QString imageChangeRefused(MainWindow *window, const QString &database, kxChannelData *channel,
                                  const QString &worldDevice)
{
    if (!watchInAPane(window, channel))
        return QStringLiteral("the channel he may watch did not play in a pane from the tree");
    // The first pane is the selected one the tree filled.
    KXPreview *live = roadtest::showLivePage(window);
    if (live->grid()->selectedFrame() != live->grid()->frames().at(0))
        return QStringLiteral("the channel did not go to the first pane");
    return withImageSettings(window, [&](PreviewVideoSetting *dialog) -> QString {
        QTabBar *tabs = dialog->tabs()->tabBar();
        QTest::mouseClick(
            tabs, Qt::LeftButton, {},
            tabs->tabRect(dialog->tabs()->indexOf(dialog->imageGroup()->parentWidget())).center());
        QSlider *brightness = dialog->brightnessSlider();
        if (!brightness->isVisible())
            return QStringLiteral("the image tab did not show");
        const int was = brightness->value();
        const int setsBefore = colourSets(worldDevice);
        const QString before = storedState(database);
        clearNotice();
        const bool up = was < (brightness->minimum() + brightness->maximum()) / 2;
        QTest::mouseClick(brightness, Qt::LeftButton, {},
                          QPoint(up ? brightness->width() - 4 : 4, brightness->height() / 2));
        if (brightness->value() == was)
            return QStringLiteral("the brightness slider did not move");
        QString failure;
        if (!QTest::qWaitFor(&refusalShown, 10000))
            failure = QStringLiteral("the moved brightness was not refused with the error notice");
        else if (!QTest::qWaitFor([&] { return brightness->value() == was; }, 15000))
            failure =
                QStringLiteral("the slider shows %1, not the device's %2").arg(brightness->value()).arg(was);
        else if (colourSets(worldDevice) != setsBefore)
            failure = QStringLiteral("the device was given the picture's colours");
        else if (const QString after = storedState(database); after != before)
            failure = QStringLiteral("something stored changed: ") + firstDifference(before, after);
        clearNotice();
        return failure;
    });
}

// The file length of the record plan of that name as stored, or -1, read on a connection of its own.
inline int storedSwitchTime(const QString &database, const QString &plan)
{
    if (DataBaseWrap *worker = DataBaseWrap::instance())
        worker->runBatchNow();
    const QString name = QUuid::createUuid().toString();
    int minutes = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT switchFileTime FROM TLocalRecordStrategy WHERE Name = ?"));
            query.addBindValue(plan);
            if (query.exec() && query.next())
                minutes = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return minutes;
}

// The names of the stored record plans, read on a connection of its own.
inline QStringList storedPlanNames(const QString &database)
{
    if (DataBaseWrap *worker = DataBaseWrap::instance())
        worker->runBatchNow();
    const QString name = QUuid::createUuid().toString();
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT Name FROM TLocalRecordStrategy")))
                while (query.next())
                    names << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return names;
}

// The record plans (with the device right): on the local recording page's strategy tab a plan
// added, its file length typed in and saved; Add made one new plan (the list and the stored plans
// one longer, under a name no plan had), and that plan is stored with the typed length, no refusal
// shown. Adding a plan stores it already: only the typed length shows that Save stored.
inline QString saveARecordPlan(MainWindow *window, const QString &database)
{
    localrecordscheduleWidget *plans = recordPlans(window);
    if (!plans)
        return QStringLiteral("the local recording page's strategies did not open from its tile");
    QListWidget *list = plans->strategyList();
    QStringList listed;
    for (int row = 0; row < list->count(); ++row)
        listed << list->item(row)->text();
    const QStringList storedBefore = storedPlanNames(database);
    clearNotice();
    userstest::click(plans->addButton());
    QListWidgetItem *added = list->currentItem();
    if (!added || refusalShown())
        return QStringLiteral("the record plan was not added");
    const QString plan = added->text();
    if (list->count() != listed.size() + 1 || listed.contains(plan) || storedBefore.contains(plan))
        return QStringLiteral("Add made no new plan: %1 plans listed, %2 before, the current one \"%3\"")
            .arg(list->count())
            .arg(listed.size())
            .arg(plan);
    if (!QTest::qWaitFor([&] { return storedPlanNames(database).size() == storedBefore.size() + 1; }, 10000))
        return QStringLiteral("%1 record plans are stored after Add, %2 before")
            .arg(storedPlanNames(database).size())
            .arg(storedBefore.size());
    if (storedPlanNames(database).count(plan) != 1)
        return QStringLiteral("the added record plan is not stored once under its name");
    QSpinBox *length = plans->switchTime();
    const int typed = length->value() == 37 ? 38 : 37;
    if (storedSwitchTime(database, plan) == typed)
        return QStringLiteral("the added record plan already holds the file length to be typed");
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, QString::number(typed));
    if (length->value() != typed)
        return QStringLiteral("the file length typed reads %1").arg(length->value());
    userstest::click(plans->saveButton());
    QCoreApplication::processEvents();
    if (refusalShown())
        return QStringLiteral("the record plan's Save was refused");
    if (!QTest::qWaitFor([&] { return storedSwitchTime(database, plan) == typed; }, 10000))
        return QStringLiteral("the saved record plan holds the file length %1, not the typed %2")
            .arg(storedSwitchTime(database, plan))
            .arg(typed);
    if (list->currentItem() != added || list->count() != listed.size() + 1 ||
        storedPlanNames(database).size() != storedBefore.size() + 1)
        return QStringLiteral("the Save of the new plan changed which plans there are");
    clearNotice();
    return QString();
}

// The name the AI recorder's library holds for the person (empty when it holds no such person).
inline QString recorderPersonName(qint64 id)
{
    QString held;
    kxsim::WorldControl::instance().withDevice(kWorldFaceRecorder, [&](const kxsim::Device &d) {
        if (const kxsim::FacePerson *person = d.faces.person(id))
            held = person->fields.value(QStringLiteral("Name")).toString();
    });
    return held;
}

// The repeat visitors window (everyone's tile) opened from its home tile, the AI recorder's channels
// ticked, the half hour from two and a half to two hours before now searched (put into the window's
// date fields by the test, not typed: a whole day would be thousands of the recorder's snapshots, a
// filter pass each) and the details of a library person's card opened by its info mark;
// `onDetails` runs on them with the person's library id. That id, or 0 with `failure` said.
inline qint64 repeatVisitorDetails(
    MainWindow *window, const std::function<void(KXRepeatVisitorsDetailInfomation *, qint64)> &onDetails,
    QString *failure)
{
    const auto failed = [failure](const char *why) {
        *failure = QString::fromLatin1(why);
        return qint64(0);
    };
    if (!faceRecorderReady())
        return failed("the AI recorder did not open its face session");
    auto *page = roadtest::openFromHome<KXRepeatVisitors>(window, 17);
    if (!page)
        return failed("the repeat visitors window did not open from its tile");
    DeviceIteminfo *device = roadtest::deviceNamed(kFaceRecorder);
    const QModelIndex row = roadtest::deviceRowIn(page->treeView(), device);
    if (!row.isValid())
        return failed("the repeat visitors window's tree does not list the AI recorder");
    (void)roadtest::tickUntil(page->treeView(), row, [&] { return page->selectedDevice() == device; });
    if (page->selectedDevice() != device)
        return failed("the AI recorder was not chosen in the repeat visitors window");
    // The recorder holds two faces a minute for the day up to its start, two in twenty of them a
    // library person's.
    const QDateTime now = QDateTime::currentDateTime();
    page->startEdit()->setDateTime(now.addSecs(-150 * 60));
    page->endEdit()->setDateTime(now.addSecs(-120 * 60));
    userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch")));
    // Every filter pass is a request and its answer: an event loop, not a polling wait, runs them.
    if (!kxtest::runUntil([&] { return !page->isSearching(); }, 60000))
        return failed("the repeat visitors search did not end");
    int personCard = -1;
    qint64 id = 0;
    for (int i = 0; i < page->grid()->count() && personCard < 0; ++i) {
        const RepeatVisitorRecord *r = page->search()->record(page->cardUuid(i));
        if (r && !r->isStranger()) {
            personCard = i;
            id = r->faceId;
        }
    }
    if (personCard < 0)
        return failed("no person among the repeat visitors");
    bool opened = false;
    userstest::whenModal<KXRepeatVisitorsDetailInfomation>([&](KXRepeatVisitorsDetailInfomation *detail) {
        opened = true;
        onDetails(detail, id);
        detail->closeDialogSlot();
    });
    QListWidget *grid = page->grid();
    const QRect card = grid->visualItemRect(grid->item(personCard));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, card.center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, KXRepeatVisitors::infoMarkRect(card).center());
    if (!QTest::qWaitFor([&] { return opened && !QApplication::activeModalWidget(); }, 30000))
        return failed("the person's details did not open from his card");
    return id;
}

// The person's name changed on the Edit page of his repeat visitor details and saved: what the
// notice said (empty: none) once it came or the wait ended.
inline QString saveRepeatVisitorName(KXRepeatVisitorsDetailInfomation *detail, const QString &name,
                                     bool *refused)
{
    QTest::mouseClick(detail->editTab(), Qt::LeftButton);
    userstest::typeInto(detail->editName(), name);
    clearNotice();
    userstest::click(detail->saveButton());
    *refused = refusalShown();
    if (*refused)
        return textById(Text::YourAccountHasNoRightTo);
    QString said;
    (void)QTest::qWaitFor(
        [&] {
            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            said = popup && popup->isVisible() ? popup->contentText() : QString();
            return !said.isEmpty() && detail->saveButton()->isEnabled();
        },
        30000);
    return said;
}

// A user without the face right: the repeat visitor's Save of a changed name refused with the
// notice, and the recorder holds the name as it was.
inline QString repeatVisitorSaveRefused(MainWindow *window)
{
    QString failure;
    QString before;
    bool refused = false;
    const qint64 id = repeatVisitorDetails(
        window,
        [&](KXRepeatVisitorsDetailInfomation *detail, qint64 person) {
            before = recorderPersonName(person);
            (void)saveRepeatVisitorName(detail, before + QStringLiteral("x"), &refused);
        },
        &failure);
    clearNotice();
    if (!id)
        return failure;
    if (!refused)
        return QStringLiteral("the repeat visitor's Save: no refusal notice shown as an error");
    if (recorderPersonName(id) != before)
        return QStringLiteral("the repeat visitor's Save changed his name on the recorder");
    return QString();
}

// The face right: the repeat visitor's Save of a changed name stored on the recorder.
inline QString repeatVisitorRenamed(MainWindow *window, const QString &name)
{
    QString failure;
    QString said;
    bool refused = false;
    const qint64 id = repeatVisitorDetails(
        window,
        [&](KXRepeatVisitorsDetailInfomation *detail, qint64) {
            said = saveRepeatVisitorName(detail, name, &refused);
        },
        &failure);
    clearNotice();
    if (!id)
        return failure;
    if (said != textById(Text::Saved_1281))
        return QStringLiteral("the repeat visitor's Save said \"%1\"").arg(said);
    const QString held = recorderPersonName(id);
    return held == name ? QString()
                        : QStringLiteral("the recorder holds the repeat visitor's name as ") + held;
}

// The recording control tab of the local recording page (record disks, retention, the recording
// channels, start and stop), opened from its home tile, or null.
inline kxLocalRecManger *recordControl(MainWindow *window)
{
    return localRecordTab(window, 0, &kxLocalRecordSchedule::control);
}

// The user settings as the file holds them, read apart from the client's own settings object.
inline QVariant settingInFile(const QString &key)
{
    QSettings &settings = Model_AppConfig::settings();
    settings.sync();
    return QSettings(settings.fileName(), settings.format()).value(key);
}

// The record disks as the settings file holds them: each entry's folder and status.
inline QList<QPair<QString, int>> recordDisksInFile()
{
    QSettings &own = Model_AppConfig::settings();
    own.sync();
    QSettings file(own.fileName(), own.format());
    QList<QPair<QString, int>> disks;
    const int count = file.beginReadArray(QStringLiteral("LocalRecordSaveMng"));
    for (int i = 0; i < count; ++i) {
        file.setArrayIndex(i);
        disks << qMakePair(file.value(QStringLiteral("Filepath")).toString(),
                           file.value(QStringLiteral("status")).toInt());
    }
    file.endArray();
    return disks;
}

// The retention choice on the recording control tab moved with the arrow keys to `wanted`; whether
// it shows it.
inline bool chooseRetention(KXXPComboBox *combo, int wanted)
{
    combo->setFocus();
    const int at = combo->findData(wanted);
    for (int step = 0; at >= 0 && combo->currentIndex() != at && step < combo->count(); ++step)
        QTest::keyClick(combo, combo->currentIndex() < at ? Qt::Key_Down : Qt::Key_Up);
    return at >= 0 && combo->currentIndex() == at;
}

// Another retention choice than the stored one: never deleting, or overwriting the oldest.
inline int otherRetention()
{
    return settingInFile(QStringLiteral("localRecord/overwriteIndex")).toInt() == 0 ? -1 : 0;
}

// The two record folders of the client's data folder the device right's road takes in turn: the
// first is the current disk of a first start.
inline QStringList dataRecordFolders()
{
    const QString data = QDir::fromNativeSeparators(Model_AppConfig::dataFolder());
    return {data + QStringLiteral("/localRecordFile/"), data + QStringLiteral("/localRecordFileB/")};
}

// The record disk row of the data folder's file system, or -1.
inline int dataFolderDiskRow(QTableView *table)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (dataRecordFolders().contains(table->model()->index(row, 2).data().toString()))
            return row;
    }
    return -1;
}

// The edit button of a record disk row clicked with the mouse, the folder dialog it opens answered
// with `folder`; whether the dialog asked.
inline bool chooseRecordFolder(QTableView *table, int row, const QString &folder)
{
    bool asked = false;
    KXFileDialog::answerHook() = [&asked, folder](QFileDialog *dialog) {
        asked = true;
        // The folder picked in its parent, as a person clicks it in the list.
        const QString picked = QDir::cleanPath(folder);
        dialog->setDirectory(QFileInfo(picked).absolutePath());
        dialog->selectFile(picked);
        static_cast<QDialog *>(dialog)->accept();
        // A dialog that would not take the folder is closed: the road then finds the row unchanged.
        if (dialog->isVisible())
            static_cast<QDialog *>(dialog)->reject();
    };
    table->scrollTo(table->model()->index(row, 3));
    const QRect cell = table->visualRect(table->model()->index(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, kxlocaldiskdelegate::buttonRect(cell).center());
    KXFileDialog::answerHook() = nullptr;
    return asked;
}

// The record disks (with the device right): on the recording control tab another retention chosen
// with the keys, the data folder's disk given the other of two folders of it through its edit
// button and the folder dialog, and Save; the settings file holds both, the saved notice shown.
inline QString saveRecordDisks(MainWindow *window)
{
    kxLocalRecManger *control = recordControl(window);
    if (!control)
        return QStringLiteral("the local recording page's control did not open from its tile");
    QTableView *table = control->diskTable();
    const int row = dataFolderDiskRow(table);
    if (row < 0)
        return QStringLiteral("the record disks do not list the data folder's disk");
    const QStringList folders = dataRecordFolders();
    const QString folder =
        folders.at(table->model()->index(row, 2).data().toString() == folders.at(0) ? 1 : 0);
    if (!QDir().mkpath(folder))
        return QStringLiteral("the record folder could not be made");
    const int retention = otherRetention();
    clearNotice();
    if (!chooseRetention(control->retentionCombo(), retention))
        return QStringLiteral("the retention choice did not move with the keys");
    if (!chooseRecordFolder(table, row, folder))
        return refusalShown() ? QStringLiteral("the record path change was refused")
                              : QStringLiteral("the disk's edit button did not ask for a folder");
    if (table->model()->index(row, 2).data().toString() != folder)
        return QStringLiteral("the disk row shows the folder ") +
               table->model()->index(row, 2).data().toString();
    // The disk stays ticked: the current one.
    if (table->model()->index(row, 0).data(Qt::CheckStateRole).toInt() != Qt::Checked)
        roadtest::clickCheckBox(table, table->model()->index(row, 0));
    userstest::click(control->saveButton());
    QCoreApplication::processEvents();
    if (refusalShown())
        return QStringLiteral("the record disks' Save was refused");
    Widget_Popup *popup = Model_MsgHelper::instance()->popup();
    if (!popup || !popup->isVisible() || popup->contentText() != textById(Text::TheRecordDisksAreSaved))
        return QStringLiteral("the record disks' Save did not say they are saved");
    if (settingInFile(QStringLiteral("localRecord/overwriteIndex")).toInt() != retention)
        return QStringLiteral("the stored retention is %1, not the chosen %2")
            .arg(settingInFile(QStringLiteral("localRecord/overwriteIndex")).toInt())
            .arg(retention);
    if (!recordDisksInFile().contains(qMakePair(folder, 2)))
        return QStringLiteral("the chosen folder is not stored as the current record disk");
    clearNotice();
    return QString();
}

// The record disks of a user without the device right, on the recording control tab opened from
// its tile: another retention chosen and Save, and the data folder's disk's edit button, refused
// with the notice and nothing stored; the folder dialog never asks. What went wrong, each.
inline QStringList recordDisksRefused(MainWindow *window, const QString &database)
{
    kxLocalRecManger *control = recordControl(window);
    if (!control)
        return {QStringLiteral("the local recording page's control did not open from its tile")};
    QStringList failures;
    const auto fail = [&](const QString &failure) {
        if (!failure.isEmpty())
            failures << failure;
    };
    fail(refusedRoad(database, QStringLiteral("the record disks' Save"), [control] {
        chooseRetention(control->retentionCombo(), otherRetention());
        userstest::click(control->saveButton());
    }));
    QTableView *table = control->diskTable();
    const int row = dataFolderDiskRow(table);
    if (row < 0)
        return failures << QStringLiteral("the record disks do not list the data folder's disk");
    const QString shown = table->model()->index(row, 2).data().toString();
    bool asked = false;
    const QString other =
        QDir::fromNativeSeparators(Model_AppConfig::dataFolder()) + QStringLiteral("/refused/");
    // A folder that is there: a dialog that wrongly asks takes it at once.
    QDir().mkpath(other);
    fail(refusedRoad(database, QStringLiteral("the record path change"),
                     [&] { asked = chooseRecordFolder(table, row, other); }));
    if (asked)
        fail(QStringLiteral("the folder dialog asked for the record path"));
    if (table->model()->index(row, 2).data().toString() != shown)
        fail(QStringLiteral("the disk row shows the folder ") +
             table->model()->index(row, 2).data().toString());
    return failures;
}

// The main window's local recording key (start or stop of every channel of the recording table)
// pressed, as the hotkey settings have it.
inline void pressLocalRecordKey(MainWindow *window)
{
    const int index = window->context().config().readIntSetting(AppSetting::HotkeyLocalRecord);
    if (index >= 0 && index < 12)
        QTest::keyClick(window, Qt::Key(Qt::Key_F1 + index));
    else if (index >= 12)
        QTest::keyClick(window, Qt::Key(Qt::Key_A + index - 12), Qt::ControlModifier);
}

// The roads of a user holding the function right `feature` alone: his home tiles; the page of his
// right opened from its tile and one change on it made and stored (`tag` names what he makes, one
// name a run); a change of another function right refused with the notice, nothing stored. Each
// thing that went wrong, named after the user.
inline QStringList functionRightRoads(MainWindow *window, const QString &user, const QString &feature,
                                      const QString &database, kxChannelData *channel, const QString &tag)
{
    QStringList failures;
    const auto fail = [&](const QString &failure) {
        if (!failure.isEmpty())
            failures << user + QStringLiteral(": ") + failure;
    };
    userstest::click(window->titleBar()->tabAt(0));
    const QList<int> tiles = shownTiles(window->homePage());
    if (tiles != tilesFor({feature})) {
        QStringList shown;
        for (int tile : tiles)
            shown << QString::number(tile);
        fail(QStringLiteral("the home page shows the tiles ") + shown.join(QLatin1Char(',')));
    }

    if (feature == QLatin1String("log")) {
        if (!pageFromTile(window, 3, QStringLiteral("Local_Log")))
            fail(QStringLiteral("the log page did not open from its tile"));
        fail(repeatVisitorSaveRefused(window));
    } else if (feature == QLatin1String("face")) {
        fail(changeAFace(window, tag));
        fail(addAndDeleteAFace(window, tag + QStringLiteral("new")));
        fail(backUpAndImport(window, QFileInfo(database).absolutePath(),
                             [&] { return repeatVisitorRenamed(window, tag + QStringLiteral("seen")); }));
    } else if (feature == QLatin1String("alarm")) {
        fail(changeALinkage(window, database, channel));
        fail(copyAlarmSettings(window, database, channel));
        for (const QString &failure : switchAlarmPanel(window))
            fail(failure);
    } else if (feature == QLatin1String("emap")) {
        fail(addAMap(window, database, tag));
    } else if (feature == QLatin1String("device")) {
        fail(addAGroup(window, database, tag));
        fail(openDeviceSettings(window));
        fail(saveARecordPlan(window, database));
        fail(saveRecordDisks(window));
        // The image settings are a playing channel's: he may watch none.
        fail(imageSettingsOutOfReach(window));
    } else if (feature == QLatin1String("vehicle")) {
        if (!pageFromTile(window, 14, QStringLiteral("Car_ID")))
            fail(QStringLiteral("the human and vehicle page did not open from its tile"));
    }

    // The alarm panel's sound and pop-up video switches need the alarm configuration right, a record
    // plan the device right.
    if (feature != QLatin1String("alarm")) {
        Widget_StatusBar *bar = window->statusBar();
        fail(refusedRoad(database, QStringLiteral("the alarm panel's sound switch"),
                         [bar] { userstest::click(bar->soundButton()); }));
        if (!bar->popupButton()->isVisible())
            fail(QStringLiteral("the alarm panel's pop-up video switch is not shown"));
        fail(refusedRoad(database, QStringLiteral("the alarm panel's pop-up video switch"),
                         [bar] { userstest::click(bar->popupButton()); }));
        if (bar->soundButton()->isChecked() != bar->soundOn() ||
            bar->popupButton()->isChecked() != bar->popupOn())
            fail(QStringLiteral("an alarm panel switch shows a state that was not stored"));
    }
    if (feature != QLatin1String("device")) {
        // The devices' settings buttons are on the device management page alone: it is closed at a
        // switch to him and its tile hidden, so no road of his reaches them.
        if (window->findPage(QStringLiteral("Device_Management")))
            fail(QStringLiteral("the device management page, with the devices' settings buttons, is open"));
        // Nor the image settings: he may watch no channel, so his panes stay empty.
        fail(imageSettingsOutOfReach(window));
        localrecordscheduleWidget *plans = recordPlans(window);
        if (!plans)
            fail(QStringLiteral("the local recording page's strategies did not open from its tile"));
        else
            fail(refusedRoad(database, QStringLiteral("a record plan added"),
                             [plans] { userstest::click(plans->addButton()); }));
        for (const QString &failure : recordDisksRefused(window, database))
            fail(failure);
    }
    userstest::click(window->titleBar()->tabAt(0));
    return failures;
}

}  // namespace functionroads
