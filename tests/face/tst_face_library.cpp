// The face library as a person uses it, against a simulated world of three AI devices: an AI
// recorder with 100 persons, a second AI recorder that carries the same display name, and an AI
// camera. Pages of faces, adding a person with two pictures to a new group, editing, deleting
// ticked faces across pages, backing up one recorder's face database and importing it into the
// other, exporting pictures without overwriting, and the face request object's own rules.
#include "kx_test.h"

#include "face_page_support.h"
#include "app_context_fixture.h"
#include "modal_answer.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/state_icons.h"
#include "device/device_iteminfo.h"
#include "face/library/face_device_models.h"
#include "face/library/face_pictures.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/library/face_wait.h"
#include "face/library/kx_face_config.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/library/kx_face_config_backup_data_base_dialog.h"
#include "face/library/kx_face_config_device_dialog.h"
#include "face/library/kx_face_config_model.h"
#include "face/library/kx_face_dev_btn.h"
#include "face/library/kx_pic_sel_widget.h"
#include "face/requests/face_operate_obj.h"
#include "face/widgets/add_option_dialog.h"
#include "tree/tree_hooks.h"
#include "widgets/dialog_base.h"
#include "widgets/widget_confirm_box.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "world_control.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QToolButton>
#include <QThread>

#include <memory>

namespace facelibtest {

// Upper bound for one wait. QTest::qWaitFor returns as soon as its condition holds, so a passing
// run does not pay for the generous value; only a condition that stays false costs the full 30
// seconds.
constexpr int kWaitMs = 30000;
// Face identifiers of the recorder start past the exact range of a double.
constexpr qint64 kFirstFaceId = 9007199254740993LL;

// Describes the simulated devices. The tests lean on its numbers: 100 generated persons in group 1
// give five pages of 20, two recorders share one display name so that nothing can be told apart by
// name, and the last recorder has a group but no persons. The names and addresses must agree with
// kDevices, which is what the program logs in with.
QByteArray worldJson()
{
    // The first identifier is written as text, not as a JSON number, so that its last digit does
    // not depend on how the JSON parser stores large numbers.
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-ai", "type": "nvr", "address": "10.9.8.20", "port": 9000, "name": "Reception AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}, {"id": 2, "name": "Visitors"}, {"id": 4, "name": "Stranger"}],
               "firstId": "9007199254740993", "generate": {"group": 1, "count": 100}},
     "channels": [{"name": "Door", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]},
    {"id": "nvr-ai2", "type": "nvr", "address": "10.9.8.21", "port": 9000, "name": "Reception AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}],
               "persons": [{"name": "Other Site", "group": 1, "age": 40}]},
     "channels": [{"name": "Gate", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]},
    {"id": "ipc-ai", "type": "ipc", "address": "10.9.8.22", "port": 9000, "name": "Door AI camera",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}]},
     "channels": [{"name": "Door", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]},
    {"id": "nvr-empty", "type": "nvr", "address": "10.9.8.23", "port": 9000, "name": "Empty AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}]},
     "channels": [{"name": "Hall", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

// Links one device of the world to its identifier in the program. The world identifier is what
// library() takes; the numeric one is what the page's models carry, as in rowOfDevice(7).
struct WorldDevice {
    const char *worldId;
    qint64 id;
    const char *name;
    const char *address;
};
// The order is the login order in initTestCase, and device(i) indexes by it: device(0) is the
// recorder with 100 persons, device(1) the one with the same name. A new entry belongs at the end,
// or those indexes and the rows clicked in the tests shift.
const WorldDevice kDevices[] = {{"nvr-ai", 7, "Reception AI", "10.9.8.20"},
                                {"nvr-ai2", 8, "Reception AI", "10.9.8.21"},
                                {"ipc-ai", 9, "Door AI camera", "10.9.8.22"},
                                {"nvr-empty", 10, "Empty AI", "10.9.8.23"}};

using LibraryHooks = facetest::DeviceListHooks;

// Copies the device's face library out of the world. The result is a snapshot that does not follow
// later changes, so a condition that waits for the device to change has to call this again at each
// poll. If the callback is not run, an empty library comes back.
kxsim::FaceLibrary library(const QString &id)
{
    kxsim::FaceLibrary faces;
    kxsim::WorldControl::instance().withDevice(id, [&](const kxsim::Device &d) { faces = d.faces; });
    return faces;
}

// Writes a picture of one colour and returns its path, or an empty string when saving failed.
// QImage::save picks the format from the suffix of the name. Tests that check the stored size rely
// on the default of 80 x 100.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QColor &colour,
                     const QSize &size = {80, 100})
{
    // A new QImage holds uninitialised pixels, so the fill is what gives the file a defined
    // content.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

using facetest::saveShot;

// The file dialogs of the run answer with these paths, one per dialog, in order.
void answerFileDialogs(const QStringList &paths)
{
    // The hook lives on after this function returns, so the list is held by a shared pointer
    // captured by value. Copies of the closure then take from one and the same list, and each path
    // is handed out once.
    auto queue = std::make_shared<QStringList>(paths);
    // Replaces the hook set before, together with the paths it had left. A test therefore sets its
    // paths shortly before the click that opens the dialog.
    KXFileDialog::answerHook() = [queue](QFileDialog *dialog) {
        // With no path left the dialog is cancelled, so a file dialog the test did not count on
        // closes instead of blocking the run.
        if (queue->isEmpty()) {
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        dialog->selectFile(queue->takeFirst());
        // QFileDialog makes accept() protected while it is public in QDialog; the cast allows the
        // call, and being virtual it still runs QFileDialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    };
}

// A point for ticking a row, in viewport coordinates: a quarter of the way into the first column,
// at half the row's height. A cell starting at x = 0 with a width of 40 gives x = 10.
QPoint checkPoint(QTableView *view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    return QPoint(cell.x() + cell.width() / 4, cell.center().y());
}

// Asks the delegate for the button's rectangle instead of repeating its geometry, so the clicks
// follow a change of layout. In the face table button 0 opens the editing of a person; in the
// database table button 0 is import and button 1 is backup.
QPoint buttonPoint(QTableView *view, int row, int column, int button)
{
    return KXFaceConfigDelegate::buttonRect(view->visualRect(view->model()->index(row, column)), button)
        .center();
}

// The program's English texts, so that the pages read as a person sees them.
using facetest::loadEnglishTexts;

// The next picture source chooser answers "local image".
void chooseLocalSource()
{
    // Has to be called before the click that opens the chooser, because that click does not return
    // while the modal dialog is open. The handler can also be called with null, hence the test
    // inside it.
    kxtest::whenModal<AddOptionDialog>([](AddOptionDialog *chooser) {
        if (chooser)
            QTest::mouseClick(chooser->localButton(), Qt::LeftButton);
    });
}

// The dialog bodies sit inside a Dialog_Base frame, and it is the frame that runs as the modal
// window. Rejecting it ends the modal loop, and with it the click that opened the dialog. A body
// in another kind of window is left alone.
void closeFrame(QWidget *body)
{
    if (auto *frame = qobject_cast<Dialog_Base *>(body->window()))
        frame->reject();
}

}  // namespace facelibtest

using namespace facelibtest;

// Qt Test runs the slots in the order of their declaration, and they share one page and one world,
// so the order matters. The count of 100 is checked before a person is added, the second
// recorder's single person before the import replaces its database, and the test that destroys the
// page stands last. A new test has to fit the state left by those above it and should put back the
// tab and the ticks it changes.
class TstFaceLibrary : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    // Holds the logged-in devices in the order of kDevices. The page keeps pointers to them, so
    // they have to outlive it; being declared earlier, this member is also destroyed after m_page.
    LibraryHooks m_hooks;
    // Shared by the tests for pictures and database files, so file names must differ between
    // tests. The folder goes with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Made in initTestCase once the devices have their sessions, not together with the test
    // object. It is null after the last test, which destroys it on purpose.
    std::unique_ptr<KXFaceConfig> m_page;

    // The index is the position in kDevices, not the device's identifier; at() throws for an index
    // out of range.
    DeviceIteminfo *device(int i) const { return m_hooks.items.at(size_t(i)).get(); }

    // Reads the names through the view's model, so the result covers the page of faces shown now,
    // in row order, not the whole library.
    QStringList shownNames() const
    {
        QStringList names;
        QAbstractItemModel *model = m_page->faceView()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            names << model->index(r, KXFaceConfigModel::NameColumn).data().toString();
        return names;
    }

    // Runs the event loop until the waiting plate is gone, and returns false on a timeout. It
    // returns at once when the page is not waiting, so it says something about a click only
    // because the click has already put the page into waiting by the time it returns.
    bool pageIdle() const
    {
        return QTest::qWaitFor([this] { return !m_page->isWaiting(); }, kWaitMs);
    }

    // Finds a button by its object name at any depth. The type has to match as well: the page
    // turning buttons are QToolButtons, so this one returns null for them and tool() is needed.
    QPushButton *button(const char *name) const
    {
        return m_page->findChild<QPushButton *>(QLatin1String(name));
    }
    QToolButton *tool(const char *name) const
    {
        return m_page->findChild<QToolButton *>(QLatin1String(name));
    }

    // Chooses a device by a real click and waits twice: for the request to end and for rows to be
    // shown. It returns false for a row that does not exist. A device without faces would use up
    // the second wait and also give false, so this suits devices that hold persons.
    bool chooseDevice(int row)
    {
        QListWidget *list = m_page->deviceList();
        if (row >= list->count())
            return false;
        // visualItemRect gives viewport coordinates, and an item view takes its mouse events on
        // the viewport, so the click goes there and not to the list itself.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return pageIdle() &&
               QTest::qWaitFor([this] { return m_page->faceView()->model()->rowCount() > 0; }, kWaitMs);
    }

private slots:
    // The order counts: the texts are loaded before the page is built because the tests compare
    // words, the world exists before the devices log in, and the face sessions are up before the
    // page asks for anything.
    void initTestCase()
    {
        deviceLoginMode() = 0;
        QVERIFY(m_dir.isValid());
        loadEnglishTexts(m_dir.path());
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(worldJson(), &error), qPrintable(error));
        for (const WorldDevice &w : kDevices)
            m_hooks.login(w.id, QString::fromLatin1(w.name), QString::fromLatin1(w.address));
        // Returns the first device that got no session in time, or null when all have one, so a
        // failure can name the device.
        DeviceIteminfo *missing = m_hooks.waitForFaceSessions(kWaitMs);
        QVERIFY2(!missing, qPrintable(missing ? missing->Name : QString()));
        m_page = std::make_unique<KXFaceConfig>(kxtest::appContext());
        m_page->resize(1360, 700);
        m_page->show();
        // The later clicks are aimed at positions taken from the shown layout, so the window has
        // to be on screen before they are computed.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_page->updataDevLogin();
    }

    // The hook is global and would outlast this object, so it is cleared first. The page goes
    // before the devices log out, because it still points to the chosen one; resetting it again
    // after the last test is harmless.
    void cleanupTestCase()
    {
        KXFileDialog::answerHook() = nullptr;
        m_page.reset();
        m_hooks.logoutAll();
    }

    // ---- requests and the world's answers -----------------------------------------------------------

    void requestsAreExact_data()
    {
        // The expected texts are compared byte for byte. That works because QJsonObject keeps its
        // keys sorted, so "data" comes before "msgType" whatever the order in which a request was
        // put together.
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("flags are numbers")
            << QJsonObject{{"msgType", "AI_getAddedFaces"},
                           {"data", QJsonObject{{"MsgId", "ZIV"}, {"SimpleInfo", 1}, {"StartIndex", 0}}}}
            << QByteArray(
                   R"({"data":{"MsgId":"ZIV","SimpleInfo":1,"StartIndex":0},"msgType":"AI_getAddedFaces"})");
        // Both long identifiers are odd and lie beyond 2^53 = 9007199254740992, where a double can
        // hold just the even numbers. Passing through a double would turn ...993 into ...992. The
        // expected text also shows them as bare numbers without quotes, next to a plain 5.
        QTest::newRow("64-bit ids keep every digit")
            << QJsonObject{{"msgType", "AI_getAddedFacesById"},
                           {"data",
                            QJsonObject{
                                {"FacesId", QJsonArray{FaceOperateObj::idJson(kFirstFaceId),
                                                       FaceOperateObj::idJson(-9007199254740995LL), 5}}}}}
            << QByteArray(
                   R"({"data":{"FacesId":[9007199254740993,-9007199254740995,5]},"msgType":"AI_getAddedFacesById"})");
        // A name that a user could type with the control character 0x01 around digits must still
        // go out in quotes, not as a number. The literal is split in two because a hex escape
        // takes as many hex digits as follow it: in one piece, the 1 and 2 would become part of
        // the escape.
        QTest::newRow("a typed marker stays text")
            << QJsonObject{{"msgType", "AI_addFaces"},
                           {"data", QJsonObject{{"Name", QStringLiteral("\x01"
                                                                        "12\x01")}}}}
            << QByteArray(R"({"data":{"Name":"12"},"msgType":"AI_addFaces"})");
    }

    void requestsAreExact()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QByteArray, text);
        QCOMPARE(FaceOperateObj::requestText(request), text);
        // Read back through the same parser the device uses, the ids are still exact.
        const QJsonObject back = QJsonDocument::fromJson(FaceOperateObj::requestText(request)).object();
        // The rows without FacesId give an empty array here, so the loop runs zero times for them
        // and the comparison of the text is their whole check.
        for (const QJsonValue &v : back.value("data").toObject().value("FacesId").toArray())
            QVERIFY(
                QList<qint64>({kFirstFaceId, -9007199254740995LL, 5}).contains(FaceOperateObj::idValue(v)));
    }

    // Each row names a request, one key of the reply's data and the value expected there. Refused
    // chunk reads and refused faces answer with an array holding 1, refused import steps with a
    // plain 1; QJsonValue tells the two apart, so the form is checked too.
    void worldAnswersFaceRequests_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("expected");
        // A real picture for the row with the unknown group, so that the group is what gets the
        // face refused and not the lack of a picture.
        const QString picture = QString::fromLatin1(kxsim::FaceLibrary::generatedPicture(3).toBase64());
        QTest::newRow("faces of the groups")
            << QJsonObject{{"msgType", "AI_getAddedFacesId"},
                           {"data", QJsonObject{{"MsgId", "x_ZIV"}, {"GrpId", QJsonArray{1}}}}}
            << "Count" << QJsonValue(100);
        QTest::newRow("a face without picture is refused")
            << QJsonObject{{"msgType", "AI_addFaces"},
                           {"data", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{
                                                                 {"GrpId", 1}, {"Name", "No Picture"}}}}}}}
            << "Result" << QJsonValue(QJsonArray{1});
        QTest::newRow("a face of an unknown group is refused")
            << QJsonObject{{"msgType", "AI_addFaces"},
                           {"data", QJsonObject{{"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 77},
                                                                                    {"Image1", picture}}}}}}}
            << "Result" << QJsonValue(QJsonArray{1});
        QTest::newRow("a chunk beyond the database is refused")
            << QJsonObject{{"msgType", "AI_maintainDB"},
                           {"data", QJsonObject{{"OpType", 1}, {"Pos", 1 << 30}, {"Size", 10}}}}
            << "Result" << QJsonValue(QJsonArray{1});
        // The position 0 is a valid start, so the refusal has to come from the size.
        QTest::newRow("a chunk larger than allowed is refused")
            << QJsonObject{{"msgType", "AI_maintainDB"},
                           {"data", QJsonObject{{"OpType", 1}, {"Pos", 0}, {"Size", 2048001}}}}
            << "Result" << QJsonValue(QJsonArray{1});
        // Four base64 characters without padding carry three bytes, which agrees with Size. The
        // request is consistent in itself; what it lacks is the start before it.
        QTest::newRow("an import without a start is refused")
            << QJsonObject{{"msgType", "AI_maintainDB"},
                           {"data", QJsonObject{{"OpType", 3}, {"Pos", 0}, {"Size", 3}, {"Data", "YWJj"}}}}
            << "Result" << QJsonValue(1);
        QTest::newRow("a stop without a whole file is refused")
            << QJsonObject{{"msgType", "AI_maintainDB"}, {"data", QJsonObject{{"OpType", 4}}}} << "Result"
            << QJsonValue(1);
    }

    void worldAnswersFaceRequests()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, key);
        QFETCH(QJsonValue, expected);
        // The request is answered by a copy of the library, so neither the world nor the rows that
        // follow see a change.
        kxsim::FaceLibrary faces = library("nvr-ai");
        const int before = faces.persons.size();
        const QJsonObject reply = faces.answer(request);
        QCOMPARE(reply.value("msgType").toString(), request.value("msgType").toString());
        QCOMPARE(reply.value("data").toObject().value(key), expected);
        // The addFaces rows are refusals, and a refusal must not leave a person behind. The result
        // code alone would not show that.
        if (request.value("msgType").toString() == "AI_addFaces")
            QCOMPARE(faces.persons.size(), before);
    }

    void generatedPicturesAreDistinct()
    {
        // The digests go into a set, which drops duplicates: with 100 persons, two equal pictures
        // would leave 99 entries and fail the comparison. Tests that follow a picture to its
        // person can rely on this.
        const kxsim::FaceLibrary faces = library("nvr-ai");
        QSet<QString> digests;
        for (const kxsim::FacePerson &p : faces.persons) {
            QVERIFY(!QImage::fromData(p.picture, "JPG").isNull());
            digests.insert(kxsim::FaceLibrary::md5Text(p.picture));
        }
        QCOMPARE(digests.size(), faces.persons.size());
        // Shows that the identifier given as text in the world arrived with its last digit intact.
        QCOMPARE(faces.persons.first().id, kFirstFaceId);
    }

    // A picture a user adds is read, bounded and sent as JPEG; anything else is refused.
    void picturesAreCheckedAndReencoded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("png") << writePicture(m_dir, "small.png", Qt::red) << true << QSize(80, 100);
        // The longer side is brought down to 1024 and the shape is kept: 2000 x 1000 times 0.512
        // gives 1024 x 512. The small picture above keeps its size, so pictures are not enlarged.
        QTest::newRow("large picture scaled")
            << writePicture(m_dir, "large.png", Qt::blue, {2000, 1000}) << true << QSize(1024, 512);
        // 4100 x 10 is just 41,000 pixels against the 2,000,000 of the accepted picture above, so
        // the refusal cannot rest on the pixel count alone; a long side is enough.
        QTest::newRow("too many pixels")
            << writePicture(m_dir, "huge.png", Qt::green, {4100, 10}) << false << QSize();
        // The suffix promises a JPEG and the content is plain text, so a check that trusted the
        // name would let it through.
        const QString text = m_dir.filePath("notes.jpg");
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("not a picture at all");
        // Closing writes out the buffered bytes; the file has to be complete before the test reads
        // it.
        f.close();
        QTest::newRow("not a picture") << text << false << QSize();
        QTest::newRow("missing") << m_dir.filePath("missing.jpg") << false << QSize();
    }

    void picturesAreCheckedAndReencoded()
    {
        QFETCH(QString, file);
        QFETCH(bool, accepted);
        QFETCH(QSize, sent);
        // An empty result is how readPicture refuses a file, for one that does not exist as well
        // as for one that is no picture.
        const QByteArray jpeg = facelib::readPicture(file);
        QCOMPARE(!jpeg.isEmpty(), accepted);
        if (accepted) {
            // FF D8 are the two bytes a JPEG starts with. The accepted files are PNGs, so this
            // shows that the picture was encoded anew and not passed on as it was.
            QVERIFY(jpeg.startsWith("\xff\xd8"));
            QCOMPARE(QImage::fromData(jpeg).size(), sent);
        }
    }

    // ---- the models ---------------------------------------------------------------------------------

    void faceTicksFollowFaces()
    {
        KXFaceConfigModel model;
        // Watches the model's signals and indexes from here on and fails the test when they
        // contradict each other. It is made before the first setFaceList so that it sees the
        // resets as well.
        QAbstractItemModelTester tester(&model);
        QSignalSpy header(&model, &KXFaceConfigModel::checkStateToHeaderView);
        model.setFaceList({QJsonObject{{"Id", 1}, {"Name", "A"}}, QJsonObject{{"Id", 2}, {"Name", "B"}}});
        // The model has a role of its own for ticks and refuses Qt's general one, so code that
        // ticks a row has to use CheckRole.
        QVERIFY(!model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(0, 0), Qt::Checked, KXFaceConfigModel::CheckRole));
        // The signal carries a Qt::CheckState as a number: 0 unchecked, 1 partially checked, 2
        // checked. One of two rows ticked gives 1, both give 2.
        QCOMPARE(header.last().first().toInt(), 1);
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, KXFaceConfigModel::CheckRole));
        QCOMPARE(header.last().first().toInt(), 2);
        // Another page: its rows are not ticked, the faces ticked before still are.
        model.setFaceList({QJsonObject{{"Id", 3}, {"Name", "C"}}, QJsonObject{{"Id", 4}, {"Name", "D"}}});
        QCOMPARE(model.checkedRows(), QList<int>());
        QCOMPARE(header.last().first().toInt(), 0);
        QVERIFY(model.setData(model.index(1, 0), Qt::Checked, KXFaceConfigModel::CheckRole));
        QStringList names;
        for (const QJsonObject &f : model.checkedFaces())
            names << f.value("Name").toString();
        // Ticks belong to faces and not to rows: A and B are still ticked although their page is
        // gone, and the order is that of the ticking.
        QCOMPARE(names, (QStringList{"A", "B", "D"}));
        // The header box acts on the rows of the page shown. It clears D and leaves A and B, so 2
        // of the 3 ticked faces remain.
        model.headerViewStateToTable(Qt::Unchecked);
        QCOMPARE(model.checkedFaces().size(), 2);
    }

    void tabButtonLooks()
    {
        KXFaceDevBtn button;
        button.show();
        button.setText("Dev1");
        button.updateBtnName(12);
        // The count is appended to the text set before it, in square brackets.
        QCOMPARE(button.labelText(), QString("Dev1[12]"));
        QSignalSpy clicked(&button, &KXFaceDevBtn::btnClicked);
        // A right click must neither count as a click nor leave the button looking pressed.
        QTest::mouseClick(&button, Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(button.property("pressed").toBool(), false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        button.setSelected(true);
        QVERIFY(button.property("selected").toBool());
    }

    // ---- the page ---------------------------------------------------------------------------------------

    void devicesListedByIdentifier()
    {
        // The list is in the order of the identifiers. Two entries read the same, so the
        // identifier stored under Qt::UserRole is the one thing that tells them apart.
        QListWidget *list = m_page->deviceList();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QString("Reception AI"));
        QCOMPARE(list->item(1)->text(), QString("Reception AI"));
        QCOMPARE(list->item(0)->data(Qt::UserRole).toLongLong(), 7);
        // Every device listed is online, and its icon says so.
        QVERIFY(!list->item(0)->icon().isNull());
        // Two QIcon objects have the same cache key when they share their data. The comparison
        // therefore needs groupStateIcon to hand out the same stored icon on each call, not a
        // newly built one.
        QCOMPARE(list->item(0)->icon().cacheKey(), stateicons::groupStateIcon(0).cacheKey());
        QCOMPARE(list->item(1)->data(Qt::UserRole).toLongLong(), 8);
        // The camera offers no face database: the data tab lists the three recorders.
        QCOMPARE(m_page->dataView()->model()->rowCount(), 3);
        // The row buttons' words fit inside them, with a margin.
        const QFontMetrics metrics(m_page->faceView()->font());
        // A cell made by hand, so the check does not hang on the current column width. A word of
        // 40 pixels needs a button of at least 48 here.
        const QRect cell(0, 0, 280, 30);
        for (Text::Id word : {Text::Edit, Text::Delete, Text::Import, Text::Backup_1375})
            QVERIFY2(metrics.horizontalAdvance(textById(word)) + 8 <=
                         KXFaceConfigDelegate::buttonRect(cell, 1).width(),
                     qPrintable(textById(word)));
    }

    void pageThroughHundredPersons()
    {
        // 100 persons at 20 a page make 5 pages, which is the "/5" beside the page number.
        QVERIFY(chooseDevice(0));
        QCOMPARE(m_page->faceDevice(), device(0));
        QCOMPARE(m_page->findChild<QLabel *>("m_pLabPage")->text(), QString("/5"));
        QCOMPARE(shownNames().size(), 20);
        QCOMPARE(shownNames().first(), QString("Anna Berg 1"));
        QStringList seen = shownNames();
        // The previous page of the first asks for nothing.
        const int before = FaceOperateObj::forDevice(device(0))->pendingCount();
        QTest::mouseClick(tool("m_pBtnPrev"), Qt::LeftButton);
        QCOMPARE(FaceOperateObj::forDevice(device(0))->pendingCount(), before);
        QVERIFY(!m_page->isWaiting());
        for (int page = 2; page <= 5; ++page) {
            QTest::mouseClick(tool("m_pBtnNext"), Qt::LeftButton);
            QVERIFY(pageIdle());
            QCOMPARE(m_page->currentPage(), page);
            QCOMPARE(m_page->findChild<QLineEdit *>("m_pLinePage")->text(), QString::number(page));
            seen += shownNames();
        }
        // The total and the number of distinct names are both checked. The names end in a running
        // number and are unique, so a page shown twice or left out would make the set smaller than
        // 100.
        QCOMPARE(seen.size(), 100);
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 100);
        QCOMPARE(seen.last(), QString("Ulf Sand 100"));
        QTest::mouseClick(tool("m_pBtnFirst"), Qt::LeftButton);
        QVERIFY(pageIdle());
        QCOMPARE(shownNames().first(), QString("Anna Berg 1"));
        saveShot(m_page.get(), "face-library.png");
    }

    void addPersonWithTwoPicturesToNewGroup()
    {
        // The handler given to whenModal runs inside the click on the add button further down,
        // which returns once the dialog has closed. What the handler finds out is kept in locals
        // and checked after that, since a failing QVERIFY in a lambda would leave just the lambda.
        QVERIFY(chooseDevice(0));
        const QString head = writePicture(m_dir, "head.png", QColor(200, 120, 90));
        const QString second = writePicture(m_dir, "side.png", QColor(90, 120, 200));
        // The order matters: the first path answers the dialog for the head picture, the second
        // the one for the additional picture.
        answerFileDialogs({head, second});
        QString statusSeen;
        bool waited = false;
        kxtest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
            if (!dialog)
                return;
            // A name that is not in the list yet; saving has to create the group on the device
            // before the person can go into it.
            dialog->groupBox()->setEditText("Night shift");
            QTest::keyClicks(dialog->field("Name"), "Nora Quist");
            QTest::keyClicks(dialog->field("Age"), "290");  // the validator keeps 29
            // The plus sign does not get into the field: the device is expected to hold 46555.
            QTest::keyClicks(dialog->field("Phone"), "+46555");
            // Both pictures come from local files, chosen in the picture source chooser.
            chooseLocalSource();
            QTest::mouseClick(dialog->changeHeadButton(), Qt::LeftButton);
            chooseLocalSource();
            QTest::mouseClick(dialog->pictureStrip()->addCard(), Qt::LeftButton);
            saveShot(dialog->window(), "face-add.png");
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            // The model has a row for each device the change goes to. The row is looked up by
            // identifier, because two devices have the same name.
            KXApplyToDeviceModel *rows = m_page->applyModel();
            waited = QTest::qWaitFor(
                [&] {
                    // Both conditions are needed: the status tells how the adding ended, and
                    // closing the dialog while it still waits would cut off what it has under way.
                    // The status is an English text, which is why initTestCase loads those.
                    return rows->row(rows->rowOfDevice(7)).status == "Adding complete" &&
                           !dialog->isWaiting();
                },
                kWaitMs);
            // Read while the dialog is still open, so that the failure message can show how far
            // the adding got.
            statusSeen = rows->row(rows->rowOfDevice(7)).status;
            closeFrame(dialog);
        });
        QTest::mouseClick(button("m_pBtnAdd"), Qt::LeftButton);
        QVERIFY2(waited, qPrintable(statusSeen));
        QVERIFY(pageIdle());
        const kxsim::FaceLibrary faces = library("nvr-ai");
        const auto group = std::find_if(faces.groups.begin(), faces.groups.end(),
                                        [](const kxsim::FaceGroup &g) { return g.name == "Night shift"; });
        QVERIFY(group != faces.groups.end());
        const auto person = std::find_if(
            faces.persons.begin(), faces.persons.end(),
            [](const kxsim::FacePerson &p) { return p.fields.value("Name").toString() == "Nora Quist"; });
        QVERIFY(person != faces.persons.end());
        // The group's number is given by the device, so it is taken from the new group and not
        // assumed.
        QCOMPARE(person->group, group->id);
        QCOMPARE(person->fields.value("Age").toInt(), 29);
        QCOMPARE(person->fields.value("Phone").toString(), QString("46555"));
        QCOMPARE(QImage::fromData(person->picture).size(), QSize(80, 100));
        // The head picture travels with the person, the second one is stored among the extras and
        // may arrive after the status is already complete, so it is waited for.
        QVERIFY(QTest::qWaitFor(
            [] {
                // A new copy for each poll; the one taken above would not change however long the
                // wait.
                const kxsim::FaceLibrary now = library("nvr-ai");
                return std::any_of(now.persons.begin(), now.persons.end(), [](const kxsim::FacePerson &p) {
                    return p.fields.value("Name").toString() == "Nora Quist" && p.extras.size() == 1;
                });
            },
            kWaitMs));
        // The group went to the chosen device only; the recorder of the same name has none.
        for (const kxsim::FaceGroup &g : library("nvr-ai2").groups)
            QVERIFY(g.name != "Night shift");
        QCOMPARE(library("nvr-ai2").persons.size(), 1);
        // The page shows the new person on the last page.
        QCOMPARE(m_page->faceTotal(), 101);
    }

    void editName()
    {
        QVERIFY(chooseDevice(0));
        QCOMPARE(shownNames().at(2), QString("Clara Berg 3"));
        // Read through idValue, since the identifiers are too large for a double. It is taken
        // before the edit so that the person can be found again under the new name.
        const qint64 id = FaceOperateObj::idValue(m_page->faceModel()->face(2).value("Id"));
        bool saved = false;
        // Stays -1 when the dialog did not open, which keeps that case apart from the expected
        // strip without pictures.
        int pictures = -1;
        kxtest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
            if (!dialog)
                return;
            QCOMPARE(dialog->field("Name")->text(), QString("Clara Berg 3"));
            QCOMPARE(dialog->groupBox()->currentText(), QString("Staff"));
            dialog->field("Name")->clear();
            QTest::keyClicks(dialog->field("Name"), "Clara Lind");
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            KXApplyToDeviceModel *rows = m_page->applyModel();
            // Waiting for the finished status before closing lets the device answer first; the
            // strip's pictures are counted while the dialog still exists.
            saved = QTest::qWaitFor(
                [&] { return rows->row(rows->rowOfDevice(7)).status == "Editing complete"; }, kWaitMs);
            pictures = dialog->pictureStrip()->pictureCount();
            closeFrame(dialog);
        });
        QTest::mouseClick(m_page->faceView()->viewport(), Qt::LeftButton, {},
                          buttonPoint(m_page->faceView(), 2, KXFaceConfigModel::OperationColumn, 0));
        QVERIFY(saved);
        QCOMPARE(pictures, 0);
        QVERIFY(pageIdle());
        const kxsim::FaceLibrary faces = library("nvr-ai");
        // The pointer leads into the local copy, so faces has to stay alive as long as person is
        // used.
        const kxsim::FacePerson *person = faces.person(id);
        QVERIFY(person);
        QCOMPARE(person->fields.value("Name").toString(), QString("Clara Lind"));
        // The code was not touched in the dialog, so it must come back unchanged: an edit must not
        // wipe the fields it leaves alone.
        QCOMPARE(person->fields.value("IdCode").toString(), QString("4100002"));
        // The page loads its faces again after the edit, so the new name may appear a little later
        // than the end of the wait above.
        QVERIFY(QTest::qWaitFor([this] { return shownNames().value(2) == "Clara Lind"; }, kWaitMs));
    }

    // The person picture strip of a stored person: an added picture and a deletion are asked
    // first, go to the device only when agreed, and say how they ended; the arrows follow the
    // pictures, and a view-only strip offers neither add nor delete.
    void personPictureStripAsks()
    {
        QVERIFY(chooseDevice(0));
        const qint64 id = FaceOperateObj::idValue(m_page->faceModel()->face(2).value("Id"));
        const QString extra = writePicture(m_dir, "extra.png", QColor(60, 160, 90));
        auto extras = [id] {
            const kxsim::FacePerson *p = library("nvr-ai").person(id);
            return p ? int(p->extras.size()) : -1;
        };
        // Waits for a visible popup with exactly this text. Comparing the text matters because the
        // same popup object serves for the different notices.
        auto noticeShown = [this](Text::Id text) {
            return QTest::qWaitFor(
                [&] {
                    Widget_Popup *popup = m_notices.popup();
                    return popup && popup->isVisible() && popup->contentText() == textById(text);
                },
                kWaitMs);
        };
        // Failures are collected instead of ending the handler, so the remaining steps still run
        // and the dialog is closed in the end. The list is checked once the click has returned.
        QStringList failures;
        auto check = [&failures](bool ok, const char *what) {
            if (!ok)
                failures << QString::fromLatin1(what);
        };
        kxtest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
            if (!dialog)
                return;
            // Closes the dialog however the handler is left. Without that the click that opened it
            // would not return and the run would hang.
            auto close = qScopeGuard([dialog] { closeFrame(dialog); });
            kxPicSelwidget *strip = dialog->pictureStrip();
            // The strip first asks the device for the person's pictures; the add card is enabled
            // once that is settled, and a click before it would be lost.
            check(QTest::qWaitFor([strip] { return strip->addCard()->isEnabled(); }, kWaitMs), "add card");
            check(!strip->forwardButton()->isEnabled() && !strip->backwardButton()->isEnabled(),
                  "arrows without pictures");
            // Added only once agreed.
            answerFileDialogs({extra});
            chooseLocalSource();
            kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
                if (box)
                    QTest::mouseClick(box->yesButton(), Qt::LeftButton);
            });
            QTest::mouseClick(strip->addCard(), Qt::LeftButton);
            check(noticeShown(Text::ThePicturesWereAdded), "added notice");
            check(QTest::qWaitFor([&] { return strip->pictureCount() == 1 && extras() == 1; }, kWaitMs),
                  "picture added");
            check(strip->forwardButton()->isEnabled() && strip->backwardButton()->isEnabled(),
                  "arrows with pictures");
            saveShot(dialog->window(), "face-person-picture-strip.png");
            // Takes the notice away, so that the visible popup found later belongs to the
            // deletion.
            m_notices.popup()->hide();
            // A deletion refused in the question sends nothing.
            kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
                if (box)
                    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(strip->deleteButton(0), Qt::LeftButton);
            // Checked without a wait: after a refusal there must be no request under way, and both
            // the strip and the device must still hold the picture.
            check(!strip->isWaiting() && strip->pictureCount() == 1 && extras() == 1, "cancelled delete");
            kxtest::whenModal<Widget_ConfirmBox>([](Widget_ConfirmBox *box) {
                if (box)
                    QTest::mouseClick(box->yesButton(), Qt::LeftButton);
            });
            QTest::mouseClick(strip->deleteButton(0), Qt::LeftButton);
            check(noticeShown(Text::ThePictureWasDeleted), "deleted notice");
            // The strip and the device are both asked, because a picture could vanish from the
            // view while the device still keeps it.
            check(QTest::qWaitFor([&] { return strip->pictureCount() == 0 && extras() == 0; }, kWaitMs),
                  "picture deleted");
            check(!strip->isWaiting(), "wait ended");
        });
        QTest::mouseClick(m_page->faceView()->viewport(), Qt::LeftButton, {},
                          buttonPoint(m_page->faceView(), 2, KXFaceConfigModel::OperationColumn, 0));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));

        // View only: pictures without delete buttons and without the add card.
        kxPicSelwidget strip;
        // A strip of its own without a device: it is given the pictures directly, so nothing has
        // to be requested.
        strip.setPersonPics({QJsonObject{{"Id", 5}, {"Image1", "AAAA"}}}, kxPicSelwidget::ViewOnly, nullptr,
                            9);
        strip.show();
        QCOMPARE(strip.pictureCount(), 1);
        QVERIFY(!strip.addCard()->isVisible());
        // In a view-only strip the delete button does not exist at all, so callers of deleteButton
        // have to expect null.
        QVERIFY(!strip.deleteButton(0));
        QVERIFY(strip.forwardButton()->isEnabled());
        // The same strip is switched to editable with an empty list, which shows that the mode and
        // the arrows are set anew with each call and not carried over.
        strip.setPersonPics({}, kxPicSelwidget::Editable, nullptr, 9);
        QVERIFY(strip.addCard()->isVisible());
        QVERIFY(!strip.forwardButton()->isEnabled());
    }

    void deleteThreeAcrossTwoPages()
    {
        QVERIFY(chooseDevice(0));
        QTableView *view = m_page->faceView();
        // Counted now and not taken as 100, because the tests before this one add a person.
        const int before = library("nvr-ai").persons.size();
        QStringList ticked;
        for (int row : {1, 4}) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkPoint(view, row));
            ticked << shownNames().at(row);
        }
        QCOMPARE(m_page->headerBox()->checkState(), Qt::PartiallyChecked);
        // The counterpart: a face of the same page that is not ticked and must still be there
        // after the deletion.
        const QString untickedOnFirst = shownNames().at(0);
        QTest::mouseClick(tool("m_pBtnNext"), Qt::LeftButton);
        QVERIFY(pageIdle());
        // Row 7 is ticked next by position, so the new page's rows must be in place first;
        // otherwise the tick would land on a face of the first page.
        QVERIFY(QTest::qWaitFor([&] { return !shownNames().contains(ticked.first()); }, kWaitMs));
        // The same row positions of the new page are not ticked.
        QCOMPARE(m_page->faceModel()->checkedRows(), QList<int>());
        QCOMPARE(m_page->headerBox()->checkState(), Qt::Unchecked);
        // The third face is ticked on the second page while the other two are out of sight; the
        // deletion has to cover the ticks of both pages.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, checkPoint(view, 7));
        ticked << shownNames().at(7);
        bool done = false;
        kxtest::whenModal<KXFaceConfigDeviceDialog>([&](KXFaceConfigDeviceDialog *dialog) {
            if (!dialog)
                return;
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            KXApplyToDeviceModel *rows = m_page->applyModel();
            done = QTest::qWaitFor(
                [&] { return rows->row(rows->rowOfDevice(7)).status == "Delete complete"; }, kWaitMs);
            saveShot(dialog->window(), "face-delete.png");
            closeFrame(dialog);
        });
        QTest::mouseClick(button("m_pBtnDelete"), Qt::LeftButton);
        QVERIFY(done);
        QVERIFY(pageIdle());
        const kxsim::FaceLibrary faces = library("nvr-ai");
        // Exactly three fewer: the count would show a face too many being deleted, the names below
        // would show the wrong ones.
        QCOMPARE(faces.persons.size(), before - 3);
        QStringList left;
        for (const kxsim::FacePerson &p : faces.persons)
            left << p.fields.value("Name").toString();
        for (const QString &name : ticked)
            QVERIFY2(!left.contains(name), qPrintable(name));
        QVERIFY(left.contains(untickedOnFirst));
        // The recorder of the same name keeps its person.
        QCOMPARE(library("nvr-ai2").persons.size(), 1);
    }

    void backupAndImportMatch()
    {
        const QString file = m_dir.filePath("faces.db");
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnDataPage"), Qt::LeftButton);
        QCOMPARE(m_page->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
        QTableView *data = m_page->dataView();
        bool backedUp = false;
        answerFileDialogs({file});
        kxtest::whenModal<KXFaceConfigBackupDataBaseDialog>([&](KXFaceConfigBackupDataBaseDialog *dialog) {
            if (!dialog)
                return;
            QTest::mouseClick(dialog->selectButton(), Qt::LeftButton);
            // The dialog closes by itself after a complete transfer, so its disappearance is the
            // sign of success. On a timeout it is closed by hand, or the modal loop would go on.
            backedUp = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, kWaitMs);
            if (!backedUp)
                closeFrame(dialog);
        });
        QTest::mouseClick(data->viewport(), Qt::LeftButton, {},
                          buttonPoint(data, 0, KXFaceConfigDateBaseModel::OperationColumn, 1));
        // The dialog opens once the recorder told that it holds faces.
        QVERIFY(QTest::qWaitFor([&] { return backedUp; }, kWaitMs));
        // The size is taken from the library's own database file, so it stays right whatever the
        // earlier tests added or deleted.
        QCOMPARE(QFileInfo(file).size(), library("nvr-ai").databaseFile().size());

        bool imported = false;
        answerFileDialogs({file});
        kxtest::whenModal<KXFaceConfigBackupDataBaseDialog>([&](KXFaceConfigBackupDataBaseDialog *dialog) {
            if (!dialog)
                return;
            QTest::mouseClick(dialog->selectButton(), Qt::LeftButton);
            // Waits for some progress so that the picture shows a bar under way. The result is not
            // checked, because a fast transfer may be over before a value above 0 is seen.
            const bool moving =
                QTest::qWaitFor([dialog] { return dialog->progressBar()->value() > 0; }, kWaitMs);
            Q_UNUSED(moving)
            saveShot(dialog->window(), "face-backup.png");
            imported = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, kWaitMs);
            if (!imported)
                closeFrame(dialog);
        });
        // The second recorder's row: the device with the same name, found by its identifier.
        QCOMPARE(m_page->dataModel()->row(1).deviceId, 8);
        QTest::mouseClick(data->viewport(), Qt::LeftButton, {},
                          buttonPoint(data, 1, KXFaceConfigDateBaseModel::OperationColumn, 0));
        QVERIFY(imported);
        const kxsim::FaceLibrary source = library("nvr-ai");
        const kxsim::FaceLibrary target = library("nvr-ai2");
        // Comparing the bytes covers persons, groups and pictures at once. From here on the second
        // recorder holds the same faces as the first.
        QCOMPARE(target.databaseFile(), source.databaseFile());
        QCOMPARE(target.persons.size(), source.persons.size());
        // Goes back to the face tab, where the tests after this one expect the page to be.
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnFacePage"), Qt::LeftButton);
    }

    // A failure while a backup waits for its answer stops it: a failure that was another request's lets
    // the transfer resume once the answer comes; after the device logs in again the backup goes on
    // after the bytes the file holds and ends with the whole database.
    void backupStoppedAndContinued()
    {
        const QString file = m_dir.filePath("continued.db");
        DeviceIteminfo *recorder = device(0);
        // The dialog is made directly, without page or frame, so the test can send the device's
        // signals at moments of its own choosing.
        KXFaceConfigBackupDataBaseDialog dialog(recorder);
        dialog.setOperateMode(KXFaceConfigBackupDataBaseDialog::BackupMode);
        dialog.show();
        auto noticeOf = [this](int id) {
            return QTest::qWaitFor(
                [&] {
                    Widget_Popup *popup = m_notices.popup();
                    return popup && popup->isVisible() && popup->contentText() == textById(Text::Id(id));
                },
                kWaitMs);
        };
        // The device reports a failure before the dialog's own answer came.
        dialog.startWithFile(file);
        // Emitted right after the start, with no turn of the event loop in between, so the dialog
        // is still waiting for its first answer.
        emit recorder->AttendanceSearchFail(QJsonObject{{"status", "fail"}});
        QVERIFY(noticeOf(1319));
        QVERIFY(!dialog.isRunning());
        // Resuming is barred while the answer is open, since a second request could otherwise run
        // beside the first. The button comes back when the answer arrives.
        QVERIFY(!dialog.pauseButton()->isEnabled());
        // The answer comes: the failure was not the dialog's; resuming goes on.
        QVERIFY(QTest::qWaitFor([&] { return dialog.pauseButton()->isEnabled(); }, kWaitMs));
        m_notices.popup()->hide();
        // Stopped again, then the device logs in again; the answer of the earlier session is not
        // followed.
        QSignalSpy answers(FaceOperateObj::forDevice(recorder), &FaceOperateObj::DBOperatRespondProcess);
        QTest::mouseClick(dialog.pauseButton(), Qt::LeftButton);
        emit recorder->AttendanceSearchFail(QJsonObject{{"status", "fail"}});
        emit recorder->sendConnectStatus(DeviceIteminfo::Success, true, 0);
        QVERIFY(noticeOf(1320));
        QVERIFY(dialog.pauseButton()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return answers.count() > 0; }, kWaitMs));
        // Checked after that late answer has arrived: it must not set the transfer going by
        // itself; it takes the click that follows.
        QVERIFY(!dialog.isRunning());
        QTest::mouseClick(dialog.pauseButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return dialog.progressBar()->value() == 100; }, kWaitMs));
        // The transfer continues at the length of the file, so a chunk written twice or left out
        // would show as a wrong size.
        QCOMPARE(QFileInfo(file).size(), library("nvr-ai").databaseFile().size());
    }

    // A device whose groups hold no face is not backed up: the page says so instead of opening the
    // backup dialog.
    void backupOfDeviceWithoutFaces()
    {
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnDataPage"), Qt::LeftButton);
        QTableView *data = m_page->dataView();
        int row = -1;
        // The row is searched by identifier, because the camera is not in this table: the empty
        // recorder is the fourth device in kDevices but the third row here.
        for (int r = 0; r < data->model()->rowCount(); ++r)
            if (m_page->dataModel()->row(r).deviceId == 10)
                row = r;
        QVERIFY(row >= 0);
        QVERIFY(library("nvr-empty").persons.isEmpty());
        saveShot(m_page.get(), "face-database.png");
        bool dialogShown = false;
        // No dialog is expected here, so the handler gets a shorter limit than kWaitMs. Should one
        // open all the same, it is noted and closed, so that the run goes on to the checks.
        kxtest::whenModal<KXFaceConfigBackupDataBaseDialog>(
            [&](KXFaceConfigBackupDataBaseDialog *dialog) {
                dialogShown = dialog != nullptr;
                if (dialog)
                    closeFrame(dialog);
            },
            3000);
        QTest::mouseClick(data->viewport(), Qt::LeftButton, {},
                          buttonPoint(data, row, KXFaceConfigDateBaseModel::OperationColumn, 1));
        QVERIFY(QTest::qWaitFor(
            [this] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->contentText() == textById(Text::TheDeviceHoldsNoFaceTo);
            },
            kWaitMs));
        // Checked after the notice has come: by then the device has told that it holds no faces
        // and the page has made its choice.
        QVERIFY(!dialogShown);
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnFacePage"), Qt::LeftButton);
    }

    // A backup that fails leaves an earlier file of the chosen name byte for byte as it was, and no
    // temporary file beside it: the device refusing a chunk, or a database whose MD5 does not match.
    void failedBackupKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("deviceError");
        QTest::addColumn<int>("noticeId");
        // The two cases fail at different points, the first while chunks are being fetched, the
        // second when the whole database is compared with its MD5, and each has its own notice.
        QTest::newRow("device error") << true << 9700;
        QTest::newRow("checksum mismatch") << false << 9702;
    }
    void failedBackupKeepsEarlierFile()
    {
        QFETCH(bool, deviceError);
        QFETCH(int, noticeId);
        // A folder for this test alone, so the listing at the end can demand exactly one file.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath("faces.db");
        const QByteArray earlier = "an earlier backup that must survive\n" + QByteArray(5000, '\x7f');
        {
            // The inner scope closes the file and so writes it out before the dialog gets to work
            // with the name.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnDataPage"), Qt::LeftButton);
        QTableView *data = m_page->dataView();
        bool failed = false;
        bool stopped = false;
        // The person chooses the earlier file and confirms that it is to be replaced.
        KXFileDialog::answerHook() = [file](QFileDialog *dialog) {
            // Without this option, accepting an existing file in a save dialog brings up Qt's own
            // question about replacing it, and nobody would answer that.
            dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        };
        kxtest::whenModal<KXFaceConfigBackupDataBaseDialog>([&](KXFaceConfigBackupDataBaseDialog *dialog) {
            if (!dialog)
                return;
            // Started and at once paused: the device's first answer (size and MD5) comes in and the
            // dialog waits for the resume.
            QTest::mouseClick(dialog->selectButton(), Qt::LeftButton);
            QTest::mouseClick(dialog->pauseButton(), Qt::LeftButton);
            // The dialog must have the size and MD5 before the failure is brought about, because
            // the second case relies on the MD5 being that of the unchanged database.
            if (!QTest::qWaitFor([dialog] { return !dialog->awaitingAnswer(); }, kWaitMs)) {
                closeFrame(dialog);
                return;
            }
            if (deviceError) {
                // The device refuses the next chunk.
                emit FaceOperateObj::forDevice(device(0))->DBOperatRespondProcess(
                    QJsonObject{{"MsgId", "DataBase_Backup_ZIV"}, {"Result", QJsonArray{1}}}, dialog);
            } else {
                // The database changes after its MD5 was given: the chunks do not match it.
                kxsim::WorldControl::instance().modifyDevice("nvr-ai", [](kxsim::Device &d) {
                    // Flips a single bit in the middle: the size stays the same and the chunks
                    // arrive normally, so the checksum is what has to notice the difference.
                    char *middle = d.faces.backupFile.data() + d.faces.backupFile.size() / 2;
                    *middle = char(*middle ^ 0x20);
                });
                QTest::mouseClick(dialog->pauseButton(), Qt::LeftButton);
            }
            failed = QTest::qWaitFor(
                [&] {
                    Widget_Popup *popup = m_notices.popup();
                    return popup && popup->contentText() == textById(Text::Id(noticeId));
                },
                kWaitMs);
            // Read before the frame is closed, because closing could itself end the transfer and
            // hide that it had gone on after the failure.
            stopped = !dialog->isRunning();
            closeFrame(dialog);
        });
        QTest::mouseClick(data->viewport(), Qt::LeftButton, {},
                          buttonPoint(data, 0, KXFaceConfigDateBaseModel::OperationColumn, 1));
        // The dialog opens after the device has answered whether it holds faces, so the click may
        // return before the handler has run.
        QVERIFY(QTest::qWaitFor([&] { return failed; }, kWaitMs));
        QVERIFY(stopped);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        // Hidden files are listed too, so a temporary file whose name starts with a dot would also
        // be found.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"faces.db"});
        QTest::mouseClick(m_page->findChild<KXFaceDevBtn *>("m_pBtnFacePage"), Qt::LeftButton);
    }

    void exportAsksForATick()
    {
        QVERIFY(chooseDevice(0));
        // Nothing ticked: the page asks for a tick (not for faces to delete) and opens nothing.
        m_page->faceModel()->headerViewStateToTable(Qt::Unchecked);
        bool opened = false;
        // As no dialog is expected, the handler gets a short limit; one that opens after all is
        // recorded and closed instead of holding up the click.
        kxtest::whenModal<KXExportFacePicDlg>(
            [&](KXExportFacePicDlg *dialog) {
                opened = dialog != nullptr;
                if (dialog)
                    closeFrame(dialog);
            },
            3000);
        QTest::mouseClick(button("m_pBtnExport"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->contentText() == textById(Text::TickAtLeastOneResultFirst);
            },
            kWaitMs));
        QVERIFY(!opened);
    }

    void exportPicturesWithoutOverwriting()
    {
        QVERIFY(chooseDevice(0));
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // Takes the very name that is chosen for the export below, so the first picture has to
        // move on to another one.
        const QString kept = writePicture(out, "faces.jpg", Qt::yellow);
        const QByteArray keptBytes = [&] {
            QFile f(kept);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Every face of the page shown.
        QTest::mouseClick(m_page->headerBox(), Qt::LeftButton);
        // The header box ticks the 20 faces of the page shown, not the whole library, and that is
        // also the number of files expected.
        QCOMPARE(m_page->faceModel()->checkedFaces().size(), 20);
        answerFileDialogs({out.filePath("faces.jpg")});
        // Three outcomes can be told apart in the failure message: -1 when the dialog did not
        // open, -2 when it did not close by itself, otherwise the number of pictures saved.
        int saved = -1;
        kxtest::whenModal<KXExportFacePicDlg>([&](KXExportFacePicDlg *dialog) {
            if (!dialog)
                return;
            QTest::mouseClick(dialog->pathButton(), Qt::LeftButton);
            QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
            const bool closed = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, kWaitMs);
            saved = closed ? dialog->savedCount() : -2;
            if (dialog->isVisible())
                closeFrame(dialog);
        });
        QTest::mouseClick(button("m_pBtnExport"), Qt::LeftButton);
        QCOMPARE(saved, 20);
        // The notice names where the pictures went: the first file written (faces.jpg was taken).
        QVERIFY(QTest::qWaitFor(
            [&] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->isVisible() && popup->contentText() == out.filePath("faces_1.jpg");
            },
            kWaitMs));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), keptBytes);
        QStringList files = QDir(out.path()).entryList(QDir::Files, QDir::Name);
        // The file that was there before plus 20 exported ones. With faces.jpg taken, the
        // numbering runs from faces_1.jpg to faces_20.jpg.
        QCOMPARE(files.size(), 21);
        QVERIFY(files.contains("faces_1.jpg") && files.contains("faces_20.jpg"));
        QVERIFY(!QImage(out.filePath("faces_20.jpg")).isNull());
        // Ticks stay with the faces beyond a page change, so they are cleared here to keep them
        // out of later tests.
        m_page->faceModel()->headerViewStateToTable(Qt::Unchecked);
    }

    // Cancel stops the export before its next picture: the pictures saved so far stay, the dialog
    // closes and says the export was stopped.
    void exportStoppedByCancel()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // A tiny picture keeps the 20000 records small; the length of the export comes from their
        // number.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        const QString picture = QString::fromLatin1(bytes.toBase64());
        // Far more pictures than can be saved between two clicks.
        const int total = 20000;
        QList<QJsonObject> records;
        for (int i = 0; i < total; ++i)
            records << QJsonObject{{"Image1", picture}};
        KXExportFacePicDlg *dialog = new KXExportFacePicDlg(records);
        dialog->setPictureKey("Image1");
        Dialog_Base frame(dialog, textById(Text::ExportPictures));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Start before a file name is chosen asks for one and starts nothing.
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->contentText() == textById(Text::FirstChooseWhereToSaveThe);
            },
            kWaitMs));
        // The refused start must not leave the dialog in its running state, which the cancel
        // button would show.
        QVERIFY(!dialog->cancelButton()->isEnabled());
        dialog->setExportPath(out.filePath("visitors.png"));
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        // Checked straight after the click: the start has to enable the button at once, or the
        // cancel click that follows would have no effect.
        QVERIFY(dialog->cancelButton()->isEnabled());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !frame.isVisible(); }, kWaitMs));
        // The worker was told to stop as well: its thread ends without waiting for the dialog to go.
        QThread *worker = dialog->findChild<QThread *>();
        QVERIFY(worker);
        QVERIFY(QTest::qWaitFor([worker] { return worker->isFinished(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [this] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->contentText() == textById(Text::TheExportWasStopped);
            },
            kWaitMs));
        const int files = QDir(out.path()).entryList(QDir::Files).size();
        // Fewer files than records shows that the export really broke off; the exact number
        // depends on the speed of the machine.
        QVERIFY2(files < total, qPrintable(QString::number(files)));
    }

    // A reply of one device never reaches what was asked of another, even under the same name.
    void repliesStayWithTheirDevice()
    {
        FaceOperateObj *first = FaceOperateObj::forDevice(device(0));
        FaceOperateObj *second = FaceOperateObj::forDevice(device(1));
        QVERIFY(first != second);
        QCOMPARE(first->device(), device(0));
        // A plain object is enough here, since the requester serves just as an identity that the
        // reply hands back.
        QObject asker;
        // Both spies are in place before the request goes out, so a reply on the wrong object
        // would be counted too.
        QSignalSpy firstReplies(first, &FaceOperateObj::faceReply);
        QSignalSpy secondReplies(second, &FaceOperateObj::faceReply);
        QVERIFY(first->requestGroupConfig(device(0), &asker));
        // An object speaks only for its own device.
        QVERIFY(!first->requestGroupConfig(device(1), &asker));
        QVERIFY(QTest::qWaitFor([&] { return firstReplies.count() == 1; }, kWaitMs));
        QCOMPARE(firstReplies.first().at(1).value<QObject *>(), &asker);
        QCOMPARE(secondReplies.count(), 0);
        // A reply handed to the wrong device's object is dropped.
        second->ParseJsonData(firstReplies.first().first().toJsonObject(), device(0));
        QCOMPARE(secondReplies.count(), 0);
        // A reply nobody here asked for carries no requester.
        first->ParseJsonData(firstReplies.first().first().toJsonObject(), device(0));
        // The signal is still sent, but with null, because the earlier reply has already used up
        // the request. Receivers have to compare the requester before they follow a reply.
        QCOMPARE(firstReplies.last().at(1).value<QObject *>(), nullptr);
    }

    // The device logs out while the page waits for a page of its faces: nothing will answer, so the
    // waiting plate goes at once rather than at its minute's end, and the page is usable again. The
    // device comes back for the next page turn, which is answered.
    void aLogoutEndsTheWaitingPlate()
    {
        QVERIFY(chooseDevice(0));
        kxsim::WorldControl &world = kxsim::WorldControl::instance();
        // Holds back one answer, so the page stays in its waiting state for as long as the test
        // needs.
        world.holdAnswers(kxsim::Call::FaceParam, 1);
        QTest::mouseClick(tool("m_pBtnNext"), Qt::LeftButton);
        QVERIFY(m_page->isWaiting());
        // The request must have reached the device before the logout; otherwise the test would
        // cover a request that was not sent yet.
        QVERIFY(QTest::qWaitFor([&] { return world.heldAnswers(kxsim::Call::FaceParam) == 1; }, kWaitMs));
        QElapsedTimer waited;
        waited.start();
        device(0)->logout();
        const bool ended = QTest::qWaitFor([this] { return !m_page->isWaiting(); }, kWaitMs);
        const qint64 endedAfter = waited.elapsed();
        // Comes before the checks, because a failing QVERIFY leaves the function and the hold
        // would then stay in force for the tests that follow.
        world.clearFailures();
        QVERIFY(ended);
        // A quarter of the timeout leaves room for a slow machine and still shows that the plate
        // was ended by the logout and not by its own timer.
        QVERIFY2(endedAfter < FaceWait::kTimeoutMs / 4, qPrintable(QString::number(endedAfter)));
        QVERIFY(!QApplication::activeModalWidget());
        device(0)->login(true);
        // Null means that the sessions are all up again; without that the next request would find
        // the device still logged out.
        QVERIFY(!m_hooks.waitForFaceSessions(kWaitMs));
        QVERIFY(chooseDevice(0));
        QTest::mouseClick(tool("m_pBtnNext"), Qt::LeftButton);
        QVERIFY(pageIdle());
        QCOMPARE(m_page->currentPage(), 2);
    }

    void closingThePageLetsItsSearchesGo()
    {
        // The chosen device is told, when the page goes, to drop the snapshot searches of both
        // engines that the picture pickers of the page's dialogs may have left there.
        QVERIFY(chooseDevice(0));
        // Fetched before the page goes. The object belongs to the device and not to the page, so
        // it can still report replies afterwards.
        FaceOperateObj *faces = FaceOperateObj::forDevice(device(0));
        QStringList stopped;
        connect(faces, &FaceOperateObj::faceReply, this, [&stopped](const QJsonObject &reply, QObject *) {
            if (reply.value("msgType").toString() == "AI_stopSearchSnapedFaces")
                stopped << reply.value("data").toObject().value("MsgId").toString();
        });
        // The page is destroyed here for good, so a test that uses m_page has to stand above this
        // one.
        m_page.reset();
        QVERIFY(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWaitMs));
        QCOMPARE(stopped, QStringList{"ZIV"});
        // The lambda refers to the local list, while the device's object and this test live on.
        // Left connected, a later reply would write into a list that no longer exists.
        disconnect(faces, &FaceOperateObj::faceReply, this, nullptr);
    }
};

KX_TEST(TstFaceLibrary)
#include "tst_face_library.moc"
