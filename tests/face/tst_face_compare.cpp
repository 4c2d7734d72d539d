// The compare side of the face search page and its object search, as a person uses them, against a
// simulated AI recorder that keeps a day of face snapshots (every tenth of a library person), a day
// of humans and vehicles, and a face library with a staff group: compare pictures from face groups,
// from files and from picked results; compare searches and their ranked hits; human and vehicle
// searches with their details; the AI search page's device tiles. Also the small rules beneath:
// object classes, similarity texts, the compare list's pages and removal, the compare grid.
#include "kx_test.h"

#include "face_search_support.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/search/face_compare_list.h"
#include "face/search/group_widget.h"
#include "face/search/kx_compare_pic_widget.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_face_id_ex.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/widgets/add_option_dialog.h"
#include "widgets/kx_file_dialog.h"
#include "tree/tree_hooks.h"
#include "modal_answer.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace facecomparetest {

// Upper bound in milliseconds for one wait. QTest::qWaitFor returns as soon as its condition
// holds, so a passing run doesn't spend this time. It is also shorter than the waiting plate's own
// minute, and two tests below lean on that.
constexpr int kCompareWaitMs = 30000;
// Must equal "perDay" under "objects" in compareWorldJson(), since the human and vehicle test
// derives its expected total from it.
constexpr int kCompareObjectsPerDay = 120;

// Later tests count on these numbers: ten generated faces in group 1 give compare pages of eight
// and two, and both the snapshots and the objects lie on today's date. The first recorder has two
// channels and carries the faces. The second has one channel and one group, and serves the tests
// that need another device.
QByteArray compareWorldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-cmp", "type": "nvr", "address": "10.9.8.20", "port": 9000, "name": "Entrance AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}, {"id": 3, "name": "Stranger"}, {"id": 4, "name": "Blocked"}],
               "generate": {"group": 1, "count": 10},
               "snapshots": {"perDay": 600, "day": "today", "objects": {"perDay": 120, "day": "today"}}},
     "channels": [{"name": "Door", "face": true, "main": {"width": 160, "height": 120, "fps": 5},
                   "sub": {"width": 160, "height": 120, "fps": 5},
                   "recordings": [{"daily": true, "daysBack": 1, "spans": [{"begin": "00:00:00", "end": "23:59:59", "type": "normal"}]}]},
                  {"name": "Yard", "face": true, "main": {"width": 160, "height": 120, "fps": 5},
                   "sub": {"width": 160, "height": 120, "fps": 5}}]},
    {"id": "nvr-cmp2", "type": "nvr", "address": "10.9.8.21", "port": 9000, "name": "Gate AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}]},
     "channels": [{"name": "Gate", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

using CompareHooks = facetest::DeviceListHooks;

// Fetches the first recorder's face library so that tests can work out expected hits from the same
// data the simulator searches. Were the callback not run, the result would be an empty library,
// which the checks that the expected count is above zero would catch.
kxsim::FaceLibrary compareLibrary()
{
    kxsim::FaceLibrary faces;
    // The device reference is used inside the callback alone, and what the tests need is assigned
    // to a local before the callback returns.
    kxsim::WorldControl::instance().withDevice(QStringLiteral("nvr-cmp"),
                                               [&](const kxsim::Device &d) { faces = d.faces; });
    return faces;
}

// Writes a 40 by 50 picture of one colour and returns its path. Callers pass different names and
// colours so that the files differ in path and content; using a name again overwrites the earlier
// file.
QString pngFile(const QString &folder, const QString &name, const QColor &colour)
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// Builds the smallest record the compare list takes. An empty md5 leaves the "MD5" key out
// altogether, which is how the tests make pictures that must not be treated as duplicates of one
// another.
QJsonObject record(qint64 id, const QString &md5 = QString())
{
    QJsonObject r{{"Id", double(id)}, {"Image1", QStringLiteral("x")}};
    if (!md5.isEmpty())
        r.insert("MD5", md5);
    return r;
}

}  // namespace facecomparetest

using namespace facecomparetest;

// The slots run in the order they are declared and share one page, one pair of logged-in recorders
// and one compare list. A slot that changes the ticked channels, the slider or the list therefore
// affects those after it, so most tick their channels anew and tidy up at their end.
class TstFaceCompare : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Holds the logged-in devices in login order: items.front() is "Entrance AI" (21) and
    // items.at(1) is "Gate AI" (22), until the last test erases the second one.
    CompareHooks m_hooks;
    // Shows the notices that noticeShown() reads, and is handed to the compare grids built in the
    // tests. It is declared before m_page, so it is destroyed after it.
    Model_MsgHelper m_notices;
    // The face search page shared by the slots. It is created in initTestCase() once both
    // recorders are logged in, and destroyed in cleanupTestCase() before they log out.
    std::unique_ptr<KXFaceID> m_page;

    // Leaves just the given channels ticked. A pair is the device's row in the tree and then the
    // channel's row below it, so {0, 0} is "Door" and {0, 1} is "Yard"; an empty list unticks
    // everything.
    void tickOnly(KXFaceID *page, const QList<QPair<int, int>> &ticks)
    {
        facetest::tickOnly(page->channelTree(), ticks);
    }

    // Finds a widget of the shared page by object name and type. It gives null when either doesn't
    // match, so renaming a widget in the page breaks the tests that look it up here.
    template <typename T>
    T *child(const char *name) const
    {
        return m_page->findChild<T *>(QLatin1String(name));
    }

    // Clicks near the left edge at mid height, where the indicator sits. A check box reacts on its
    // indicator and label only, so a click in the centre of a wide box with a short text could
    // miss. The click toggles, so callers must know the state before it.
    void clickBox(QAbstractButton *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }

    // Fetches the popup again on every poll and tolerates null, since there may be no popup before
    // the first notice. Texts are compared by id through textById(), so no wording is fixed here.
    bool noticeShown(Text::Id text)
    {
        return QTest::qWaitFor(
            [&] {
                Widget_Popup *popup = m_notices.popup();
                return popup && popup->contentText() == textById(text);
            },
            kCompareWaitMs);
    }

    bool searchShown(int cards) { return facetest::searchShown(m_page.get(), cards, kCompareWaitMs); }

private slots:
    // The order matters: the simulated recorders must exist before the client logs in to them, and
    // the logins and face groups must be there before the page is shown, because the channel tree
    // is expected to list both devices at once.
    void initTestCase()
    {
        deviceLoginMode() = 0;
        QVERIFY(m_dir.isValid());
        facetest::loadEnglishTexts(m_dir.path());
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(compareWorldJson(), &error), qPrintable(error));
        QString failed;
        // Names and addresses match the two devices of compareWorldJson(). The ids 21 and 22 are
        // the client's own, and the last test uses 22 to look up the second device's tile.
        QVERIFY2(facetest::loginRecorders(m_hooks,
                                          {{21, "Entrance AI", "10.9.8.20"}, {22, "Gate AI", "10.9.8.21"}},
                                          kCompareWaitMs, &failed),
                 qPrintable(failed));
        for (const auto &item : m_hooks.items) {
            DeviceIteminfo *d = item.get();
            // The devices' face groups, as the client reads them once a device's face session is up.
            if (!d->faceGroupsLoaded)
                QVERIFY(FaceOperateObj::forDevice(d)->requestGroupConfig(d));
            // Starting the request isn't enough, because the groups arrive with the recorder's
            // answer. Waiting here runs the event loop until the flag is set.
            QVERIFY(QTest::qWaitFor([d] { return d->faceGroupsLoaded; }, kCompareWaitMs));
        }
        m_page = facetest::showSearchPage(QSize(1400, 860));
        QVERIFY(m_page);
        QCOMPARE(m_page->channelTree()->topLevelItemCount(), 2);
    }

    // The page goes first so that it doesn't outlive the device sessions it works with. By now the
    // last test has already removed the second device.
    void cleanupTestCase()
    {
        m_page.reset();
        m_hooks.logoutAll();
    }

    // ---- rules beneath the page ---------------------------------------------------------------------

    void objectClassesOfTheSearch_data()
    {
        QTest::addColumn<bool>("human");
        QTest::addColumn<bool>("vehicle");
        QTest::addColumn<int>("detect");
        QTest::addColumn<QJsonArray>("types");
        // In these rows the human class is 2 * detect + 1 and the vehicle class 2 * detect + 2.
        // For detect 1 that gives 3 and 4, and for detect 2 it gives 5 and 6.
        QTest::newRow("PD both") << true << true << 0 << QJsonArray{1, 2};
        QTest::newRow("PID both") << true << true << 1 << QJsonArray{3, 4};
        QTest::newRow("LCD vehicle") << false << true << 2 << QJsonArray{6};
        QTest::newRow("LCD human") << true << false << 2 << QJsonArray{5};
        // With neither kind wanted the list is empty; it doesn't fall back to all classes.
        QTest::newRow("none") << false << false << 0 << QJsonArray{};
    }

    void objectClassesOfTheSearch()
    {
        QFETCH(bool, human);
        QFETCH(bool, vehicle);
        QFETCH(int, detect);
        QFETCH(QJsonArray, types);
        // Called on the class without a page, so the rule is checked apart from any widget state.
        // The array comparison covers the order too: human before vehicle.
        QCOMPARE(KXFaceID::objectTypes(human, vehicle, detect), types);
    }

    // A whole similarity is shown without decimals, while 85.5 keeps its digit. A class without a
    // name gives a single space, not an empty string, for numbers above the known ones and for
    // negative ones alike.
    void textsOfHits()
    {
        QCOMPARE(KXFaceID::similarityText(85), QStringLiteral("85%"));
        QCOMPARE(KXFaceID::similarityText(85.5), QStringLiteral("85.5%"));
        QCOMPARE(KXFaceID::objectTypeText(1), textById(Text::Person));
        QCOMPARE(KXFaceID::objectTypeText(2), textById(Text::Vehicle));
        QCOMPARE(KXFaceID::objectTypeText(6), textById(Text::Bicycle));
        QCOMPARE(KXFaceID::objectTypeText(9), QStringLiteral(" "));
        QCOMPARE(KXFaceID::objectTypeText(-1), QStringLiteral(" "));
    }

    void compareListPagesAndRemoval()
    {
        FaceCompareList list;
        // An empty list still has one page, so there is always a valid page number to clamp to.
        QCOMPARE(list.pageCount(), 1);
        QList<qint64> ids;
        for (qint64 id = 101; id <= 117; ++id)
            ids << id;
        // These faces are known by id only and wait for their pictures. Seventeen ids at eight a
        // page make pages of 8, 8 and 1.
        list.addPending(ids);
        QCOMPARE(list.size(), 17);
        QCOMPARE(list.pageCount(), 3);
        // Page numbers run from 1 to pageCount(). Too large a number goes to the last page, and
        // zero or anything negative goes to the first.
        QCOMPARE(list.clampPage(5), 3);
        QCOMPARE(list.clampPage(0), 1);
        QCOMPARE(list.clampPage(-666666666), 1);
        // Page 2 holds the entries 9 to 16, which are the ids 109 to 116. Missing ids are given
        // per page, so pictures can be asked for just the faces being shown.
        QCOMPARE(list.missingIds(2), (QList<qint64>{109, 110, 111, 112, 113, 114, 115, 116}));
        QCOMPARE(list.missingIds(3), QList<qint64>{117});
        // A picture that came fills its face; one of a face not in the list is dropped.
        QVERIFY(list.fill(record(110)));
        QVERIFY(!list.fill(record(999)));
        // Once filled, a face is no longer reported as missing, so its picture isn't asked for
        // twice.
        QVERIFY(!list.missingIds(2).contains(110));

        // Pictures without an "MD5" are each their own; equal non-empty "MD5"s are kept once.
        const qint64 a = list.addPicture(record(-1));
        // Both records come in with the same id -1, yet the list gives each a negative key of its
        // own. Without distinct keys the two pictures could not be told apart when one is removed.
        const qint64 b = list.addPicture(record(-1));
        QVERIFY(a < 0 && b < 0 && a != b);
        QVERIFY(list.addPicture(record(-1, "AB12")) != 0);
        // Zero is the answer for a refused duplicate. It can't be mistaken for a key here, as the
        // keys given to added pictures are negative.
        QCOMPARE(list.addPicture(record(-1, "AB12")), qint64(0));
        // 17 pending faces, the two pictures without "MD5" and one of the pair with equal "MD5"
        // make 20.
        QCOMPARE(list.size(), 20);

        // Removing one picture without an "MD5" removes only that one.
        QJsonObject removeA = list.entry(a);
        // The entry read back from the list carries its key, which is what lets the removal hit a
        // and spare b although both were added from equal records.
        QCOMPARE(list.remove({removeA}), 1);
        QCOMPARE(list.size(), 19);
        QVERIFY(!list.entry(b).isEmpty());
        // A record that names no entry removes nothing.
        QCOMPARE(list.remove({QJsonObject{{"Id", -1}}}), 0);
        // A face still waiting for its picture can be removed from its card.
        const QList<QJsonObject> firstPage = list.pageRecords(1);
        QCOMPARE(firstPage.size(), 8);
        // The first record of page 1 is id 101, which was never filled; 110 is the only pending
        // face that got its picture.
        QCOMPARE(list.remove({firstPage.first()}), 1);
        QCOMPARE(list.size(), 18);
        // The client's own keys never reach the device.
        QJsonObject sent = FaceCompareList::searchRecord(
            QJsonObject{{"Id", 5}, {"UIid", 5}, {"bSelOnUi", true}, {"bUpload", true}, {"Feature", "f"}});
        // "UIid", "bSelOnUi" and "bUpload" are dropped while the device's own fields pass through
        // unchanged. Comparing whole objects also catches any further key slipping in.
        QCOMPARE(sent, (QJsonObject{{"Id", 5}, {"Feature", "f"}}));
    }

    void compareGridNumbersAndPictures()
    {
        KXComparePicWidget grid(m_notices);
        QSignalSpy finished(&grid, &KXComparePicWidget::addPicFinish);
        grid.addPics({}, true);
        // The finish signal comes even when there is nothing to add, so whoever waits for it isn't
        // left waiting on an empty list.
        QCOMPARE(finished.count(), 1);
        QFile file(pngFile(m_dir.path(), "g.png", Qt::red));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString picture = QString::fromLatin1(file.readAll().toBase64());
        // The picture may arrive under "Image1", "Image" or "FaceImage". The third record has an
        // "Image1" that can't be decoded beside a good "FaceImage", and its card must still show a
        // picture.
        grid.addPics(
            {QJsonObject{{"UIid", 1}, {"Image1", picture}}, QJsonObject{{"UIid", 2}, {"Image", picture}},
             QJsonObject{{"UIid", 3}, {"FaceImage", picture}, {"Image1", "not a picture"}}},
            true);
        QCOMPARE(grid.cardCount(), 3);
        for (KXComparePicCard *card : grid.cards())
            QVERIFY(card->hasPicture());
        QCOMPARE(grid.cards().at(2)->numberText(), QStringLiteral("3"));
        QSignalSpy status(&grid, &KXComparePicWidget::updataCurPicStatus);
        // Ticking from code has to report the change as a click would, with the card's record
        // carrying the new "bSelOnUi", so that the owner of the records can keep the tick.
        grid.cards().at(1)->setChecked(true);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().first().toJsonObject().value("bSelOnUi").toBool(), true);
        // The removed records are returned so the caller can drop the same entries from its own
        // list. Renumbering is a second call, made once after the removal.
        const QList<QJsonObject> removed = grid.removeCheckedPics();
        grid.renumberCards();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().value("UIid").toInt(), 2);
        QCOMPARE(grid.cards().at(0)->numberText(), QStringLiteral("1"));
        QCOMPARE(grid.cards().at(1)->numberText(), QStringLiteral("2"));
        // The number is the card's position and "UIid" is its identity: after the second card
        // goes, the one with "UIid" 3 shows number 2.
        QCOMPARE(grid.cards().at(1)->record().value("UIid").toInt(), 3);

        // A left click highlights that card alone; a right click changes nothing.
        grid.show();
        // The clicks below need a window that is really on screen, so wait for it before sending
        // mouse events.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTest::mouseClick(grid.cards().at(0), Qt::LeftButton);
        QVERIFY(grid.cards().at(0)->isHighlighted());
        QTest::mouseClick(grid.cards().at(1), Qt::LeftButton);
        QVERIFY(grid.cards().at(1)->isHighlighted());
        QVERIFY(!grid.cards().at(0)->isHighlighted());
        QTest::mouseClick(grid.cards().at(0), Qt::RightButton);
        QVERIFY(grid.cards().at(1)->isHighlighted());
        // Card 0 was highlighted by the first left click and lost that to card 1. The right click
        // must not bring its "pressed" property back either.
        QVERIFY(!grid.cards().at(0)->property("pressed").toBool());
    }

    // Cards restored ticked ("bSelOnUi", e.g. after paging) are counted when they are added, so the
    // page's select-all box and Delete button match what the operator sees.
    void addedCardsReportTheTickedCount_data()
    {
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<int>("count");
        QTest::newRow("none ticked") << QList<bool>{false, false} << true << 0;
        QTest::newRow("one of three") << QList<bool>{false, true, false} << true << 1;
        QTest::newRow("all ticked") << QList<bool>{true, true} << true << 2;
        // The starting card with "UIid" 90 is ticked and stays because nothing is cleared, so the
        // one newly ticked card makes the count 2. The count covers the whole grid and not just
        // the cards added.
        QTest::newRow("added to a ticked card") << QList<bool>{true, false} << false << 2;
        // Clearing with nothing to add must still report 0, otherwise the tick of the starting
        // card would stay counted after the card has gone.
        QTest::newRow("empty list") << QList<bool>{} << true << 0;
    }

    void addedCardsReportTheTickedCount()
    {
        QFETCH(QList<bool>, ticked);
        QFETCH(bool, clearFirst);
        QFETCH(int, count);
        KXComparePicWidget grid(m_notices);
        // Both directions must expand, so that a layout can give the grid the room left over.
        QCOMPARE(grid.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(grid.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        // Added before the spy exists, so the report for this starting card isn't counted below.
        grid.addPics({QJsonObject{{"UIid", 90}, {"bSelOnUi", true}}}, true);
        QSignalSpy sel(&grid, &KXComparePicWidget::picSelReq);
        QList<QJsonObject> records;
        for (int i = 0; i < ticked.size(); ++i)
            records << QJsonObject{{"UIid", i + 1}, {"bSelOnUi", ticked.at(i)}};
        grid.addPics(records, clearFirst);
        // One call to addPics() gives one report for the whole batch, not one for every card.
        QCOMPARE(sel.count(), 1);
        QCOMPARE(sel.first().first().toInt(), count);
        QCOMPARE(grid.records(true).size(), count);
    }

    void picturesOnlyCardsHaveNoBox()
    {
        KXComparePicWidget grid(m_notices);
        QCOMPARE(grid.cardMode(), KXComparePicWidget::kCompareCardMode);
        grid.addPics({QJsonObject{{"UIid", 1}}}, true);
        grid.setCardMode(KXComparePicWidget::kPictureOnlyCardMode);
        // The first card is kept, so the grid holds one card from before the mode change and one
        // from after it.
        grid.addPics({QJsonObject{{"UIid", 2}}}, false);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The mode holds for the cards added after it was set.
        QVERIFY(grid.cards().at(0)->canBeTicked());
        QVERIFY(!grid.cards().at(1)->canBeTicked());
        auto *number = grid.cards().at(1)->findChild<QLabel *>(QStringLiteral("m_pLabNumber"));
        // isVisible() is true only when the window itself is shown, which is why the grid was
        // shown first. Losing its tick box must not cost the card its number.
        QVERIFY(number && number->isVisible());
        QCOMPARE(number->text(), QStringLiteral("2"));
    }

    // ---- the page -----------------------------------------------------------------------------------

    void similarityFieldAndSlider()
    {
        auto *edit = child<QLineEdit>("m_pEditSimilarity");
        auto *slider = child<QSlider>("m_pSliderSimilarity");
        // 70 is the starting threshold. Searches in later tests rely on it, so this test ends by
        // setting it again.
        QCOMPARE(slider->value(), 70);
        edit->selectAll();
        QTest::keyClicks(edit, "101");
        // The third digit is refused because 101 is above the limit of 100, which leaves the "10"
        // already typed.
        QCOMPARE(edit->text(), QStringLiteral("10"));
        edit->selectAll();
        QTest::keyClicks(edit, "100");
        // The slider follows while typing; no Return is needed.
        QCOMPARE(slider->value(), 100);
        edit->selectAll();
        QTest::keyClicks(edit, "85");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(slider->value(), 85);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // An emptied field counts as 0 and is rewritten to show it, so the field and the slider
        // don't disagree.
        QCOMPARE(slider->value(), 0);
        QCOMPARE(edit->text(), QStringLiteral("0"));
        // This goes the other way, from slider to field, and also restores the starting threshold
        // for the tests that follow.
        slider->setValue(70);
        QCOMPARE(edit->text(), QStringLiteral("70"));
    }

    void pickedPicturesAsCompareRecords_data()
    {
        QTest::addColumn<QJsonObject>("picked");
        QTest::addColumn<QJsonObject>("record");
        // Whatever its source, a picked picture becomes a new compare face with id -1 and group 1.
        // The library row shows it: its own id 5 and group 3 are replaced.
        const QJsonObject base{{"Id", -1}, {"GrpId", 1}};
        // Copies the common fields and lays the given ones over them, so a row names just what
        // differs. Equal keys would be overwritten.
        auto with = [&base](const QJsonObject &more) {
            QJsonObject o = base;
            for (auto it = more.begin(); it != more.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        // The cut-out face wins over the large picture and moves into "Image1". Feature, its
        // version and "MD5" are kept, while the name and "UUId" of the hit are left behind.
        QTest::newRow("snapped face")
            << QJsonObject{{"FaceImage", "F"}, {"Image1", "L"}, {"Feature", "f"}, {"FtVersion", 2},
                           {"MD5", "M"},       {"Name", "n"},   {"UUId", 7}}
            << with({{"Image1", "F"}, {"Feature", "f"}, {"FtVersion", 2}, {"MD5", "M"}});
        // With "bFaceImage" false the "FaceImage" is passed over and the large picture is used.
        // The flag itself isn't carried into the record.
        QTest::newRow("not a face picture")
            << QJsonObject{{"FaceImage", "F"}, {"Image1", "L"}, {"bFaceImage", false}}
            << with({{"Image1", "L"}});
        QTest::newRow("library face")
            << QJsonObject{{"Id", 5}, {"Image1", "L"}, {"GrpId", 3}} << with({{"Image1", "L"}});
    }

    void pickedPicturesAsCompareRecords()
    {
        QFETCH(QJsonObject, picked);
        QFETCH(QJsonObject, record);
        // Whole objects are compared, so a field carried over by mistake fails as surely as one
        // that is lost.
        QCOMPARE(KXFaceID::comparePicture(picked), record);
    }

    void addButtonTakesLocalPictures()
    {
        tickOnly(m_page.get(), {{0, 0}});
        const QString file = pngFile(m_dir.path(), "add.png", Qt::darkCyan);
        // Answers the file dialog in place of a person. It must be set before the Add button is
        // clicked, since the click runs through the chooser and the file dialog before it returns.
        KXFileDialog::answerHook() = [file](QFileDialog *dialog) {
            dialog->selectFile(file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own handling still runs.
            static_cast<QDialog *>(dialog)->accept();
        };
        kxtest::whenModal<AddOptionDialog>([](AddOptionDialog *chooser) {
            QVERIFY(chooser);
            QTest::mouseClick(chooser->localButton(), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>("m_pBtnAdd"), Qt::LeftButton);
        // Taken away at once, so a file dialog opened by a later test isn't answered with this
        // file.
        KXFileDialog::answerHook() = nullptr;
        QCOMPARE(m_page->compareList().size(), 1);
        QCOMPARE(m_page->compareGrid()->cardCount(), 1);
        QVERIFY(m_page->compareGrid()->cards().first()->hasPicture());
        // Ticks everything and deletes it, which leaves the shared compare list empty for the next
        // test.
        clickBox(child<QCheckBox>("m_pChkAll"));
        QTest::mouseClick(child<QToolButton>("m_pBtnDel"), Qt::LeftButton);
        QCOMPARE(m_page->compareList().size(), 0);
    }

    void aPictureNotTakenIsSentAgain()
    {
        // The recorder answers the earlier addition first.
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs));
        // No channel ticked: the picture is kept but no device has it; its number shows red.
        tickOnly(m_page.get(), {});
        // Adding succeeds although no device receives the picture. Being in the list and being
        // taken by a recorder are separate states, and isUploaded() tells the second.
        QVERIFY(m_page->addLocalFacePics({pngFile(m_dir.path(), "again.png", Qt::darkYellow)}));
        KXComparePicCard *card = m_page->compareGrid()->cards().first();
        QVERIFY(!card->isUploaded());
        // Its menu sends it again, now to the recorder of the ticked channel.
        tickOnly(m_page.get(), {{0, 0}});
        QTest::mouseClick(card, Qt::RightButton, {}, QPoint(10, 10));
        auto *menu = m_page->compareGrid()->findChild<QMenu *>();
        QVERIFY(menu);
        // The menu opens without blocking the click, so it has to be waited for before its actions
        // are used.
        QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }, kCompareWaitMs));
        QCOMPARE(menu->actions().first()->text(), textById(Text::SendAgain));
        // Triggering an action from code doesn't close the menu as a click on it would, hence the
        // explicit hide afterwards.
        menu->actions().first()->trigger();
        menu->hide();
        // Sending one picture again is quiet.
        QVERIFY(!m_page->isWaiting());
        // The cards are fetched again on every poll and the earlier card pointer is no longer
        // used, so the check holds even if the grid is rebuilt when the answer comes.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto cards = m_page->compareGrid()->cards();
                return cards.size() == 1 && cards.first()->isUploaded();
            },
            kCompareWaitMs));
        clickBox(child<QCheckBox>("m_pChkAll"));
        QTest::mouseClick(child<QToolButton>("m_pBtnDel"), Qt::LeftButton);
        QCOMPARE(m_page->compareList().size(), 0);
    }

    // One answer the recorder never gives shifts nothing: the next picture's answer marks that
    // picture as taken (not the lost one's), and the waiting plate ends with it rather than after
    // the full minute.
    void aLostAnswerShiftsNothing()
    {
        // A request still open from an earlier test could use up the one dropped answer set below,
        // and the wrong picture would be the lost one.
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs));
        tickOnly(m_page.get(), {{0, 0}});
        // Must be set before the first picture is added: exactly one answer is dropped, and it has
        // to be that of "lost.png".
        kxsim::WorldControl::instance().dropAnswers(kxsim::Call::FaceParam, 1);
        QVERIFY(m_page->addLocalFacePics({pngFile(m_dir.path(), "lost.png", Qt::darkRed)}));
        QVERIFY(m_page->addLocalFacePics({pngFile(m_dir.path(), "taken.png", Qt::darkGreen)}));
        QCOMPARE(m_page->compareGrid()->cardCount(), 2);
        // The wait allows 30 seconds, half of the plate's full minute, so it passes only if the
        // second picture's answer ended the plate.
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs));
        auto cards = m_page->compareGrid()->cards();
        QCOMPARE(cards.size(), 2);
        // Pictures of files are keyed downwards from -1: the first added has the larger key.
        auto key = [](KXComparePicCard *card) {
            return FaceOperateObj::idValue(card->record().value(QStringLiteral("UIid")));
        };
        // The test doesn't assume an order of cards in the grid. With keys such as -1 and -2 the
        // larger belongs to "lost.png", so after the swap index 0 is the lost picture and index 1
        // the taken one.
        if (key(cards.at(0)) < key(cards.at(1)))
            std::swap(cards[0], cards[1]);
        QVERIFY(!cards.at(0)->isUploaded());
        QVERIFY(cards.at(1)->isUploaded());
        clickBox(child<QCheckBox>("m_pChkAll"));
        QTest::mouseClick(child<QToolButton>("m_pBtnDel"), Qt::LeftButton);
        QCOMPARE(m_page->compareList().size(), 0);
    }

    void picturesFromFiles()
    {
        tickOnly(m_page.get(), {{0, 0}});
        QStringList files;
        // One file more than the limit. With 31 files the red part reaches 30 * 8 = 240, which
        // stays within the 255 a colour allows.
        for (int i = 0; i < KXFaceID::kMaxLocalPictures + 1; ++i)
            files << pngFile(m_dir.path(), QStringLiteral("f%1.png").arg(i), QColor(i * 8, 90, 140));
        // More than thirty: nothing is taken.
        QVERIFY(!m_page->addLocalFacePics(files));
        QCOMPARE(m_page->compareList().size(), 0);
        QVERIFY(noticeShown(Text::PleaseChooseOneReadablePictureOf));
        m_notices.popup()->hide();
        // One file that is no picture refuses the whole choice.
        QFile bad(m_dir.path() + "/bad.jpg");
        // The name ends like a picture's, so the file can be refused only by trying to read its
        // content.
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture at all");
        bad.close();
        QVERIFY(!m_page->addLocalFacePics({files.at(0), bad.fileName()}));
        QCOMPARE(m_page->compareList().size(), 0);
        QVERIFY(noticeShown(Text::PleaseChooseOneReadablePictureOf));
        // Two good ones: two cards, each a picture sent as JPEG, which the recorder takes.
        QVERIFY(m_page->addLocalFacePics(files.mid(0, 2)));
        // The cards appear as soon as the files are read. Whether the recorder took them is known
        // later, which is why isUploaded() is waited for separately.
        QCOMPARE(m_page->compareGrid()->cardCount(), 2);
        // The waiting plate stays until the recorder has answered.
        QVERIFY(m_page->isWaiting());
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto cards = m_page->compareGrid()->cards();
                return cards.size() == 2 && cards.at(0)->isUploaded() && cards.at(1)->isUploaded();
            },
            kCompareWaitMs));
        // A file picture starts with id -1. A positive id shows that the one given by the recorder
        // has been put into the record.
        QVERIFY(m_page->compareGrid()->cards().first()->record().value("Id").toVariant().toLongLong() > 0);
        for (KXComparePicCard *card : m_page->compareGrid()->cards()) {
            QVERIFY(card->hasPicture());
            const QByteArray bytes =
                QByteArray::fromBase64(card->record().value("Image1").toString().toLatin1());
            // FF D8 is the start marker of a JPEG. The files were written as PNG, so this proves
            // that the page encodes them again.
            QVERIFY(bytes.startsWith("\xFF\xD8"));
        }
        // Ticked and deleted: gone from the list.
        clickBox(child<QCheckBox>("m_pChkAll"));
        // The Delete button is usable once something is ticked, here through the select-all box.
        QVERIFY(child<QToolButton>("m_pBtnDel")->isEnabled());
        QTest::mouseClick(child<QToolButton>("m_pBtnDel"), Qt::LeftButton);
        QCOMPARE(m_page->compareList().size(), 0);
        QCOMPARE(m_page->compareGrid()->cardCount(), 0);
    }

    void facesOfAGroupAreComparedWithTheSnapshots()
    {
        tickOnly(m_page.get(), {{0, 0}, {0, 1}});
        // Groups the client does not know yet are asked for before the chooser opens.
        DeviceIteminfo *recorder = m_hooks.items.front().get();
        // Clearing both the groups and the flag puts the client back to not knowing them, so the
        // button has to ask the recorder first.
        recorder->faceGroups.clear();
        recorder->faceGroupsLoaded = false;
        // The group dialog offers the staff group only ("Stranger" and group 4 are never offered);
        // ticking it and confirming takes its faces.
        QStringList offered;
        // Registered before the click, since it acts when the dialog comes up. It captures by
        // reference, so the test has to wait for it before going on.
        kxtest::whenModal<GroupWidget>([&](GroupWidget *groups) {
            QVERIFY(groups);
            for (QCheckBox *box : groups->groupBoxes())
                offered << box->text();
            clickBox(groups->groupBoxes().first());
            // Staff is the only box offered, so ticking it makes the "all" box fully ticked and
            // not partly ticked.
            QCOMPARE(groups->allBox()->checkState(), Qt::Checked);
            for (QPushButton *b : groups->findChildren<QPushButton *>())
                if (b->text() == textById(Text::OK_754))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>("m_pBtnAlarmGrp"), Qt::LeftButton);
        // The chooser opens after the recorder has answered with its groups, possibly well after
        // the click has returned. A filled list shows that the dialog has been handled.
        QVERIFY(QTest::qWaitFor([&] { return !offered.isEmpty(); }, kCompareWaitMs));
        QVERIFY(recorder->faceGroupsLoaded);
        QCOMPARE(offered, QStringList{QStringLiteral("Staff")});
        // Ten staff faces: eight shown with their pictures, two pages.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto cards = m_page->compareGrid()->cards();
                return cards.size() == 8 && std::all_of(cards.begin(), cards.end(),
                                                        [](KXComparePicCard *c) { return c->hasPicture(); });
            },
            kCompareWaitMs));
        // The list holds all ten faces although the grid shows one page of eight; the other two
        // come with page 2.
        QCOMPARE(m_page->compareList().size(), 10);
        QCOMPARE(child<QLabel>("m_pLabPage_2")->text(), QStringLiteral("/2"));
        QTest::mouseClick(child<QToolButton>("m_pBtnNext_2"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto cards = m_page->compareGrid()->cards();
                // 10 - 8 = 2 cards are left for the second page. Waiting for a picture shows that
                // turning the page also fetches what that page lacks.
                return cards.size() == 2 && cards.first()->hasPicture();
            },
            kCompareWaitMs));
        QCOMPARE(child<QLineEdit>("m_pLinePage")->text(), QStringLiteral("2"));
        QTest::mouseClick(child<QToolButton>("m_pBtnFirst_2"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return m_page->compareGrid()->cardCount() == 8; }, kCompareWaitMs));

        // The first staff face ticked: the search finds that person's snapshots, each with its
        // similarity, at least the threshold.
        KXComparePicCard *first = m_page->compareGrid()->cards().first();
        // The ids of the hits are compared with this one, since the first face in the list is not
        // assumed to have any fixed id.
        const qint64 person = first->record().value("Id").toVariant().toLongLong();
        clickBox(first->findChild<QCheckBox *>());
        child<QSlider>("m_pSliderSimilarity")->setValue(80);
        QTest::mouseClick(child<QPushButton>("m_pBtnSearch"), Qt::LeftButton);
        // The expected hits are counted from the simulator's own snapshots, so they follow the
        // generated data. A tenth of 600 snapshots spread over ten faces averages six a person,
        // which fits on one result page of 30.
        const kxsim::FaceLibrary faces = compareLibrary();
        int expected = 0;
        // The threshold is inclusive, and both channels are ticked, so the channel plays no part
        // in this count.
        for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
            expected += s.matchedId == person && s.similarity >= 80 ? 1 : 0;
        QVERIFY(expected > 0);
        QVERIFY2(searchShown(expected), qPrintable(m_page->pageCountText()));
        for (KXFacePicCard *card : m_page->resultGrid()->cards()) {
            QCOMPARE(card->record().value("MatchedId").toVariant().toLongLong(), person);
            QVERIFY(card->record().value("Similarity").toDouble() >= 80);
            QVERIFY(card->titleText().endsWith('%'));
        }
        // The compare list as a person sees it, with the ranked hits.
        QTest::mouseClick(m_page->resultGrid()->cards().first(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(QTest::qWaitFor([&] { return m_page->resultGrid()->cards().first()->isVisible(); },
                                kCompareWaitMs));
        facetest::saveShot(m_page.get(), QStringLiteral("face-compare.png"));
        QVERIFY(child<QLineEdit>("m_pEditSimi")->text().endsWith('%'));
        // Unticks the face and puts the threshold back to 70, because later searches on this page
        // expect both.
        clickBox(first->findChild<QCheckBox *>());
        child<QSlider>("m_pSliderSimilarity")->setValue(70);
    }

    // The device never answers which faces the chosen group holds: the request's time-out ends the
    // waiting plate (not the plate's own minute), and the compare list stays empty.
    void aLostGroupAnswerEndsTheWait()
    {
        // The dropped answer set below must meet the request for the group's faces, so nothing
        // older may still be on its way.
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs));
        tickOnly(m_page.get(), {{0, 0}});
        DeviceIteminfo *recorder = m_hooks.items.front().get();
        // With the groups known, the click opens the chooser without asking for them. Otherwise
        // the dropped answer would be the one about groups, and the dialog itself would wait.
        QVERIFY(recorder->faceGroupsLoaded);
        // A failed check inside the callback leaves just the callback, not the test. The flag is
        // set at its very end, so an early exit shows up as the wait below failing.
        bool chosen = false;
        kxtest::whenModal<GroupWidget>([&](GroupWidget *groups) {
            QVERIFY(groups);
            // The choice made before is kept: the first group stays ticked.
            if (!groups->groupBoxes().first()->isChecked())
                clickBox(groups->groupBoxes().first());
            for (QPushButton *b : groups->findChildren<QPushButton *>())
                if (b->text() == textById(Text::OK_754))
                    QTest::mouseClick(b, Qt::LeftButton);
            chosen = true;
        });
        // Half a second in place of the normal reply time-out. It must be in force before the
        // request is sent.
        FaceOperateObj::setReplyTimeoutMs(500);
        kxsim::WorldControl::instance().dropAnswers(kxsim::Call::FaceParam, 1);
        QTest::mouseClick(child<QPushButton>("m_pBtnAlarmGrp"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return chosen; }, kCompareWaitMs));
        QVERIFY(m_page->isWaiting());
        const bool ended = QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kCompareWaitMs);
        // Restored before the result is checked, because a failing QVERIFY returns at once and
        // would leave the short time-out to every later test.
        FaceOperateObj::setReplyTimeoutMs(FaceOperateObj::kReplyTimeoutMs);
        QVERIFY(ended);
        // The ten faces chosen in the test before were still listed, so zero also shows that a new
        // group choice first empties the old list.
        QCOMPARE(m_page->compareList().size(), 0);
        QCOMPARE(m_page->compareGrid()->cardCount(), 0);
    }

    void aPickedResultIsComparedWithTheDay()
    {
        // A plain search of the door channel, then one matched hit ticked and compared.
        tickOnly(m_page.get(), {{0, 0}});
        QTest::mouseClick(child<QPushButton>("m_pBtnSearch"), Qt::LeftButton);
        // 30 cards are one full result page; the search may have found more.
        QVERIFY(searchShown(30));
        QVERIFY(!child<QPushButton>("m_pBtnMCompare")->isEnabled());
        // Export with nothing ticked says so.
        QTest::mouseClick(child<QToolButton>("m_pBtnBackup"), Qt::LeftButton);
        QVERIFY(noticeShown(Text::TickAtLeastOneResultFirst));
        // Takes the first hit that names a library person. Most snapshots show strangers and have
        // no "MatchedId", so the first card can't simply be used.
        KXFacePicCard *matched = nullptr;
        for (KXFacePicCard *card : m_page->resultGrid()->cards())
            if (card->record().contains("MatchedId") && !matched)
                matched = card;
        QVERIFY(matched);
        const qint64 person = matched->record().value("MatchedId").toVariant().toLongLong();
        // Remembered so that the check below measures the growth by one and doesn't depend on what
        // the list held before.
        const int listed = m_page->compareList().size();
        clickBox(matched->findChild<QCheckBox *>());
        QVERIFY(child<QPushButton>("m_pBtnMCompare")->isEnabled());
        QTest::mouseClick(child<QPushButton>("m_pBtnMCompare"), Qt::LeftButton);
        QCOMPARE(m_page->compareList().size(), listed + 1);
        const kxsim::FaceLibrary faces = compareLibrary();
        int expected = 0;
        // Unlike the group search, this counts channel 0 alone, since only the door is ticked, and
        // uses the threshold of 70 that the earlier tests restored.
        for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
            expected += s.matchedId == person && s.chn == 0 && s.similarity >= 70 ? 1 : 0;
        QVERIFY2(searchShown(expected), qPrintable(m_page->pageCountText()));
        for (KXFacePicCard *card : m_page->resultGrid()->cards())
            QCOMPARE(card->record().value("MatchedId").toVariant().toLongLong(), person);
        // The picked hit stays in the compare list as the recorder took it.
        QCOMPARE(m_page->compareList().pageRecords(m_page->compareList().pageCount()).last().value("bUpload"),
                 QJsonValue(true));
    }

    // Checks the simulator itself by handing requests to a library fetched from it, with neither
    // client nor page involved. The page tests are worth something only if these answers are
    // right.
    void theWorldTakesCompareFaces()
    {
        kxsim::FaceLibrary faces = compareLibrary();
        const QString good = QString::fromLatin1(kxsim::FaceLibrary::generatedPicture(3).toBase64());
        const qint64 person = faces.persons.first().id;
        // Three cases in one request: a good picture with a known person's id, one that can't be
        // decoded, and a good one without an id.
        const QJsonArray sent{QJsonObject{{"Id", double(person)}, {"Image1", good}},
                              QJsonObject{{"Id", -1}, {"Image1", "bm90IGEgcGljdHVyZQ=="}},
                              QJsonObject{{"Id", -1}, {"Image1", good}}};
        const QJsonObject reply = faces.answer(
            {{"msgType", "AI_addCompareFaces"},
             {"data", QJsonObject{{"MsgId", "Add_ComparePic_ZIV"}, {"Count", 3}, {"FaceInfo", sent}}}});
        const QJsonObject data = reply.value("data").toObject();
        // A picture that does not decode is refused; the others get compare ids of their own.
        QCOMPARE(data.value("Result").toArray(), (QJsonArray{0, 1, 0}));
        const QJsonArray got = data.value("FaceInfo").toArray();
        QCOMPARE(got.size(), 3);
        const qint64 compareId = got.at(0).toObject().value("Id").toVariant().toLongLong();
        // The compare id is a new number, so later searches refer to the compare face and not to
        // the library person it was made from.
        QVERIFY(compareId > 0 && compareId != person);
        // A compare search by that id finds the person's snapshots.
        const QJsonObject search = faces.answer(
            {{"msgType", "AI_searchSnapedFaces"},
             {"data",
              QJsonObject{
                  {"MsgId", "ZIV"},
                  {"StartTime", QDateTime(QDate::currentDate(), QTime(0, 0)).toString("yyyy-MM-dd hh:mm:ss")},
                  {"EndTime",
                   QDateTime(QDate::currentDate(), QTime(23, 59, 59)).toString("yyyy-MM-dd hh:mm:ss")},
                  {"Similarity", 0},
                  {"count", 1},
                  {"FaceInfo", QJsonArray{QJsonObject{{"Id", double(compareId)}}}}}}});
        // With similarity 0 and the whole day asked for, every snapshot of the person must be
        // found, so this count has no threshold.
        int matches = 0;
        for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
            matches += s.matchedId == person ? 1 : 0;
        QVERIFY(matches > 0);
        QCOMPARE(search.value("data").toObject().value("Count").toInt(), matches);

        // The person's head picture sent without its id, re-encoded as a client does: the recorder
        // recognises the face; an unknown face names nobody.
        QByteArray reencoded;
        {
            QBuffer buffer(&reencoded);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            // JPEG at quality 85 loses detail, so the bytes differ from the stored picture and
            // recognition can't rest on comparing them.
            QVERIFY(QImage::fromData(faces.persons.first().picture).save(&buffer, "JPEG", 85));
        }
        const QJsonObject byPicture = faces.answer(
            {{"msgType", "AI_addCompareFaces"},
             {"data",
              QJsonObject{
                  {"MsgId", "Add_ComparePic_ZIV"},
                  {"Count", 1},
                  {"FaceInfo", QJsonArray{QJsonObject{
                                   {"Id", -1}, {"Image1", QString::fromLatin1(reencoded.toBase64())}}}}}}});
        const QJsonObject taken =
            byPicture.value("data").toObject().value("FaceInfo").toArray().at(0).toObject();
        // The simulator's feature is the person's id as decimal text in base64. For the unknown
        // face it reads as 0, an id no person has here.
        QCOMPARE(QByteArray::fromBase64(taken.value("Feature").toString().toLatin1()).toLongLong(), person);
        QCOMPARE(
            QByteArray::fromBase64(got.at(2).toObject().value("Feature").toString().toLatin1()).toLongLong(),
            0);
    }

    void humansAndVehiclesOfTheDay()
    {
        // A page of its own, so that the shared one stays in face search mode for the other tests.
        KXFaceID page(kxtest::appContext(nullptr, kxTreeModel::instance()));
        page.setSearchMode(false);
        page.resize(1400, 860);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
        tickOnly(&page, {{0, 0}, {0, 1}});
        // Neither kind ticked: told so, nothing searched.
        auto *human = page.findChild<QCheckBox *>("m_pChkHuman");
        auto *vehicle = page.findChild<QCheckBox *>("m_pChkVehicle");
        // Both boxes start ticked, so a click on each unticks them. The two clicks after the
        // failed search tick them again.
        clickBox(human);
        clickBox(vehicle);
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearchHV"), Qt::LeftButton);
        // The refused search must not leave a search object behind, which shows that nothing was
        // started.
        QVERIFY(!page.currentSearch());
        clickBox(human);
        clickBox(vehicle);
        // Another detection kind and back: the search asks for persons (1) and vehicles (2).
        clickBox(page.findChild<QRadioButton *>("radioLCD"));
        // Going to another detection kind and back must lead to classes 1 and 2 again, with
        // nothing left over from the 5 and 6 of the other kind.
        clickBox(page.findChild<QRadioButton *>("radioPD"));
        QTest::mouseClick(page.findChild<QPushButton *>("m_pBtnSearchHV"), Qt::LeftButton);
        // Classes 1 and 2 of the day: a third of it.
        const int expected = kCompareObjectsPerDay / 3;
        QVERIFY(QTest::qWaitFor(
            [&] { return page.currentSearch() && page.resultGrid()->cards().size() == 30; }, kCompareWaitMs));
        // 120 objects over six classes are 20 a class, so persons and vehicles together make 40:
        // one page of 30 and one of 10.
        QCOMPARE(page.currentSearch()->total(), expected);
        QCOMPARE(page.pageCountText(), QStringLiteral("/2"));
        for (KXFacePicCard *card : page.resultGrid()->cards()) {
            const int type = card->record().value("Type").toInt();
            QVERIFY(type == 1 || type == 2);
            QVERIFY(card->hasPicture());
        }
        KXFacePicCard *card = page.resultGrid()->cards().first();
        // Cards may exist before they are laid out and shown, and the click needs a visible one.
        QVERIFY(QTest::qWaitFor([&] { return card->isVisible(); }, kCompareWaitMs));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(page.findChild<QLineEdit *>("m_pEditType")->text(),
                 KXFaceID::objectTypeText(card->record().value("Type").toInt()));
        QCOMPARE(page.findChild<QLineEdit *>("m_pEditID")->text(),
                 QString::number(card->record().value("SnapId").toVariant().toLongLong()));
        QCOMPARE(page.findChild<QLineEdit *>("m_pEditDevName")->text(), QStringLiteral("Entrance AI"));
        // Asking for the pixmap by value gives a null pixmap when the label has none, so there is
        // no pointer to check first.
        QVERIFY(!page.findChild<QLabel *>("m_pHVPicWidget")->pixmap(Qt::ReturnByValue).isNull());
        // The grid is as high as its rows: no card covers another.
        QVERIFY(page.resultGrid()->height() >= page.resultGrid()->minimumSizeHint().height());
        facetest::saveShot(&page, QStringLiteral("object-search.png"));
        // The last page holds the rest.
        QTest::mouseClick(page.findChild<QToolButton *>("m_pBtnLast"), Qt::LeftButton);
        // 40 - 30 = 10 cards on page 2, which is also the last one.
        QVERIFY(QTest::qWaitFor([&] { return page.resultGrid()->cards().size() == expected - 30; },
                                kCompareWaitMs));
    }

    void aiSearchPageOpensADevicesOwnPage()
    {
        KXFaceIDEx stack(kxtest::appContext(nullptr, kxTreeModel::instance()));
        stack.resize(1300, 860);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // The tile pointers are used again after the page has been opened and left, so the wall
        // must keep the same tile widgets meanwhile.
        const QList<KXFaceDevItem *> tiles = stack.deviceWall()->tiles();
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles.at(0)->name(), QStringLiteral("Entrance AI"));
        QVERIFY(tiles.at(0)->isEnabled());
        facetest::saveShot(&stack, QStringLiteral("ai-search.png"));
        QTest::mouseDClick(tiles.at(0), Qt::LeftButton);
        QVERIFY(stack.facePage());
        KXFaceID *page = stack.facePage();
        // The page exists right after the double click but may come to the front later, hence the
        // wait.
        QVERIFY(QTest::qWaitFor([&] { return stack.stack()->currentWidget() == page; }, kCompareWaitMs));
        // Only that device's channels are offered.
        QCOMPARE(page->channelTree()->topLevelItemCount(), 1);
        QCOMPARE(page->channelTree()->topLevelItem(0)->text(0), QStringLiteral("Entrance AI"));
        // Back to the tiles and into the same page again: it is kept.
        QTest::mouseClick(page->findChild<QToolButton *>("m_pBtnBack"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return stack.stack()->currentIndex() == 0; }, kCompareWaitMs));
        QTest::mouseDClick(tiles.at(0), Qt::LeftButton);
        // Comparing pointers proves that it is the same page object, so whatever the operator had
        // set on it is still there.
        QCOMPARE(stack.facePage(), page);
        QVERIFY(QTest::qWaitFor([&] { return stack.stack()->currentWidget() == page; }, kCompareWaitMs));
        // Another device replaces the page.
        QTest::mouseClick(page->findChild<QToolButton *>("m_pBtnBack"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return stack.stack()->currentIndex() == 0; }, kCompareWaitMs));
        // QPointer turns null when the page is destroyed, which a plain pointer couldn't show.
        QPointer<KXFaceID> old = page;
        QTest::mouseDClick(tiles.at(1), Qt::LeftButton);
        // Checked without running the event loop, so the old page has to be gone by the time the
        // double click returns.
        QVERIFY(old.isNull());
        QCOMPARE(stack.currentDevice(), qint64(22));
        QCOMPARE(stack.facePage()->channelTree()->topLevelItem(0)->text(0), QStringLiteral("Gate AI"));
        // A device going offline greys its tile.
        m_hooks.items.at(1)->logout();
        // The tile is looked up by device id on every poll, and it is expected to stay on the
        // wall, disabled, while the device is merely offline.
        QVERIFY(QTest::qWaitFor([&] { return !stack.deviceWall()->tile(22)->isEnabled(); }, kCompareWaitMs));
        // The device removed: its tile and its page go, the wall shows.
        QPointer<KXFaceID> gatePage = stack.facePage();
        QVERIFY(gatePage);
        // Erasing the entry takes the device out of the client. The checks that follow don't wait,
        // so page, tile and current device must be cleared during this call. The second recorder
        // is gone from here on, so tests needing it must be declared earlier.
        m_hooks.items.erase(m_hooks.items.begin() + 1);
        QVERIFY(gatePage.isNull());
        QVERIFY(!stack.deviceWall()->tile(22));
        // Zero stands for no device, and index 0 of the stack is the wall of tiles.
        QCOMPARE(stack.currentDevice(), qint64(0));
        QCOMPARE(stack.stack()->currentIndex(), 0);
        // The face search page shown again lists only the devices there are.
        m_page->hide();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Hiding and showing makes the page list its devices afresh; the count was 2 in
        // initTestCase().
        QCOMPARE(m_page->channelTree()->topLevelItemCount(), 1);
        QCOMPARE(m_page->channelTree()->topLevelItem(0)->text(0), QStringLiteral("Entrance AI"));
    }
};

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
KX_TEST(TstFaceCompare)
#include "tst_face_compare.moc"
