// The shared face widgets as a person uses them, against a simulated AI recorder with face groups,
// library persons (identifiers beyond a double's exact range) and a day of snapped faces: the face
// group picker, the picture source chooser with local files, the device face picture picker
// (snapped faces and group faces, paging, the picked strip), and the face item editor (a snapshot
// shown, a stranger added to a group, a library face changed with its further pictures).
#include "kx_test.h"
#include "window_pixels.h"

#include "face_page_support.h"
#include "modal_answer.h"
#include "named_widgets.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_face_to_grp_widget.h"
#include "face/widgets/alarm_grp_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_item_info.h"
#include "face/widgets/kx_face_alarm_config_model.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/sel_channel_widget.h"
#include "face/widgets/sel_dev_face_pic_dialog.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/tree_hooks.h"
#include "tree/tree_icons.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QComboBox>
#include <QBuffer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <tuple>

namespace facewidgetstest {

// This is an upper limit and not a delay: qWaitFor and the QTRY macros return as soon as their
// condition holds, so a generous value costs time only in a run that fails.
constexpr int kWaitMs = 30000;
// The id under which the client knows the recorder. Tree nodes are looked up by it, while the
// simulator knows the same device by the name "nvr-ai"; the two meet through the address, port and
// account that initTestCase copies from the JSON world.
constexpr qint64 kDeviceId = 7;
// A face device that is not logged in, and a device without face functions.
constexpr qint64 kStandbyId = 8;
constexpr qint64 kPlainId = 9;
// Library identifiers start past the exact range of a double.
constexpr qint64 kFirstFaceId = 9007199254740993LL;
// Must equal "perDay" in worldJson. At thirty cards to a page it gives 30 + 30 + 1, so there are
// three pages and the last one holds a single card.
constexpr int kSnapsToday = 61;

// The groups are picked for their edge cases: 3 ("Stranger") and 4 are left out by the pickers,
// while 1 and 5 share one name and can be told apart only by id. Forty generated faces make two
// pages of thirty and ten. The first id is written as text, because as a double 9007199254740993
// would round to 9007199254740992. The snapshots are of today since the picker opens on today.
QByteArray worldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-ai", "type": "nvr", "address": "10.9.5.20", "port": 9000, "name": "Front AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}, {"id": 2, "name": "Visitors"},
                          {"id": 3, "name": "Stranger"}, {"id": 4, "name": "Guards"}, {"id": 5, "name": "Staff"}],
               "firstId": "9007199254740993", "generate": {"group": 1, "count": 40},
               "snapshots": {"perDay": 61, "day": "today"}},
     "channels": [{"name": "Door", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}},
                  {"name": "Hall", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

// Puts the test's devices where widgets look for them: the object installs itself as the global
// hooks for as long as it lives. A device exists for the widgets exactly while its slot is filled,
// so a test adds one by assigning the slot and removes it by resetting it.
class WidgetHooks : public TreeHooks {
public:
    WidgetHooks() { TreeHooks::install(this); }
    ~WidgetHooks() override { TreeHooks::install(nullptr); }
    // Searches the filled slots in order and gives null for an id that belongs to none of them,
    // which includes a device whose slot has been reset.
    DeviceIteminfo *findDevice(qint64 id) const override
    {
        for (DeviceIteminfo *d : devices())
            if (d->ID == id)
                return d;
        return nullptr;
    }
    QList<DeviceIteminfo *> devices() const override
    {
        // The list holds borrowed pointers, valid until the slot they came from is reset. The loop
        // walks pointers to the slots because an initializer list copies its elements and a
        // unique_ptr cannot be copied. Empty slots are skipped, so callers get no null entries.
        QList<DeviceIteminfo *> list;
        for (const std::unique_ptr<DeviceIteminfo> *d : {&recorder, &standby, &plain})
            if (*d)
                list << d->get();
        return list;
    }
    // Filled in initTestCase and kept until cleanupTestCase. The two slots below are empty except
    // during the tests that fill them, and those tests reset them through a scope guard.
    std::unique_ptr<DeviceIteminfo> recorder;
    std::unique_ptr<DeviceIteminfo> standby;
    std::unique_ptr<DeviceIteminfo> plain;
};

// Returns a copy of the recorder's face library as it is at the moment of the call. Later changes
// on the device do not show in it, so a test that wants to see the effect of a step calls this
// again after that step.
kxsim::FaceLibrary library()
{
    kxsim::FaceLibrary faces;
    kxsim::WorldControl::instance().withDevice("nvr-ai", [&](const kxsim::Device &d) { faces = d.faces; });
    return faces;
}

// The suffix of the name chooses the image format, as QImage::save does without an explicit one.
// An existing file of the same name is overwritten, and the empty string returned when saving
// fails keeps a caller from going on with a path that was not written.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QColor &colour)
{
    QImage image(80, 100, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Encodes in memory, so a record can carry a picture without a file. The result is base64 text of
// a JPEG, the form in which the face records hold their images.
QString pictureBase64(const QColor &colour)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QString::fromLatin1(jpeg.toBase64());
}

// The next file dialog answers with these files (all in one folder); later ones are cancelled.
void answerFileDialogs(const QStringList &paths)
{
    // The hook outlives this function, so the queue must live on the heap. Sharing it through a
    // pointer also lets the hook empty it, although the lambda itself is not mutable.
    auto queue = std::make_shared<QStringList>(paths);
    KXFileDialog::answerHook() = [queue](QFileDialog *dialog) {
        // An empty queue cancels the dialog instead of leaving it open, because an unanswered
        // modal dialog would block the test. Calling answerFileDialogs with an empty list
        // therefore cancels the very first one.
        if (queue->isEmpty()) {
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        // Only bare file names are selected further down, so the dialog must already stand in
        // their folder. The first path decides it for the whole list.
        dialog->setDirectory(QFileInfo(queue->first()).path());
        QStringList names;
        for (const QString &path : *queue)
            names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
        queue->clear();
        // Several files go to selectFile as quoted names separated by blanks, the way a person
        // types them into the name field. A single name goes without quotes: mid(1, size - 2)
        // takes the 13 characters of a quoted chooser.png back to its 11.
        dialog->selectFile(names.size() == 1 ? names.first().mid(1, names.first().size() - 2)
                                             : names.join(QLatin1Char(' ')));
        // QFileDialog declares accept as protected, while in QDialog it is public. The call
        // through the base class is still virtual and so runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    };
}

using facetest::loadEnglishTexts;

using facetest::saveShot;

// Acts on the top-level window, because the body is only the content and the modal loop belongs to
// the frame around it. A null body, or one whose window is no Dialog_Base, is left alone, so
// callers may pass on whatever whenModal handed them.
void closeFrame(QWidget *body)
{
    if (auto *frame = body ? qobject_cast<Dialog_Base *>(body->window()) : nullptr)
        frame->reject();
}

// The item editor's widgets as a person finds them: by object name, the buttons by accessible name.
struct EditorParts {
    // Must stay the first member: the default initialisers below run in order of declaration and
    // each one searches below this editor.
    const FaceItemInfo *editor;
    QWidget *rightSide = kxtest::named<QWidget>(editor, "m_RightWidget");
    QWidget *leftSide = kxtest::named<QWidget>(editor, "m_LeftWidget");
    QLabel *maskValue = kxtest::named<QLabel>(editor, "m_LabSnapMask");
    QLabel *maskCaption = kxtest::named<QLabel>(editor, "m_LabMask");
    QPushButton *addTo = kxtest::named<QPushButton>(editor, "m_BtnAddTo");
    QLabel *genderValue = kxtest::named<QLabel>(editor, "m_LabSnapGender");
    FacePicView *snapshot = kxtest::named<FacePicView>(editor, "m_LabSnapPic");
    FacePicView *background = kxtest::named<FacePicView>(editor, "m_LabBackPic");
    QLineEdit *name = kxtest::named<QLineEdit>(editor, "m_EdtName");
    FacePicView *matched = kxtest::named<FacePicView>(editor, "m_LabMatchedPic");
    QPushButton *ok = kxtest::named<QPushButton>(editor, "m_BtnOK");
    QLineEdit *age = kxtest::named<QLineEdit>(editor, "m_EdtAge");
    QLabel *similarity = kxtest::named<QLabel>(editor, "m_LabSimilarity");
    QLabel *group = kxtest::named<QLabel>(editor, "m_LabGroup");
    QLabel *alarmPolicy = kxtest::named<QLabel>(editor, "m_LabAlarmPolicy");
    KXXPComboBox *sex = kxtest::named<KXXPComboBox>(editor, "m_ComSex");
    QPushButton *modify = kxtest::named<QPushButton>(editor, "m_BtnModify");
    QPushButton *exitModify = kxtest::named<QPushButton>(editor, "m_BtnExitModify");
    QPushButton *addPicture = kxtest::named<QPushButton>(editor, "m_BtnAddImg");
    FacePickGrid *pictures = kxtest::named<FacePickGrid>(editor, "m_WidgetImage");
    QPushButton *remove = kxtest::named<QPushButton>(editor, "m_BtnRemove");
    QLineEdit *phone = kxtest::named<QLineEdit>(editor, "m_EdtPhoneNum");
};

// Only the editor is given, and the other members fill themselves by lookup. The result holds
// plain pointers into that editor, so the tests ask for it afresh at each use instead of keeping
// it across the editor's life.
EditorParts parts(const FaceItemInfo *editor)
{
    return EditorParts{editor};
}

// The slots run in the order they are written and share one logged-in recorder and one face
// library, so what a test changes on the device is still there for the next. Tests that edit a
// library face therefore take different persons (kFirstFaceId + 1 and + 2), those that add a
// person count relative to the state before, and those that forget the face groups wait until they
// are loaded again.
class TstFaceWidgets : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    WidgetHooks m_hooks;
    // Shared by all pickers through the service locator: registered in initTestCase and taken out
    // in cleanupTestCase, so the locator holds no pointer to it once this object is destroyed.
    kxTreeModel m_treeModel;
    QTemporaryDir m_dir;

    // Borrowed from the hooks' slot. It is null until initTestCase has moved the device in and
    // again after cleanupTestCase has reset it.
    DeviceIteminfo *device() const { return m_hooks.recorder.get(); }

    // Gives the text the pop-up holds, without asking whether it is still on screen. Before a
    // first pop-up exists the result is a null string instead of a crash.
    QString lastNotice() const
    {
        Widget_Popup *popup = m_notices.popup();
        return popup ? popup->contentText() : QString();
    }
    // Polls for up to five seconds, since many notices follow an answer from the device. The
    // comparison is by text, so a notice left from an earlier step would count as well; a test
    // that may meet the same text twice calls clearNotice first.
    bool noticeShown(int id)
    {
        return QTest::qWaitFor([this, id] { return lastNotice() == textById(Text::Id(id)); }, 5000);
    }
    // Replaces the text with an empty one, so that a later match in noticeShown can come only from
    // a new notice.
    void clearNotice() { m_notices.showMessage(QString()); }

    // A snapshot of the live list: a stranger's face on channel 0 at the epoch.
    static QJsonObject strangerRecord()
    {
        // It has no "Id", "GrpId" or "Similarity"; the test of a matched face adds these three to
        // the same record. It has no mask attribute either, which is why the mask row is expected
        // to be hidden. Image2 is the picture that ends up stored with the person when the
        // stranger joins a group. Each call builds a new object, so a test may change its own.
        return QJsonObject{
            {"DeviceName", "Front AI"},
            {"Chn", 0},
            {"StartTime", 0},
            {"EndTime", 3},
            {"Type", 0},
            {"Gender", 2},
            {"fAttrAge", -1},
            {"GlassesType", 0},
            {"Expression", 5},
            {"Image2", QString::fromLatin1(kxsim::FaceLibrary::generatedPicture(41).toBase64())},
            {"Image4", pictureBase64(Qt::gray)},
            {"Feature", "c3RyYW5nZXI="},
            {"FtVersion", 3}};
    }

    // Idle means that no question of the picker is outstanding, not that the cards are already
    // built, so the tests go on polling the card count afterwards. False means the time ran out.
    bool waitIdle(SelDevFacePicDialog *picker)
    {
        return QTest::qWaitFor([picker] { return !picker->isWaiting(); }, kWaitMs);
    }

private slots:
    void initTestCase()
    {
        deviceLoginMode() = 0;
        // Checked before anything else uses it: the language texts are given this directory, and
        // the pictures of the tests below are written into it.
        QVERIFY(m_dir.isValid());
        loadEnglishTexts(m_dir.path());
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(worldJson(), &error), qPrintable(error));
        // The world has to be loaded before this item logs in, because the login needs a simulated
        // recorder that answers at the same address and port with the same account.
        auto item = std::make_unique<DeviceIteminfo>(true);
        item->ID = kDeviceId;
        item->Name = QStringLiteral("Front AI");
        item->Address = QStringLiteral("10.9.5.20");
        item->Port = 9000;
        item->User = QStringLiteral("admin");
        item->Password = QStringLiteral("s3cret-Pw!");
        item->login(true);
        m_hooks.recorder = std::move(item);
        Model_ServiceLocator::registerService(&m_treeModel);
        DeviceIteminfo *d = device();
        // The login finishes in the background, and being logged in is not enough. The group
        // request below also needs to know that the device supports faces and needs an open face
        // parameter session, so all three are awaited together.
        QVERIFY(QTest::qWaitFor([d] { return d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0; },
                                kWaitMs));
        // True says only that the question went out; the answer arrives later and sets
        // faceGroupsLoaded. The device item then holds all five groups, including the two the
        // pickers leave out, so that filtering happens in the pickers.
        QVERIFY(FaceOperateObj::forDevice(d)->requestGroupConfig(d));
        QVERIFY(QTest::qWaitFor([d] { return d->faceGroupsLoaded; }, kWaitMs));
        QCOMPARE(d->faceGroups.size(), 5);
    }

    void cleanupTestCase()
    {
        // The hook is dropped first. The recorder is then logged out before it is deleted, and it
        // may be null here when initTestCase stopped early.
        KXFileDialog::answerHook() = nullptr;
        if (m_hooks.recorder)
            m_hooks.recorder->logout();
        m_hooks.recorder.reset();
        // The type has to be spelled out, because nullptr alone does not tell the template which
        // service is being taken out.
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
    }

    // Runs after every test and every data row, so that file answers prepared for one of them
    // cannot reach a dialog of the next.
    void cleanup() { KXFileDialog::answerHook() = nullptr; }

    // A snapshot's time under its card is measured in the font the skin shows it in: a larger
    // application font no longer cuts it short with an ellipsis.
    void cardTimeShowsWhole()
    {
        // Font and style sheet belong to the whole application, so both are kept here and put back
        // at the end, after the inner block has destroyed the card.
        const QFont appFont = QApplication::font();
        const QString appSheet = qApp->styleSheet();
        QFont large = appFont;
        large.setPixelSize(18);
        QApplication::setFont(large);
        // The sheet sets 12 pixels against the application font's 18. A width measured in the
        // application font would come out about half as large again as what is drawn, and the time
        // would then be cut although it fits.
        qApp->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; }"));
        {
            // The caption is split at the line break: the first line becomes the text of the check
            // box and the second that of the detail label, which must hold the time in full
            // without an ellipsis.
            FacePickCard card(QJsonObject(), QStringLiteral("CH4\n2026-12-15 23:59:59"));
            auto *time = card.findChild<QLabel *>(QStringLiteral("cardDetail"));
            QVERIFY(time);
            QCOMPARE(time->text(), QStringLiteral("2026-12-15 23:59:59"));
            QCOMPARE(card.checkBox()->text(), QStringLiteral("CH4"));
        }
        qApp->setStyleSheet(appSheet);
        QApplication::setFont(appFont);
    }

    // ---- face group picker -------------------------------------------------------------------------

    void groupPickerOffersGroupsInIdOrder()
    {
        AddFaceToGrpWidget picker(device());
        QStringList names;
        QList<qint64> ids;
        for (int i = 0; i < picker.groupBox()->count(); ++i) {
            names << picker.groupBox()->itemText(i);
            // The id travels as the item's data. Rows 0 and 2 have the same text, so the data is
            // the only thing that tells them apart.
            ids << picker.groupBox()->itemData(i).toLongLong();
        }
        // Neither "Stranger" nor group 4; two groups of one name both, by id.
        QCOMPARE(names, QStringList({"Staff", "Visitors", "Staff"}));
        QCOMPARE(ids, QList<qint64>({1, 2, 5}));
        QVERIFY(picker.addButton()->isEnabled());
    }

    void groupPickerHandsTheChosenGroup_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("picked");
        // This value is 2^53 + 3 and odd, and doubles are two apart in that range. Any detour
        // through a double would turn it into 9007199254740996 and the comparison would fail.
        const qint64 big = 9007199254740995LL;
        QTest::newRow("second") << QList<qint64>{1, 2, 5} << 1 << qint64(2);
        QTest::newRow("64-bit id stays exact") << QList<qint64>{1, big} << 1 << big;
        // Row -1 tells the test body to close the frame instead of choosing. The expected result
        // -1 is what pickGroup gives when no group was picked.
        QTest::newRow("only special groups: nothing to pick") << QList<qint64>{4} << -1 << qint64(-1);
    }

    void groupPickerHandsTheChosenGroup()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(int, row);
        QFETCH(qint64, picked);
        // A device that never logs in is enough, because the groups are put straight into its map.
        // Their ids are written with idJson so that the large one also stays exact inside the JSON
        // object.
        DeviceIteminfo fake(true);
        for (qint64 id : groups)
            fake.faceGroups.insert(
                id, QJsonObject{{"Id", FaceOperateObj::idJson(id)}, {"Name", QStringLiteral("G%1").arg(id)}});
        bool buttonEnabled = true;
        // The answer must be prepared before pickGroup is called, since that call blocks in its
        // own modal loop until the body is closed. The flag starts as true, so the false expected
        // without groups can come only from the button itself.
        kxtest::whenModal<AddFaceToGrpWidget>([&](AddFaceToGrpWidget *body) {
            QVERIFY(body);
            buttonEnabled = body->addButton()->isEnabled();
            if (row < 0) {
                // Add does nothing without groups: the person closes the frame.
                QTest::mouseClick(body->addButton(), Qt::LeftButton);
                closeFrame(body);
                return;
            }
            body->groupBox()->setCurrentIndex(row);
            QTest::mouseClick(body->addButton(), Qt::LeftButton);
        });
        QCOMPARE(AddFaceToGrpWidget::pickGroup(&fake), picked);
        QCOMPARE(buttonEnabled, row >= 0);
    }

    void groupPickerWaitsForGroupsNotKnownYet()
    {
        // Undoes what initTestCase loaded, so the picker starts with nothing and has to ask the
        // device itself. Once the answer is in, three rows appear, the five groups less "Stranger"
        // and group 4, and the device item is complete again for the tests that follow.
        device()->faceGroups.clear();
        device()->faceGroupsLoaded = false;
        AddFaceToGrpWidget picker(device());
        QVERIFY(!picker.addButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(picker.groupBox()->count(), 3, kWaitMs);
        QVERIFY(picker.addButton()->isEnabled());
    }

    // ---- picture sources ---------------------------------------------------------------------------

    void localPicturesAreCheckedAndReencoded_data()
    {
        // Loading is all or nothing in these rows: 31 files are refused as a whole instead of
        // being cut to a permitted number, and one broken file also keeps out the good one beside
        // it. A notice of 0 means that the row checks none.
        QTest::addColumn<int>("good");
        QTest::addColumn<bool>("withBroken");
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("notice");
        QTest::newRow("two pictures") << 2 << false << 2 << 0;
        QTest::newRow("none") << 0 << false << 0 << 1024;
        QTest::newRow("31 pictures") << 31 << false << 0 << 1024;
        QTest::newRow("a file that is no picture") << 1 << true << 0 << 1280;
    }

    void localPicturesAreCheckedAndReencoded()
    {
        QFETCH(int, good);
        QFETCH(bool, withBroken);
        QFETCH(int, appended);
        QFETCH(int, notice);
        clearNotice();
        QStringList files;
        for (int i = 0; i < good; ++i)
            files << writePicture(m_dir, QStringLiteral("p%1.png").arg(i), QColor(10 * i, 90, 200));
        if (withBroken) {
            QFile broken(m_dir.filePath("broken.jpg"));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture at all");
            broken.close();
            files << broken.fileName();
        }
        // The list starts with one entry to show that new pictures are added behind what is
        // already there. With two good files the size becomes 3; in the refused rows it stays 1.
        QList<QJsonObject> pictures{QJsonObject{{"Id", -1}, {"Image1", "kept"}}};
        QCOMPARE(facewidgets::loadPictureFiles(files, pictures), appended > 0);
        QCOMPARE(pictures.size(), 1 + appended);
        for (int i = 1; i < pictures.size(); ++i) {
            // New pictures carry the id -1, because the device has not given them one yet.
            QCOMPARE(pictures.at(i).value("Id").toInt(), -1);
            const QByteArray bytes =
                QByteArray::fromBase64(pictures.at(i).value("Image1").toString().toLatin1());
            QVERIFY(bytes.startsWith("\xff\xd8"));  // sent as JPEG whatever the file was
        }
        if (notice)
            QVERIFY(noticeShown(notice));
    }

    void chooserRunsTheChosenSource()
    {
        const QString path = writePicture(m_dir, "chooser.png", Qt::red);
        // Both answers are laid out in advance, because choosePictures runs two modal dialogs one
        // after the other: the chooser, where the local source is clicked, and then the file
        // dialog, which the hook answers with this path.
        answerFileDialogs({path});
        kxtest::whenModal<AddOptionDialog>([](AddOptionDialog *chooser) {
            QVERIFY(chooser);
            QTest::mouseClick(chooser->localButton(), Qt::LeftButton);
        });
        QList<QJsonObject> pictures;
        QVERIFY(facewidgets::choosePictures(nullptr, device(), pictures));
        QCOMPARE(pictures.size(), 1);
        // Closing the chooser picks nothing.
        kxtest::whenModal<AddOptionDialog>([](AddOptionDialog *chooser) { closeFrame(chooser); });
        // The list from the first run is passed in again on purpose: a cancelled choice must
        // return false and also leave the earlier picture in place.
        QVERIFY(!facewidgets::choosePictures(nullptr, device(), pictures));
        QCOMPARE(pictures.size(), 1);
    }

    // ---- channel pop-up ----------------------------------------------------------------------------

    void channelPopupKeepsTheAllBoxInStep()
    {
        SelChannelWidget popup;
        popup.setDevice(device());
        QCOMPARE(popup.list()->count(), 2);
        QList<int> checked;
        popup.checkedChannels(checked);
        QCOMPARE(checked, QList<int>({0, 1}));
        QVERIFY(popup.allBox()->isChecked());
        popup.list()->item(1)->setCheckState(Qt::Unchecked);
        // Emptied before it is filled again, so the comparison shows only the result of the second
        // call and not channels left from the first.
        checked.clear();
        popup.checkedChannels(checked);
        QCOMPARE(checked, QList<int>({0}));
        QVERIFY(!popup.allBox()->isChecked());
        popup.setCheckedChannels({});
        QCOMPARE(popup.list()->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!popup.allBox()->isChecked());
        popup.setCheckedChannels({0, 1});
        QVERIFY(popup.allBox()->isChecked());
        // The checks up to here work on the widget's state alone. The click below is sent to a
        // place on the widget, which needs the laid-out geometry of a shown pop-up.
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // The point lies 8 pixels from the left at half height, on the box itself and not on the
        // empty part of a wide widget. "All" was checked just before, so the click turns it off
        // and must take the channels with it.
        QTest::mouseClick(popup.allBox(), Qt::LeftButton, {}, QPoint(8, popup.allBox()->height() / 2));
        QCOMPARE(popup.list()->item(1)->checkState(), Qt::Unchecked);
    }

    // ---- face group check list ---------------------------------------------------------------------

    void groupCheckListFollowsTheAllRow()
    {
        AlarmGrpWidget list;
        QMap<qint64, QJsonObject> groups;
        groups.insert(2, QJsonObject{{"Name", "Visitors"}});
        groups.insert(3, QJsonObject{{"Name", "Stranger"}});
        groups.insert(4, QJsonObject{{"Name", "Guards"}});
        groups.insert(9007199254740995LL, QJsonObject{{"Name", "Staff"}});
        // The ids come from the map's keys, since the objects carry only a name. The map is
        // ordered by key, which gives the row order: 2, then 9007199254740995, with 3 and 4 left
        // out and the "all" row in front.
        list.fillGroups(groups);
        QStringList rows;
        for (QListWidgetItem *item : list.groupItems())
            rows << item->text();
        QCOMPARE(rows, QStringList({textById(Text::All_230), "Visitors", "Staff"}));
        QVERIFY(list.refreshButton()->isHidden() && !list.hasStatusText());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Starts at -1 so that a signal with an empty list (0) differs from no signal at all. The
        // counts include the "all" row: with both groups checked the signal carries three items.
        int lastEmitted = -1;
        connect(&list, &AlarmGrpWidget::clickedGroup, this,
                [&lastEmitted](const QList<QListWidgetItem *> &checked) { lastEmitted = checked.size(); });
        // Asks the style where the check indicator of this row lies and clicks its centre. The
        // option has to name both the indicator and a text, as the rectangle depends on which
        // parts the row has; a fixed offset would miss the box in another style.
        auto tick = [&list](int row) {
            const QRect r = list.list()->visualItemRect(list.list()->item(row));
            QStyleOptionViewItem option;
            option.initFrom(list.list()->viewport());
            option.rect = r;
            option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            const QRect box = list.list()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                   &option, list.list());
            QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, {}, box.center());
        };
        auto emitted = [&lastEmitted] { return lastEmitted; };
        tick(1);
        tick(2);  // the last group row checks "all"
        QCOMPARE(list.list()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(emitted(), 3);
        // The "all" row is checked as well, but it stands for no group, so three checked rows give
        // two ids.
        QCOMPARE(list.checkedGroupIds(), QList<qint64>({2, 9007199254740995LL}));
        tick(1);  // one group off: "all" off
        QCOMPARE(list.list()->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(emitted(), 1);
        tick(0);  // "all" on checks every row
        QCOMPARE(list.list()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(emitted(), 3);
        tick(0);  // "all" off: nothing checked
        QCOMPARE(emitted(), 0);
        // Filling again replaces the old rows, and only the "all" row remains when there are no
        // groups.
        list.fillGroups({});
        QCOMPARE(list.groupItems().size(), 1);
    }

    // True once the button shows one of the 16-pixel slices of the picture (one per state: a
    // button that cannot be used shows its disabled slice): every opaque pixel of the slice is on
    // the screen at its place.
    static bool showsPicture(QToolButton *button, const QString &picture)
    {
        // A picture file that cannot be read gives a null image of width 0 and fails right below,
        // as does a button that shows text. The conversion gives pixels with plain alpha, which
        // the blending further down relies on.
        const QImage strip = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        if (strip.width() < 16 || button->text().size() > 0)
            return false;
        // The slice laid over the button's ground (what the screen shows at a clear corner).
        const auto showsSlice = [&](const QImage &seen, int slice) {
            // The slice is expected in the middle of the button: for a button 24 pixels wide, left
            // is (24 - 16) / 2 = 4. The ground colour is read at the slice's upper left corner, so
            // the comparison needs pictures that are transparent there.
            const int left = (seen.width() - 16) / 2;
            const int top = (seen.height() - 16) / 2;
            const QColor ground = seen.pixelColor(left, top);
            int drawn = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const QColor want = strip.pixelColor(slice * 16 + x, y);
                    const double a = want.alphaF();
                    // Works out what a partly transparent pixel looks like on the ground: with
                    // alpha 0.5, a channel value of 0 over a ground of 200 becomes 100. Without
                    // this the soft edges of a picture would not match the screen.
                    const auto mix = [a](int over, int under) { return int(over * a + under * (1 - a)); };
                    const QColor got = seen.pixelColor(left + x, top + y);
                    // The differences of the three colour channels are added up and may reach 30
                    // in total, which leaves room for rounding in the painting. Differences of 8,
                    // 5 and 10 make 23 and pass; a wrong colour goes far beyond that.
                    if (qAbs(got.red() - mix(want.red(), ground.red())) +
                            qAbs(got.green() - mix(want.green(), ground.green())) +
                            qAbs(got.blue() - mix(want.blue(), ground.blue())) >
                        30)
                        return false;
                    drawn += want.alpha() > 128 ? 1 : 0;
                }
            }
            // An empty slice would match any plain button, because all its pixels show the ground.
            // At least four mostly opaque pixels must have been compared before a match counts.
            return drawn >= 4;
        };
        // Repeated, since the button may not be painted yet in its final state. Each round takes
        // new pixels from the window and tries every slice of the strip, for example four in a
        // picture 64 pixels wide.
        return QTest::qWaitFor(
            [&] {
                const QImage seen = kxtest::windowPixels(button);
                if (seen.width() < 16 || seen.height() < 16)
                    return false;
                for (int slice = 0; slice < strip.width() / 16; ++slice)
                    if (showsSlice(seen, slice))
                        return true;
                return false;
            },
            5000);
    }

    // ---- device face picture picker ----------------------------------------------------------------

    void pickerPagesTodaysSnappedFaces()
    {
        clearNotice();
        // The picker is created on the heap because the frame takes it over and destroys it
        // together with itself. The pointer is good only as long as the frame exists.
        auto *picker = new SelDevFacePicDialog(device());
        Dialog_Base frame(picker, textById(Text::ChoosePersons));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(waitIdle(picker));
        auto *pageLabel = picker->findChild<QLabel *>("m_pLabPage");
        auto *pageEdit = picker->findChild<QLineEdit *>("m_pEditPage");
        // Opened on the device's snapped faces of today on all channels.
        QCOMPARE(picker->tree()->currentItem(), picker->nodeOf(kDeviceId, SelDevFacePicDialog::SnappedNode));
        QVERIFY(!picker->findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
        // 61 faces at thirty to a page make three pages. The label and the cards are polled
        // separately, because the cards may follow later than the page count.
        QTRY_COMPARE_WITH_TIMEOUT(pageLabel->text(), QStringLiteral("/3"), kWaitMs);
        QCOMPARE(pageEdit->text(), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(picker->resultGrid()->cardCount(), 30, kWaitMs);
        QVERIFY(picker->resultGrid()->card(0)->picture()->hasPicture());
        // The pager and the day buttons show the skin's pictures, not letters.
        const QList<QPair<const char *, const char *>> pictures{
            {"m_pBtnFirst", "faceID/first"},  {"m_pBtnPrev", "faceID/prev"},
            {"m_pBtnNext", "faceID/next"},    {"m_pBtnLast", "faceID/last"},
            {"m_pBtnPrevDay", "faceID/prev"}, {"m_pBtnNextDay", "faceID/next"}};
        for (const auto &named : pictures) {
            auto *button = picker->findChild<QToolButton *>(named.first);
            QVERIFY(button);
            QVERIFY2(showsPicture(button, pngResourcePath(QLatin1String(named.second))), named.first);
        }

        auto click = [picker](const char *name) {
            QTest::mouseClick(picker->findChild<QToolButton *>(name), Qt::LeftButton);
        };
        click("m_pBtnNext");
        QVERIFY(waitIdle(picker));
        QCOMPARE(pageEdit->text(), QStringLiteral("2"));
        click("m_pBtnLast");
        QVERIFY(waitIdle(picker));
        QCOMPARE(pageEdit->text(), QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(picker->resultGrid()->cardCount(), kSnapsToday - 60, kWaitMs);
        click("m_pBtnNext");  // past the last page: nothing
        // currentPage counts from 0 while the edit field counts from 1, so page index 2 belongs to
        // the text "3".
        QCOMPARE(picker->currentPage(), 2);
        // A typed page beyond the last is the last; page 0 is refused.
        click("m_pBtnFirst");
        QVERIFY(waitIdle(picker));
        pageEdit->setText("999");
        // The key goes to the picker itself, so the check does not depend on which field has the
        // focus. 999 is brought down to the last page, index 2.
        QTest::keyClick(picker, Qt::Key_Return);
        QVERIFY(waitIdle(picker));
        QCOMPARE(picker->currentPage(), 2);
        QCOMPARE(pageEdit->text(), QStringLiteral("3"));
        pageEdit->setText("0");
        QTest::keyClick(picker, Qt::Key_Return);
        QVERIFY(noticeShown(195));

        // No channel: a notice, nothing asked.
        clearNotice();
        picker->channelPopup()->setCheckedChannels({});
        // Called directly instead of through the button, so that the missing channel is what stops
        // the search and not the button's state. The picker being idle afterwards shows that no
        // question was sent.
        picker->OnSearchBtnClick();
        QVERIFY(noticeShown(626));
        QVERIFY(!picker->isWaiting());
    }

    // Every face device is listed, each with its state: the logged-in recorder and a face device that
    // is not logged in; a device without face functions is not. The rows go with the picker.
    void pickerListsEveryFaceDeviceWithItsState()
    {
        // Stored devices that are not logged in: one told it has face functions at an earlier login.
        for (auto [id, name, face] : {std::make_tuple(kStandbyId, "Gate AI", true),
                                      std::make_tuple(kPlainId, "Yard camera", false)}) {
            auto stored = std::make_unique<DeviceIteminfo>(true);
            stored->ID = id;
            stored->Name = QString::fromLatin1(name);
            stored->Address = QStringLiteral("10.9.5.%1").arg(id + 20);
            stored->Port = 9000;
            // Set by hand, since these devices never log in and so cannot report it. Both are
            // otherwise built alike, so this flag alone makes the picker list the first and leave
            // out the second.
            stored->SupportFaceOP = face;
            (face ? m_hooks.standby : m_hooks.plain) = std::move(stored);
        }
        // The slots are emptied even when a failed check leaves the test early. The picker lives
        // in the inner block and is gone by then, so no tree still refers to these devices when
        // they are deleted.
        const auto forget = qScopeGuard([this] {
            m_hooks.standby.reset();
            m_hooks.plain.reset();
        });
        // Taken before the picker exists. The shared model must hold more rows while the picker is
        // open and exactly this many once the inner block has destroyed it.
        const int rowsBefore = m_treeModel.rowCount();
        {
            auto *picker = new SelDevFacePicDialog(device());
            Dialog_Base frame(picker, textById(Text::ChoosePersons));
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QVERIFY(waitIdle(picker));
            QTreeWidgetItem *online = picker->nodeOf(kDeviceId, SelDevFacePicDialog::DeviceNode);
            QTreeWidgetItem *offline = picker->nodeOf(kStandbyId, SelDevFacePicDialog::DeviceNode);
            QVERIFY(online);
            QVERIFY(offline);
            QCOMPARE(picker->tree()->topLevelItemCount(), 2);
            QVERIFY(!picker->nodeOf(kPlainId, SelDevFacePicDialog::DeviceNode));
            QCOMPARE(offline->text(0), QStringLiteral("Gate AI"));
            QCOMPARE(offline->toolTip(0), textById(Text::Offline_5201));
            // QIcon has no comparison operator, so the cache keys are compared. This works because
            // treeicons hands out the same icon again for the same state; a freshly built one
            // would have another key even with equal pixels.
            QCOMPARE(offline->icon(0).cacheKey(), treeicons::groupStateIcon(1).cacheKey());
            QCOMPARE(online->toolTip(0), textById(Text::Online));
            QCOMPARE(online->icon(0).cacheKey(), treeicons::groupStateIcon(0).cacheKey());
            QVERIFY(picker->nodeOf(kStandbyId, SelDevFacePicDialog::SnappedNode));
            // The picker still opens on the device it was given.
            QCOMPARE(picker->tree()->currentItem(),
                     picker->nodeOf(kDeviceId, SelDevFacePicDialog::SnappedNode));
            QVERIFY(m_treeModel.rowCount() > rowsBefore);
            // The face rows are the picker's: a page's tree over the same model does not show them.
            kxTreeModelProxy liveTree;
            liveTree.setMode(1);
            liveTree.setSourceModel(&m_treeModel);
            liveTree.refreshFilter();
            // The picker's rows are in the source model at this moment, as the row count above has
            // just shown. A proxy count of 0 therefore proves that they are filtered out and not
            // merely absent.
            QCOMPARE(liveTree.rowCount(), 0);
        }
        QCOMPARE(m_treeModel.rowCount(), rowsBefore);
    }

    void pickerStepsWholeDays()
    {
        auto *picker = new SelDevFacePicDialog(device());
        Dialog_Base frame(picker, textById(Text::ChoosePersons));
        QVERIFY(waitIdle(picker));
        auto *days = picker->findChild<QComboBox *>("m_pComDay");
        QCOMPARE(days->count(), 8);
        // Found by its data and not by its position, so the test does not depend on the order of
        // the entries.
        days->setCurrentIndex(days->findData(7));
        QTest::mouseClick(picker->findChild<QToolButton *>("m_pBtnPrevDay"), Qt::LeftButton);
        // The step back gives seven whole days that end yesterday. If today is the 15th, the range
        // runs from the 8th at 00:00:00 to the 14th at 23:59:59, both days included.
        const QDate today = QDate::currentDate();
        QCOMPARE(picker->findChild<KxDateTimeEdit *>("m_pDateStart")->dateTime(),
                 QDateTime(today.addDays(-7), QTime(0, 0, 0)));
        QCOMPARE(picker->findChild<KxDateTimeEdit *>("m_pDateEnd")->dateTime(),
                 QDateTime(today.addDays(-1), QTime(23, 59, 59)));
        QVERIFY(waitIdle(picker));
        // Nothing was snapped in that week.
        QTRY_COMPARE_WITH_TIMEOUT(picker->findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/0"),
                                  kWaitMs);
        QCOMPARE(picker->resultGrid()->cardCount(), 0);
    }

    void pickerAsksForGroupsNotKnownYet()
    {
        device()->faceGroups.clear();
        device()->faceGroupsLoaded = false;
        auto *picker = new SelDevFacePicDialog(device());
        Dialog_Base frame(picker, textById(Text::ChoosePersons));
        // No event loop has run since the frame was built, so the answer cannot have arrived yet
        // and the group node must still be missing.
        QVERIFY(!picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 1));
        QTRY_VERIFY_WITH_TIMEOUT(picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 2), kWaitMs);
        // Four children: the snapped faces and the groups 1, 2 and 5.
        QCOMPARE(picker->nodeOf(kDeviceId, SelDevFacePicDialog::DeviceNode)->childCount(), 4);
        QVERIFY(waitIdle(picker));
    }

    // A person who clicks another device before the first one's groups came still finds them: the
    // groups join the first device's node when they arrive.
    void pickerKeepsWaitingForGroupsAcrossADeviceSwitch()
    {
        auto standby = std::make_unique<DeviceIteminfo>(true);
        standby->ID = kStandbyId;
        standby->Name = QStringLiteral("Gate AI");
        standby->Address = QStringLiteral("10.9.5.%1").arg(kStandbyId + 20);
        standby->Port = 9000;
        standby->SupportFaceOP = true;
        m_hooks.standby = std::move(standby);
        const auto forget = qScopeGuard([this] { m_hooks.standby.reset(); });
        device()->faceGroups.clear();
        device()->faceGroupsLoaded = false;
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // Holding back the answer fixes the order of events. Without it the groups could arrive
        // before the click on the other device, and the switch while waiting would not be tested.
        wc.holdAnswers(kxsim::Call::FaceParam, 1);
        auto *picker = new SelDevFacePicDialog(device());
        Dialog_Base frame(picker, textById(Text::ChoosePersons));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The click below may come only after the question has reached the device, otherwise there
        // would be no answer on the way to wait for.
        QTRY_COMPARE_WITH_TIMEOUT(wc.heldAnswers(kxsim::Call::FaceParam), 1, kWaitMs);
        QTreeWidgetItem *other = picker->nodeOf(kStandbyId, SelDevFacePicDialog::SnappedNode);
        QVERIFY(other);
        // An item below a collapsed node has no visible rectangle, so the tree is opened before
        // the click position is worked out.
        picker->tree()->expandAll();
        QTest::mouseClick(picker->tree()->viewport(), Qt::LeftButton, {},
                          picker->tree()->visualItemRect(other).center());
        QCOMPARE(picker->tree()->currentItem(), other);
        QVERIFY(!picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 1));
        // The answer is let through only now, with the other device selected. The return value
        // confirms that exactly the one held answer was released.
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 1);
        QTRY_VERIFY_WITH_TIMEOUT(picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 1), kWaitMs);
        QVERIFY(picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 2));
    }

    void pickerGathersCheckedPicturesFromSnapshotsAndGroups()
    {
        auto *picker = new SelDevFacePicDialog(device());
        Dialog_Base frame(picker, textById(Text::ChoosePersons));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(waitIdle(picker));
        QTRY_COMPARE_WITH_TIMEOUT(picker->resultGrid()->cardCount(), 30, kWaitMs);
        FacePickGrid *grid = picker->resultGrid();
        // Checking two cards puts them in the strip; unchecking one takes it out.
        QTest::mouseClick(grid->card(0)->checkBox(), Qt::LeftButton);
        QTest::mouseClick(grid->card(3)->checkBox(), Qt::LeftButton);
        QCOMPARE(picker->strip()->cardCount(), 2);
        QTest::mouseClick(grid->card(0)->checkBox(), Qt::LeftButton);
        QCOMPARE(picker->strip()->cardCount(), 1);
        // Kept as a copy, because the grid builds other cards as soon as the group is clicked,
        // while this record is needed for the comparison at the end.
        const QJsonObject snapped = grid->card(3)->record();

        // A group: its faces by name, thirty to a page.
        QTreeWidgetItem *staff = picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 1);
        QVERIFY(staff);
        QVERIFY(!picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 3));  // "Stranger"
        QVERIFY(!picker->nodeOf(kDeviceId, SelDevFacePicDialog::GroupNode, 4));
        // The click goes to a position in the viewport, so the row has to be scrolled into view
        // first.
        picker->tree()->scrollToItem(staff);
        QTest::mouseClick(picker->tree()->viewport(), Qt::LeftButton, {},
                          picker->tree()->visualItemRect(staff).center());
        QVERIFY(waitIdle(picker));
        QTRY_COMPARE_WITH_TIMEOUT(picker->findChild<QLabel *>("m_pLabPage")->text(), QStringLiteral("/2"),
                                  kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(grid->cardCount(), 30, kWaitMs);
        QVERIFY(picker->findChild<QPushButton *>("m_pBtnSearch")->isEnabled());
        QCOMPARE(picker->findChild<QStackedWidget *>("m_pRightStack")->currentIndex(), 0);
        const QJsonObject first = grid->card(0)->record();
        // The first card is the first generated person. Its odd id beyond 2^53 shows that the
        // number came through the request and the JSON unchanged.
        QCOMPARE(FaceOperateObj::idValue(first.value("Id")), kFirstFaceId);
        QTest::mouseClick(grid->card(0)->checkBox(), Qt::LeftButton);
        // The strip keeps what was picked when the source changes: the card from the snapshots is
        // still there and the one from the group joins it.
        QCOMPARE(picker->strip()->cardCount(), 2);
        // The name filter narrows the cards shown.
        const QString name = first.value("Name").toString();
        // Filtering hides cards without removing them, so the loop counts the visible ones. At
        // least one must remain, because the typed name is that of the first card.
        QTest::keyClicks(picker->findChild<QLineEdit *>("m_pEditName"), name);
        int shown = 0;
        for (int i = 0; i < grid->cardCount(); ++i)
            shown += grid->card(i)->isVisible() ? 1 : 0;
        QVERIFY(shown >= 1 && shown < 30);

        // OK hands over exactly the strip's checked pictures.
        QTest::mouseClick(picker->findChild<QPushButton *>("m_pBtnOK"), Qt::LeftButton);
        QTRY_VERIFY(!frame.isVisible());
        QCOMPARE(frame.result(), 1);
        // Can still be read after the dialog has closed, because the picker lives as long as the
        // frame. The pictures come in the order in which they were ticked, the snapshot before the
        // library face.
        QList<QJsonObject> picked;
        picker->selectedPictures(picked);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked.at(0).value("UUId"), snapped.value("UUId"));
        QVERIFY(!facewidgets::pictureOf(picked.at(0)).isEmpty());
        QCOMPARE(facewidgets::pictureOf(picked.at(1)), first.value("Image1").toString());
    }

    void addFaceDialogTakesACapturedHeadPicture()
    {
        KXApplyToDeviceModel devices;
        KXFaceConfigAddFaceDialog dialog(nullptr, device(), devices);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QString picked;
        // Three modal levels are open at the deepest point. Each handler prepares the next one
        // before the click that opens it, as such a click returns only when the dialog it opened
        // is closed. When the click on the change button returns, the whole choice is finished and
        // the result can be checked at once.
        kxtest::whenModal<AddOptionDialog>([&](AddOptionDialog *chooser) {
            QVERIFY(chooser);
            kxtest::whenModal<SelDevFacePicDialog>([&](SelDevFacePicDialog *picker) {
                QVERIFY(picker);
                QVERIFY(waitIdle(picker));
                QVERIFY(QTest::qWaitFor([picker] { return picker->resultGrid()->cardCount() > 0; }, kWaitMs));
                QTest::mouseClick(picker->resultGrid()->card(2)->checkBox(), Qt::LeftButton);
                picked = facewidgets::pictureOf(picker->resultGrid()->card(2)->record());
                QTest::mouseClick(picker->findChild<QPushButton *>("m_pBtnOK"), Qt::LeftButton);
            });
            QTest::mouseClick(chooser->capturedButton(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.changeHeadButton(), Qt::LeftButton);
        QVERIFY(!picked.isEmpty());
        auto *head = dialog.findChild<QLabel *>("m_PicWidEditPage");
        QVERIFY(!head->pixmap(Qt::ReturnByValue).isNull());

        // Name and Age are marked as required; a save without the age is refused with a warning
        // that stays long enough to be read, and nothing is sent.
        const QList<QLabel *> required = dialog.findChildren<QLabel *>("requiredFieldLabel");
        QCOMPARE(required.size(), 2);
        for (QLabel *label : required)
            QVERIFY(label->text().contains(QStringLiteral(">*</span>")));
        QTest::keyClicks(dialog.findChild<QLineEdit *>("m_pLineNameEditPage"), QStringLiteral("Ann"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->contentText(), textById(Text::TheNameAndTheAgeMust));
        QCOMPARE(popup->noticeKind(), NoticeKind::Warning);
        QVERIFY(!popup->iconIsSuccess());
        QCOMPARE(popup->timer()->interval(), Model_MsgHelper::kProblemNoticeMs);
        // A refused save must leave the dialog open with what was typed. The pop-up is then hidden
        // by hand, since its timer would otherwise let it stand into the next test.
        QVERIFY(dialog.isVisible());
        popup->hide();
    }

    // ---- face alarm settings table and check-box delegates -----------------------------------------

    void faceAlarmSwitchesAreChannelBits_data()
    {
        // A switch is one bit in an array of bytes: byte channel / 8, bit channel % 8. Channel 10
        // is byte 1, bit 2, with the value 4. Channel 17 is byte 2, bit 1, with the value 2, so
        // switching it on in {1} lengthens the array to {1, 0, 2}. "shown" is the state before the
        // write and "after" the array behind it.
        QTest::addColumn<int>("channel");
        QTest::addColumn<QJsonArray>("flags");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("written");
        QTest::addColumn<QJsonArray>("after");
        QTest::newRow("channel 0 on") << 0 << QJsonArray{0, 0} << 0 << 1 << QJsonArray{1, 0};
        QTest::newRow("channel 10 is bit 2 of byte 1")
            << 10 << QJsonArray{255, 4} << 1 << 0 << QJsonArray{255, 0};
        QTest::newRow("other values leave the bit") << 10 << QJsonArray{0, 4} << 1 << 2 << QJsonArray{0, 4};
        QTest::newRow("past the end reads off and grows")
            << 17 << QJsonArray{1} << 0 << 1 << QJsonArray{1, 0, 2};
    }

    void faceAlarmSwitchesAreChannelBits()
    {
        QFETCH(int, channel);
        QFETCH(QJsonArray, flags);
        QFETCH(int, shown);
        QFETCH(int, written);
        QFETCH(QJsonArray, after);
        kxChannelData item;
        item.m_nChNo = channel;
        kxFaceAlarmConfigmodel model;
        // Watches the model through every reset and change below and reports a breach of the item
        // model rules as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setGroups(
            QJsonObject{{"Group", QJsonArray{QJsonObject{{"Name", "Staff"}, {"ChnFlags", flags}, {"Id", 1}},
                                             QJsonObject{{"Name", "Visitors"}, {"ChnFlags", flags}}}}},
            &item);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Staff"));
        QCOMPARE(model.index(0, 1).data(kxFaceAlarmConfigmodel::SwitchRole).toInt(), shown);
        // Succeeds in every row, even where the value 2 leaves the bit as it was. Only another
        // role or an invalid index is turned down, as the checks below show. The second group has
        // the same flags, so a write that reached the wrong row would be noticed.
        QVERIFY(model.setData(model.index(0, 1), written, kxFaceAlarmConfigmodel::SwitchRole));
        const QJsonArray groups = model.groups();
        QCOMPARE(groups.at(0).toObject().value("ChnFlags").toArray(), after);
        QCOMPARE(groups.at(0).toObject().value("Id").toInt(), 1);  // other keys untouched
        QCOMPARE(groups.at(1).toObject().value("ChnFlags").toArray(), flags);
        QVERIFY(!model.setData(model.index(0, 1), 1, Qt::EditRole));
        QVERIFY(!model.setData(QModelIndex(), 1, kxFaceAlarmConfigmodel::SwitchRole));
        // Settings without groups give an empty table.
        model.setGroups(QJsonObject{}, nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    void faceAlarmSwitchFlipsOnAClickOnIt()
    {
        kxChannelData item;
        item.m_nChNo = 2;
        QTableView view;
        kxFaceAlarmConfigmodel model;
        // 5 has the bits 0 and 2 set, so channel 2 starts switched on. The first click on the
        // switch leaves 1, the second brings back 5, and channel 0 keeps its bit throughout.
        model.setGroups(
            QJsonObject{{"Group", QJsonArray{QJsonObject{{"Name", "Staff"}, {"ChnFlags", QJsonArray{5}}}}}},
            &item);
        view.setModel(&model);
        // The view is given as parent because setItemDelegate does not take ownership of the
        // delegate.
        view.setItemDelegate(new kxFaceAlarmDelegate(&view, &view));
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Read only once the view is on screen, when the column widths are final. The same
        // rectangle serves for the miss, 2 pixels from the left edge, and for the hit on the
        // switch.
        const QRect cell = view.visualRect(model.index(0, 1));
        // Beside the switch: nothing; on it: channel 2 off, channel 0 kept.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
        QCOMPARE(model.groups().at(0).toObject().value("ChnFlags").toArray(), QJsonArray{5});
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          kxFaceAlarmDelegate::switchRect(cell).center());
        QCOMPARE(model.groups().at(0).toObject().value("ChnFlags").toArray(), QJsonArray{1});
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          kxFaceAlarmDelegate::switchRect(cell).center());
        QCOMPARE(model.groups().at(0).toObject().value("ChnFlags").toArray(), QJsonArray{5});
    }

    void treeDelegatesKeepTheirOwnChecks()
    {
        QStandardItemModel model;
        auto *partial = new QStandardItem("CH1");
        auto *hidden = new QStandardItem("Hall");
        for (QStandardItem *item : {partial, hidden})
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Each delegate keeps its check state under a role of its own. Here the two roles start
        // with different values, partial (1) and unchecked (0), so a click that wrote to the wrong
        // role would show.
        partial->setData(1, KXFaceIDModelDelege::CheckRole);
        partial->setData(0, KXHVObjectModelDelege::CheckRole);
        // This text in place of a number tells the delegate to draw no check box, although the
        // item's flags allow one.
        hidden->setData("UnShowCheckBox", KXFaceIDModelDelege::CheckRole);
        model.appendRow(partial);
        model.appendRow(hidden);
        QTreeView view;
        view.setModel(&model);
        auto *delegate = new KXFaceIDModelDelege;
        // The parent provides for deletion along with the view, since setItemDelegate does not
        // take ownership.
        delegate->setParent(&view);
        view.setItemDelegate(delegate);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets the delegate fill in the style option as it does when painting, then reports
        // whether a check indicator is wanted and where the style puts it. The test thus clicks
        // the box that is really drawn.
        auto boxOf = [&](const QModelIndex &index, bool *shown) {
            QStyleOptionViewItem option;
            option.initFrom(view.viewport());
            option.rect = view.visualRect(index);
            option.widget = &view;
            QStyleOptionViewItem styled(option);
            delegate->initStyleOption(&styled, index);
            *shown = styled.features & QStyleOptionViewItem::HasCheckIndicator;
            return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &styled, &view);
        };
        bool shown = false;
        const QRect box = boxOf(model.index(0, 0), &shown);
        QVERIFY(shown);
        // A press on the box: partial becomes checked, checked becomes unchecked; the object role stays.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
        // The values are those of Qt::CheckState: 1 is partial, 2 checked and 0 unchecked, so the
        // two clicks lead from 1 to 2 to 0.
        QCOMPARE(model.index(0, 0).data(KXFaceIDModelDelege::CheckRole).toInt(), 2);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(model.index(0, 0).data(KXFaceIDModelDelege::CheckRole).toInt(), 0);
        QCOMPARE(model.index(0, 0).data(KXHVObjectModelDelege::CheckRole).toInt(), 0);
        boxOf(model.index(1, 0), &shown);
        QVERIFY(!shown);
    }

    // ---- face item editor --------------------------------------------------------------------------

    void editorShowsASnapshot_data()
    {
        // "changes" is laid over the stranger's record and "field" is the object name of the label
        // to read. Most rows need no change, because the record already holds the edge values,
        // such as channel 0, time 0 and age -1.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::newRow("channel 0 is CH1") << QJsonObject{} << "m_LabSnapCh"
                                          << "CH1";
        QTest::newRow("epoch in UTC") << QJsonObject{} << "m_LabSnapStartTime"
                                      << "1970-01-01 00:00:00";
        QTest::newRow("gender 2") << QJsonObject{} << "m_LabSnapGender" << textById(Text::Female);
        QTest::newRow("age unknown") << QJsonObject{} << "m_LabSnapAge"
                                     << "Unkown";
        QTest::newRow("expression 5") << QJsonObject{} << "m_LabSnapExpression" << textById(Text::Laugh);
        QTest::newRow("glasses 0") << QJsonObject{} << "m_LabSnapGlasses" << textById(Text::None);
        QTest::newRow("face type") << QJsonObject{} << "m_LabCapType" << textById(Text::Face_1431);
        // Has a second effect in the test body: Add To and the gender value are expected to be
        // visible only for type 0, so this row also covers the case where both are hidden.
        QTest::newRow("type 7 has no text") << QJsonObject{{"Type", 7}} << "m_LabCapType"
                                            << "";
    }

    void editorShowsASnapshot()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QJsonObject record = strangerRecord();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            record.insert(it.key(), it.value());
        FaceItemInfo editor(m_notices, FaceItemInfo::ShowFaceMode, device(), record);
        // False means there is no matched person, so the editor shows only the snapshot's side.
        editor.showSnapshotInfo(false);
        editor.show();
        QCOMPARE(editor.findChild<QLabel *>(field)->text(), shown);
        // A stranger's face: no face panel, Add To offered; a missing attribute hides its row.
        QVERIFY(parts(&editor).rightSide->isHidden());
        QVERIFY(parts(&editor).maskValue->isHidden() && parts(&editor).maskCaption->isHidden());
        QCOMPARE(parts(&editor).addTo->isVisible(), record.value("Type").toInt() == 0);
        QCOMPARE(parts(&editor).genderValue->isVisible(), record.value("Type").toInt() == 0);
        QVERIFY(parts(&editor).snapshot->hasPicture() && parts(&editor).background->hasPicture());
    }

    void strangerJoinsAGroupFromTheShowEditor()
    {
        clearNotice();
        const int before = library().persons.size();
        bool addShownEmpty = false;
        // The answers are nested in the order the dialogs appear: Add To opens the group picker,
        // and the add editor comes after it. The inner handler is registered before the picker's
        // button is clicked, so it is ready when the editor opens.
        kxtest::whenModal<AddFaceToGrpWidget>([&](AddFaceToGrpWidget *picker) {
            QVERIFY(picker);
            picker->groupBox()->setCurrentIndex(1);  // "Visitors"
            kxtest::whenModal<FaceItemInfo>([&](FaceItemInfo *add) {
                QVERIFY(add);
                QCOMPARE(add->mode(), int(FaceItemInfo::AddMode));
                // Doubles as proof that the inner handler ran: it starts as false, and a failed
                // check inside a handler leaves only that handler and not the test.
                addShownEmpty = parts(add).name->text().isEmpty() && parts(add).name->isEnabled() &&
                                parts(add).leftSide->isHidden() && parts(add).matched->hasPicture();
                // Without a name nothing goes out.
                QTest::mouseClick(parts(add).ok, Qt::LeftButton);
                QVERIFY(noticeShown(287));
                // Ages beyond 255 cannot be typed.
                QTest::keyClicks(parts(add).age, "256");
                QCOMPARE(parts(add).age->text(), QStringLiteral("25"));
                QTest::keyClicks(parts(add).name, "Walk In");
                QTest::mouseClick(parts(add).ok, Qt::LeftButton);
            });
            QTest::mouseClick(picker->addButton(), Qt::LeftButton);
        });
        auto *show = new FaceItemInfo(m_notices, FaceItemInfo::ShowFaceMode, device(), strangerRecord());
        show->showSnapshotInfo(false);
        Dialog_Base frame(show, textById(Text::Details));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Returns only when the whole chain of dialogs is closed, so the results can be checked
        // directly afterwards.
        QTest::mouseClick(parts(show).addTo, Qt::LeftButton);
        QVERIFY(addShownEmpty);
        QVERIFY(noticeShown(1014));
        // The show editor stays open.
        QVERIFY(frame.isVisible());
        // Kept in a variable because the reference to the last person points into this copy.
        const kxsim::FaceLibrary faces = library();
        QCOMPARE(faces.persons.size(), before + 1);
        const kxsim::FacePerson &added = faces.persons.last();
        QCOMPARE(added.fields.value("Name").toString(), QStringLiteral("Walk In"));
        QCOMPARE(added.fields.value("Age").toInt(), 25);
        // Row 1 of the picker is "Visitors", whose id is 2. The picture is then compared byte by
        // byte, so it must reach the library without being encoded again.
        QCOMPARE(added.group, qint64(2));
        QCOMPARE(added.picture,
                 QByteArray::fromBase64(strangerRecord().value("Image2").toString().toLatin1()));
    }

    void matchedFaceIsShownAndChangedWithItsPictures()
    {
        // A person of this test's own, since it is renamed and given pictures that stay on the
        // recorder afterwards.
        const qint64 faceId = kFirstFaceId + 1;
        QJsonObject record = strangerRecord();
        // These three keys make the stranger's record a matched one. The name is deliberately not
        // in it, so the text checked below can have come only from the device.
        record.insert("Id", FaceOperateObj::idJson(faceId));
        record.insert("GrpId", 1);
        record.insert("Similarity", 93);
        // The matched face as shown: the person's details and pictures come from the device.
        auto *show = new FaceItemInfo(m_notices, FaceItemInfo::ShowFaceMode, device(), record);
        show->showSnapshotInfo(true);
        Dialog_Base frame(show, textById(Text::Details));
        frame.resize(1100, 640);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QString name = library().person(faceId)->fields.value("Name").toString();
        QTRY_COMPARE_WITH_TIMEOUT(parts(show).name->text(), name, kWaitMs);
        QCOMPARE(parts(show).similarity->text(), QStringLiteral("93.00%"));
        QCOMPARE(parts(show).group->text(), QStringLiteral("Staff"));
        QCOMPARE(parts(show).alarmPolicy->text(), textById(Text::Alarm_1021));
        // Shown in the skin's own text colour, and not to be typed into.
        QVERIFY(parts(show).name->isEnabled() && parts(show).name->isReadOnly());
        QTest::keyClicks(parts(show).name, QStringLiteral("x"));
        QCOMPARE(parts(show).name->text(), name);
        // The sex is not changed here either, and reads in the text colour, not greyed out.
        const QPalette sex = parts(show).sex->palette();
        QVERIFY(!parts(show).sex->isEnabled());
        QCOMPARE(sex.color(QPalette::Disabled, QPalette::ButtonText),
                 sex.color(QPalette::Active, QPalette::ButtonText));
        QVERIFY(parts(show).modify->isVisible() && !parts(show).ok->isVisible() &&
                !parts(show).addTo->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(parts(show).matched->hasPicture(), kWaitMs);

        // Modify: two further pictures from files, one removed again, then the name changed.
        const QString red = writePicture(m_dir, "extra-red.png", Qt::red);
        const QString blue = writePicture(m_dir, "extra-blue.png", Qt::blue);
        // Set in the handler's last statement, so it is true only if every check before it passed.
        bool modifyDone = false;
        kxtest::whenModal<FaceItemInfo>([&](FaceItemInfo *edit) {
            QVERIFY(edit);
            QCOMPARE(edit->mode(), int(FaceItemInfo::ModifyMode));
            QTRY_COMPARE_WITH_TIMEOUT(parts(edit).name->text(), name, kWaitMs);
            QVERIFY(parts(edit).leftSide->isHidden());
            QCOMPARE(parts(edit).exitModify->text(), textById(Text::Cancel_755));
            answerFileDialogs({red, blue});
            kxtest::whenModal<AddOptionDialog>([](AddOptionDialog *chooser) {
                QVERIFY(chooser);
                QTest::mouseClick(chooser->localButton(), Qt::LeftButton);
            });
            QTest::mouseClick(parts(edit).addPicture, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(parts(edit).pictures->cardCount(), 2, kWaitMs);
            // Asked of the device while the editor is still open: pictures are added and removed
            // at once and do not wait for OK, unlike the name and phone number typed below.
            QCOMPARE(library().person(faceId)->extras.size(), 2);
            QVERIFY(parts(edit).remove->isVisible());
            QTest::mouseClick(parts(edit).pictures->card(0)->checkBox(), Qt::LeftButton);
            QTest::mouseClick(parts(edit).remove, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(parts(edit).pictures->cardCount(), 1, kWaitMs);
            QCOMPARE(library().person(faceId)->extras.size(), 1);
            // Unsaved typing survives the picture changes.
            parts(edit).name->clear();
            QTest::keyClicks(parts(edit).name, "Renamed Person");
            parts(edit).phone->clear();
            QTest::keyClicks(parts(edit).phone, "5550100");
            QTest::mouseClick(parts(edit).ok, Qt::LeftButton);
            modifyDone = true;
        });
        // Blocks until the modify editor has closed. The show editor underneath stays open and has
        // to fetch the person again to show the new name.
        QTest::mouseClick(parts(show).modify, Qt::LeftButton);
        QVERIFY(modifyDone);
        QVERIFY(noticeShown(1013));
        const kxsim::FacePerson *changed = library().person(faceId);
        QCOMPARE(changed->fields.value("Name").toString(), QStringLiteral("Renamed Person"));
        QCOMPARE(changed->fields.value("Phone").toString(), QStringLiteral("5550100"));
        QCOMPARE(changed->group, qint64(1));
        // The show editor asked again and shows the change and the remaining picture.
        QTRY_COMPARE_WITH_TIMEOUT(parts(show).name->text(), QStringLiteral("Renamed Person"), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(parts(show).pictures->cardCount(), 1, kWaitMs);
        QVERIFY(frame.isVisible());
        saveShot(&frame, QStringLiteral("face-item-editor.png"));
    }

    void refusedPicturesAndChangesAreReported()
    {
        const qint64 faceId = kFirstFaceId + 2;
        // A group the device does not have: the device refuses the add and the editor stays open.
        FaceItemInfo add(m_notices, FaceItemInfo::AddMode, device(), strangerRecord());
        // The world defines only the groups 1 to 5, so the request is well formed and it is the
        // device that refuses it.
        add.buildAddFaceRequest(77);
        add.show();
        QTest::keyClicks(parts(&add).name, "Nobody");
        clearNotice();
        // Counts the signal for a finished request. Since it is read only after the refusal notice
        // has appeared, a count of 0 means that the refusal was not taken for success.
        QSignalSpy done(&add, &FaceItemInfo::doneRequest);
        QTest::mouseClick(parts(&add).ok, Qt::LeftButton);
        QVERIFY(noticeShown(1019));
        QCOMPARE(done.count(), 0);
        QCOMPARE(parts(&add).name->text(), QStringLiteral("Nobody"));

        FaceItemInfo edit(m_notices, FaceItemInfo::ModifyMode, device(),
                          QJsonObject{{"Id", FaceOperateObj::idJson(faceId)}});
        // The record handed in holds nothing but the id, so everything the editor shows has to be
        // fetched from the device first.
        edit.prepareModify();
        edit.show();
        QTRY_VERIFY_WITH_TIMEOUT(!edit.fetchedFace().isEmpty(), kWaitMs);
        // The editor asked for the face and for its further pictures: both answered, nothing of
        // its own is still on the way when the count is taken below.
        QTRY_COMPARE_WITH_TIMEOUT(FaceOperateObj::forDevice(device())->pendingCount(), 0, kWaitMs);

        // An unreadable picture file never reaches the device.
        QFile broken(m_dir.filePath("broken-extra.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("text");
        broken.close();
        answerFileDialogs({broken.fileName()});
        kxtest::whenModal<AddOptionDialog>(
            [](AddOptionDialog *chooser) { QTest::mouseClick(chooser->localButton(), Qt::LeftButton); });
        // Taken just before the click and compared after the notice. An unchanged number shows
        // that the file was turned down locally, without a question to the device.
        const int pending = FaceOperateObj::forDevice(device())->pendingCount();
        clearNotice();
        QTest::mouseClick(parts(&edit).addPicture, Qt::LeftButton);
        QVERIFY(noticeShown(1280));
        QCOMPARE(FaceOperateObj::forDevice(device())->pendingCount(), pending);
        QCOMPARE(library().person(faceId)->extras.size(), 0);

        // The device holds at most ten further pictures: of two more, one is refused and reported.
        kxsim::WorldControl::instance().modifyDevice("nvr-ai", [&](kxsim::Device &d) {
            for (kxsim::FacePerson &p : d.faces.persons) {
                if (p.id != faceId)
                    continue;
                // Puts nine pictures on the person behind the editor's back, with ids from the
                // device's own counter so that they are unique. Of the two files chosen next, one
                // fills the tenth place and the other is refused.
                for (int i = 0; i < kxsim::FaceLibrary::kMaxExtras - 1; ++i)
                    p.extras << kxsim::FaceExtra{d.faces.nextId++,
                                                 kxsim::FaceLibrary::generatedPicture(500 + i)};
            }
        });
        answerFileDialogs(
            {writePicture(m_dir, "ten.png", Qt::green), writePicture(m_dir, "eleven.png", Qt::yellow)});
        kxtest::whenModal<AddOptionDialog>(
            [](AddOptionDialog *chooser) { QTest::mouseClick(chooser->localButton(), Qt::LeftButton); });
        clearNotice();
        QTest::mouseClick(parts(&edit).addPicture, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lastNotice(), textById(Text::T1PictureSWereRefusedBy).arg(1), kWaitMs);
        // The grid goes from none to ten although the editor sent only two files, so after adding
        // it must show what the device holds and not just its own additions.
        QTRY_COMPARE_WITH_TIMEOUT(parts(&edit).pictures->cardCount(), kxsim::FaceLibrary::kMaxExtras,
                                  kWaitMs);

        // Two pictures ticked for removal, one of them already gone on the device: only the one the
        // device deleted leaves the grid; the other stays, still ticked.
        QTest::mouseClick(parts(&edit).pictures->card(0)->checkBox(), Qt::LeftButton);
        QTest::mouseClick(parts(&edit).pictures->card(1)->checkBox(), Qt::LeftButton);
        // The id of the second ticked card is noted before that picture is deleted directly on the
        // device. The editor does not know of this and will ask for the removal of both.
        const qint64 gone = FaceOperateObj::idValue(parts(&edit).pictures->card(1)->record().value("Id"));
        kxsim::WorldControl::instance().modifyDevice("nvr-ai", [&](kxsim::Device &d) {
            for (kxsim::FacePerson &p : d.faces.persons)
                for (int i = p.extras.size() - 1; i >= 0; --i)
                    if (p.extras.at(i).id == gone)
                        p.extras.remove(i);
        });
        QTest::mouseClick(parts(&edit).remove, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(parts(&edit).pictures->cardCount(), kxsim::FaceLibrary::kMaxExtras - 1,
                                  kWaitMs);
        // Only the first card has left, so the one the device could not delete has moved from
        // place 1 to place 0 and is recognised by its id.
        QCOMPARE(FaceOperateObj::idValue(parts(&edit).pictures->card(0)->record().value("Id")), gone);
        QVERIFY(parts(&edit).pictures->card(0)->isChecked());
        // Ten pictures less one removed by the test and one by the editor leave eight on the
        // device, while the grid still shows nine.
        QCOMPARE(library().person(faceId)->extras.size(), kxsim::FaceLibrary::kMaxExtras - 2);
    }
};

}  // namespace facewidgetstest

using facewidgetstest::TstFaceWidgets;
KX_TEST(TstFaceWidgets)
#include "tst_face_widgets.moc"
