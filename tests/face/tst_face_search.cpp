// The face search page as a person uses it, against a simulated AI recorder that keeps a day of
// 600 face snapshots on two channels (every 20th of a library person) and a second AI recorder of
// the same display name: ticking channels, choosing attributes, searching, paging, the order of a
// page and picking a hit; and the world's snapshot answers themselves.
#include "kx_test.h"

#include "face_rights.h"
#include "face_search_support.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_operate_obj.h"
#include "face/search/face_snapshot_search.h"
#include "face/widgets/kx_attributes_widget.h"
#include "face/strip/kx_face_playback_widget.h"
#include "face/search/kx_face_id.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/widgets/sel_channel_widget.h"
#include "tree/tree_hooks.h"
#include "widgets/kx_date_time_edit.h"
#include "widgets/model_msg_helper.h"
#include "widgets/waiting_dialog.h"
#include "world_control.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace facesearchtest {

// Upper bound for the waits below. QTest::qWaitFor returns as soon as its condition holds, so a
// large value costs time only when a test is about to fail.
constexpr int kSearchWaitMs = 30000;
// Must equal "perDay" of the first recorder in the JSON below. The whole-day count, the hourly
// count (600 / 24 = 25) and the unknown identifier 601 are all derived from it.
constexpr int kSearchPerDay = 600;

// Channels are addressed by their place in the array, so "Door" is channel 0 and "Hall" channel 1
// of the first recorder. The second recorder holds 40 snapshots, enough for two pages of 30, and
// has no generated persons. "today" has to agree with searchDayText() and with the span the page
// is given, which both use the current date.
QByteArray searchWorldJson()
{
    return QByteArray(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-ai", "type": "nvr", "address": "10.9.6.20", "port": 9000, "name": "Reception AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}], "generate": {"group": 1, "count": 10},
               "snapshots": {"perDay": 600, "day": "today"}},
     "channels": [{"name": "Door", "face": true, "main": {"width": 160, "height": 120, "fps": 5},
                   "sub": {"width": 160, "height": 120, "fps": 5},
                   "recordings": [{"daily": true, "daysBack": 1, "spans": [{"begin": "00:00:00", "end": "23:59:59", "type": "normal"}]}]},
                  {"name": "Hall", "face": true, "main": {"width": 160, "height": 120, "fps": 5},
                   "sub": {"width": 160, "height": 120, "fps": 5},
                   "recordings": [{"daily": true, "daysBack": 1, "spans": [{"begin": "00:00:00", "end": "23:59:59", "type": "normal"}]}]}]},
    {"id": "nvr-ai2", "type": "nvr", "address": "10.9.6.21", "port": 9000, "name": "Reception AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}], "snapshots": {"perDay": 40, "day": "today"}},
     "channels": [{"name": "Gate", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})");
}

using SearchHooks = facetest::DeviceListHooks;

void saveSearchShot(QWidget *widget, const QString &name)
{
    // The grid lays out its new cards on the next turns of the event loop.
    facetest::saveShot(widget, name, 200);
}

// Copies the library out while the callback runs, so the caller can count and ask without touching
// the device in the world. Whatever answer() remembers stays in that copy: a search and the
// listing that reads its result must be asked of the same returned object.
kxsim::FaceLibrary searchLibrary(const QString &id)
{
    kxsim::FaceLibrary faces;
    kxsim::WorldControl::instance().withDevice(id, [&](const kxsim::Device &d) { faces = d.faces; });
    return faces;
}

// How many of the world's snapshots a filter keeps, counted from the world's own records.
int expectedSearchCount(const kxsim::FaceLibrary &faces, int channel, int gender)
{
    // A negative channel or gender switches that condition off. Channels count from 0, and the
    // tests use gender 0 for men and 1 for women, so (1, 0) counts the men of the second channel
    // and (0, -1) everybody on the first.
    int n = 0;
    for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
        if ((channel < 0 || s.chn == channel) && (gender < 0 || s.gender == gender))
            ++n;
    return n;
}

int matchesOf(const kxsim::FaceLibrary &faces, qint64 person)
{
    int n = 0;
    for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
        n += s.matchedId == person ? 1 : 0;
    return n;
}

// Writes a time of the current day in the form the search request carries. The date is local
// today, because the world puts its snapshots on "today".
QString searchDayText(const QTime &t)
{
    return QDateTime(QDate::currentDate(), t).toString("yyyy-MM-dd hh:mm:ss");
}

}  // namespace facesearchtest

using namespace facesearchtest;

// The slots run in the order they are declared and share one page, so state passes from test to
// test. The page's span is put back to the whole day by the first page test, the cards left by
// searchByChannelAndAttributesAndPage() are what pickingAHitShowsItsDetails() clicks, and the hit
// picked there is what the playback tests play. Moving, removing or running one of these alone
// takes away what the next one starts from. Searches set their own channel ticks but rely on span,
// sort order and attributes having been restored.
class TstFaceSearch : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Holds the logged-in recorders. Searches, tabs and players work with plain pointers to these
    // items, so they have to outlast the page.
    SearchHooks m_hooks;
    // Receives the notices the page raises. Its popup() may be null before the first message,
    // which is why the tests check it before hiding an old one.
    Model_MsgHelper m_notices;
    std::unique_ptr<KXFaceID> m_page;

    // Both indices are rows of the tree counted from 0, not device IDs: row 0 is the recorder with
    // ID 7 and row 1 the one with ID 8. The device row must exist, as its pointer is used
    // unchecked.
    QTreeWidgetItem *channelItem(int device, int channel) const
    {
        return m_page->channelTree()->topLevelItem(device)->child(channel);
    }

    // Leaves exactly the given channels ticked, as pairs of device row and channel row; an empty
    // list clears the tree. For example {{0, 1}} is "Hall" of the first recorder.
    void tickOnly(const QList<QPair<int, int>> &ticks) { facetest::tickOnly(m_page->channelTree(), ticks); }

    // Finds the button by object name anywhere below the page and gives null for an unknown name.
    // Renaming a button in the page therefore breaks these tests at run time, not when compiling.
    QToolButton *button(const char *name) const { return m_page->findChild<QToolButton *>(name); }

    // The start times in the order the grid holds its cards, which is what the sorting checks
    // need. They go through QVariant to 64 bits because QJsonValue::toInt() falls back to its
    // default for a number outside int.
    QList<qint64> shownTimes() const
    {
        QList<qint64> times;
        for (KXFacePicCard *card : m_page->resultGrid()->cards())
            times << card->record().value("StartTime").toVariant().toLongLong();
        return times;
    }

    // Clicks a paging button and waits for the page it leads to.
    void clickPage(const char *name, const QString &expectPage)
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
        // Both halves are needed: the page number says where the page went, and an idle search
        // says that the requests behind it are done, so a caller may read the cards right after
        // this returns.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return m_page->pageText() == expectPage && !m_page->currentSearch()->isBusy(); },
                     kSearchWaitMs),
                 qPrintable(m_page->pageText()));
    }

private slots:
    void initTestCase()
    {
        deviceLoginMode() = 0;
        QVERIFY(m_dir.isValid());
        // The texts have to be loaded before the page is built, because later checks compare what
        // widgets show with English strings and with textById().
        facetest::loadEnglishTexts(m_dir.path());
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(searchWorldJson(), &error), qPrintable(error));
        // Two recorders of one display name.
        QString failed;
        // The world must already be loaded, since these addresses belong to its devices. The IDs 7
        // and 8 are the only handle the later tests have on which recorder is meant, as the
        // display names are equal.
        QVERIFY2(facetest::loginRecorders(
                     m_hooks, {{7, "Reception AI", "10.9.6.20"}, {8, "Reception AI", "10.9.6.21"}},
                     kSearchWaitMs, &failed),
                 qPrintable(failed));
        // User 0 may play back; user 1, used further down, may not. Tests that switch the user
        // have to switch back to this one.
        facetest::logInAs(0);
        m_page = facetest::showSearchPage(QSize(1400, 820));
        QVERIFY(m_page);
        QCOMPARE(m_page->channelTree()->topLevelItemCount(), 2);
    }

    // The page goes first because its searches and players point at devices held by m_hooks; the
    // recorders are logged out only when nothing shows them any more.
    void cleanupTestCase()
    {
        m_page.reset();
        m_hooks.logoutAll();
    }

    // ---- the texts of a hit's card -------------------------------------------------------------------

    void cardTexts_data()
    {
        // The rows separate a missing value from a zero. StartTime 0 is a real time and prints the
        // start of 1970, while a record without StartTime leaves the label empty; a record without
        // Similarity has an empty title. Channels are stored from 0 and shown from 1, so Chn 2
        // reads "Ch3".
        QTest::addColumn<bool>("objects");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("title");
        QTest::newRow("face, channel 0, time 0")
            << false << QJsonObject{{"Chn", 0}, {"StartTime", 0}} << "Ch1"
            << "1970-01-01\n00:00:00"
            << "";
        QTest::newRow("face, similarity 87.5")
            << false << QJsonObject{{"Chn", 2}, {"StartTime", 86400}, {"Similarity", 87.5}} << "Ch3"
            << "1970-01-02\n00:00:00"
            << "87.5%";
        QTest::newRow("face, similarity 90") << false << QJsonObject{{"Chn", 1}, {"Similarity", 90}} << "Ch2"
                                             << ""
                                             << "90%";
        // This record has no Chn, which reads as channel 0 and so shows "Ch1". The similarity
        // keeps both decimals: 87.25 is not rounded.
        QTest::newRow("face, similarity 87.25")
            << false << QJsonObject{{"Similarity", 87.25}, {"StartTime", 1600000000}} << "Ch1"
            << "2020-09-13\n12:26:40"
            << "87.25%";
        // The same record as in the first row, but the object cards write the channel prefix in
        // capitals.
        QTest::newRow("object, channel 0") << true << QJsonObject{{"Chn", 0}, {"StartTime", 0}} << "CH1"
                                           << "1970-01-01\n00:00:00"
                                           << "";
    }

    void cardTexts()
    {
        QFETCH(bool, objects);
        QFETCH(QJsonObject, record);
        // A grid of its own, so that the cards of the shared page are not replaced.
        KXSearchPicWidget grid;
        if (objects)
            grid.showSnapedObjects({record}, QStringLiteral("Reception AI"));
        else
            grid.showSnapedFaces({record}, QStringLiteral("Reception AI"));
        QCOMPARE(grid.cards().size(), 1);
        KXFacePicCard *card = grid.cards().first();
        QTEST(card->findChild<QCheckBox *>(QStringLiteral("m_pChkSel"))->text(), "channel");
        QTEST(card->findChild<QLabel *>(QStringLiteral("m_pLabTime"))->text(), "time");
        QTEST(card->titleText(), "title");
    }

    // The time of a picked hit on the information pane: the device's count read as UTC, 0 included.
    void paneTimeText_data()
    {
        // The column holds a QJsonValue rather than a number, so that a row can pass Undefined,
        // which is what looking up an absent key gives. Only that row expects an empty text; 0
        // expects a date.
        QTest::addColumn<QJsonValue>("startTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the start of the count") << QJsonValue(0) << "1970-01-01 00:00:00";
        QTest::newRow("one day on") << QJsonValue(86400) << "1970-01-02 00:00:00";
        QTest::newRow("2020") << QJsonValue(1600000000) << "2020-09-13 12:26:40";
        QTest::newRow("no time") << QJsonValue(QJsonValue::Undefined) << "";
    }
    void paneTimeText()
    {
        QFETCH(QJsonValue, startTime);
        QTEST(snapshotTimeText(startTime), "shown");
    }

    // ---- the world's snapshot answers ---------------------------------------------------------------

    void worldAnswersSearches_data()
    {
        QTest::addColumn<QJsonObject>("search");
        QTest::addColumn<int>("count");
        // The expected counts come from the world's own records and not from fixed numbers, so
        // they follow a change in how snapshots are spread over channels and genders.
        const kxsim::FaceLibrary faces = searchLibrary("nvr-ai");
        const QJsonObject day{{"StartTime", searchDayText(QTime(0, 0))},
                              {"EndTime", searchDayText(QTime(23, 59, 59))}};
        // Adds conditions to a copy of the whole-day request. Keys given in the argument replace
        // those of the day, and the day itself stays unchanged for the next row.
        auto with = [&day](const QJsonObject &more) {
            QJsonObject o = day;
            for (auto it = more.begin(); it != more.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        QTest::newRow("whole day") << day << kSearchPerDay;
        QTest::newRow("channel 1") << with({{"Chn", QJsonArray{1}}}) << expectedSearchCount(faces, 1, -1);
        QTest::newRow("women of channel 0")
            << with({{"Chn", QJsonArray{0}}, {"Gender", QJsonArray{1}}}) << expectedSearchCount(faces, 0, 1);
        // The expectation of 25 rests on the 600 snapshots being spread evenly over the day: 86400
        // / 600 is one every 144 seconds, and 3600 / 144 = 25. The end of 00:59:59 keeps a
        // snapshot at exactly 01:00:00 out.
        QTest::newRow("first hour") << QJsonObject{{"StartTime", searchDayText(QTime(0, 0))},
                                                   {"EndTime", searchDayText(QTime(0, 59, 59))}}
                                    << kSearchPerDay / 24;
        // A span that runs backwards, like one that cannot be read, has to answer with a count of
        // 0 and not with the whole day.
        QTest::newRow("end before start") << QJsonObject{{"StartTime", searchDayText(QTime(12, 0))},
                                                         {"EndTime", searchDayText(QTime(11, 0))}}
                                          << 0;
        QTest::newRow("times that do not read")
            << QJsonObject{{"StartTime", "noon"}, {"EndTime", "later"}} << 0;
        // With the similarity limit at 0 the expected hits are still only the snapshots matched to
        // this person, so the limit does not widen the result to strangers.
        QTest::newRow("compared with one person")
            << with({{"count", 1},
                     {"Similarity", 0},
                     {"FaceInfo", QJsonArray{QJsonObject{{"Id", double(faces.persons.first().id)}}}}})
            << matchesOf(faces, faces.persons.first().id);
    }

    void worldAnswersSearches()
    {
        QFETCH(QJsonObject, search);
        QFETCH(int, count);
        // One copy serves both requests below. The search leaves its result under the MsgId, and
        // the listing finds it by the same MsgId; a second call of searchLibrary() in between
        // would start without it.
        kxsim::FaceLibrary faces = searchLibrary("nvr-ai");
        search.insert("MsgId", "ZIV");
        const QJsonObject reply = faces.answer({{"msgType", "AI_searchSnapedFaces"}, {"data", search}});
        QCOMPARE(reply.value("data").toObject().value("Count").toInt(), count);
        // Listing asks stay within what was found and within the reply bound.
        const QJsonObject list = faces.answer(
            {{"msgType", "AI_getSnapedFaces"},
             {"data",
              QJsonObject{
                  {"MsgId", "ZIV"}, {"StartIndex", count - 3}, {"Count", 1000000}, {"SimpleInfo", 1}}}});
        // The listing starts three before the end and asks for far too many. With 600 hits it
        // starts at 597 and can give 3; with no hits it starts at -3 and must give an empty list,
        // which is what std::min(3, 0) expects.
        QCOMPARE(list.value("data").toObject().value("SnapedFaceInfo").toArray().size(), std::min(3, count));
    }

    void worldGivesPicturesById()
    {
        kxsim::FaceLibrary faces = searchLibrary("nvr-ai");
        // The loop assigns through the conditional expression, so these end up as the last matched
        // and the last unmatched snapshot. Staying 0 means the world has none of that sort, which
        // the check below catches.
        qint64 matched = 0, stranger = 0;
        for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
            (s.matchedId > 0 ? matched : stranger) = s.uuid;
        QVERIFY(matched > 0 && stranger > 0);
        // The last two identifiers belong to no snapshot: 601 lies beyond the day's 600, and -5 is
        // negative. The two real ones are placed so that the matched snapshot is expected first in
        // the reply.
        const QJsonArray ids{double(matched), double(stranger), double(kSearchPerDay + 1), -5};
        const QJsonObject reply =
            faces.answer({{"msgType", "AI_getSnapedFacesById"},
                          {"data", QJsonObject{{"MsgId", "ZIV"}, {"UUIds", ids}, {"WithFaceImage", 1}}}});
        const QJsonArray got = reply.value("data").toObject().value("SnapedFaceInfo").toArray();
        // Unknown identifiers are left out; the snapshot of a person looks like the person.
        QCOMPARE(got.size(), 2);
        const QJsonObject person = got.at(0).toObject();
        QVERIFY(person.contains("MatchedId"));
        const QByteArray picture = QByteArray::fromBase64(person.value("FaceImage").toString().toLatin1());
        // The picture is compared byte for byte with the one generated from the person's
        // identifier, so a snapshot and its library person carry the same face. The stranger below
        // must have neither a MatchedId nor this picture.
        QCOMPARE(picture,
                 kxsim::FaceLibrary::generatedPicture(person.value("MatchedId").toVariant().toLongLong()));
        QVERIFY(!got.at(1).toObject().contains("MatchedId"));
        QVERIFY(got.at(1).toObject().value("FaceImage").toString() != person.value("FaceImage").toString());
    }

    // ---- the page -----------------------------------------------------------------------------------

    void nothingTickedOrSpanBackwardsSendsNothing()
    {
        tickOnly({});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        // No wait is needed, because the page adds its device tabs during the click itself; a
        // search that had started would already show here. The count of 0 also relies on no
        // earlier test having searched on this page.
        QCOMPARE(m_page->deviceTabs()->count(), 0);
        tickOnly({{0, 0}});
        m_page->startEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(12, 0)));
        m_page->endEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(11, 0)));
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(m_page->deviceTabs()->count(), 0);
        // Back to the whole day: the searches of the later tests leave the span alone and compare
        // with counts over all snapshots.
        m_page->startEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        m_page->endEdit()->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    void searchByChannelAndAttributesAndPage()
    {
        // Channel 2 ("Hall") of the first recorder, men only.
        tickOnly({{0, 1}});
        KXAttributesWidget *attributes = m_page->attributes();
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnAttributes"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(attributes));
        QCheckBox *male = attributes->findChild<QCheckBox *>("m_CheMale");
        // Clicks near the left edge at mid height, where the indicator is. A check box reacts only
        // on its indicator and text, so the centre of a wide one could miss.
        QTest::mouseClick(male, Qt::LeftButton, {}, QPoint(4, male->height() / 2));
        QVERIFY(male->isChecked());
        // One of the genders ticked leaves the group's select-all box between on and off.
        QCOMPARE(attributes->allBox(0)->checkState(), Qt::PartiallyChecked);
        attributes->hide();

        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(m_page->deviceTabs()->count(), 1);
        const int expected = expectedSearchCount(searchLibrary("nvr-ai"), 1, 0);
        // Pages of 30, rounded up: 61 hits give (61 + 29) / 30 = 3 pages, and 60 give 2. At least
        // three are required so that the second page, reached by Next, differs from the last.
        const int pages = (expected + 29) / 30;
        QVERIFY(pages >= 3);
        QVERIFY2(QTest::qWaitFor([&] { return m_page->resultGrid()->cards().size() == 30; }, kSearchWaitMs),
                 qPrintable(m_page->pageCountText()));
        QCOMPARE(m_page->pageCountText(), QStringLiteral("/%1").arg(pages));
        QCOMPARE(m_page->pageText(), QStringLiteral("1"));
        // Checks both conditions on every card of the page, and that the pictures have arrived
        // along with the records.
        for (KXFacePicCard *card : m_page->resultGrid()->cards()) {
            QCOMPARE(card->record().value("Chn").toInt(), 1);
            QCOMPARE(card->record().value("Gender").toInt(), 0);
            QVERIFY(card->hasPicture());
        }
        QList<qint64> times = shownTimes();
        QVERIFY(std::is_sorted(times.begin(), times.end()));
        // What a person sees: the cards on screen with their times.
        KXFacePicCard *firstCard = m_page->resultGrid()->cards().first();
        // The cards exist before the grid has laid them out, so visibility has to be waited for
        // separately.
        QVERIFY(QTest::qWaitFor([&] { return firstCard->isVisible(); }, kSearchWaitMs));
        // The card writes date and time on two lines, the pane on one. Skipping the 11 characters
        // of "yyyy-MM-dd " leaves the time of day, which must be the end of the card's text.
        QVERIFY(firstCard->findChild<QLabel *>("m_pLabTime")
                    ->text()
                    .endsWith(snapshotTimeText(firstCard->record().value("StartTime")).mid(11)));

        clickPage("m_pBtnNext", "2");
        // Strictly later than the last card of page 1, so the pages neither overlap nor repeat a
        // snapshot at the border.
        QVERIFY(shownTimes().first() > times.last());
        clickPage("m_pBtnLast", QString::number(pages));
        // The last page holds the remainder: with 61 hits on 3 pages that is 61 - 60 = 1 card.
        QCOMPARE(m_page->resultGrid()->cards().size(), expected - (pages - 1) * 30);
        QVERIFY(!button("m_pBtnNext")->isEnabled());
        clickPage("m_pBtnFirst", "1");
        QVERIFY(!button("m_pBtnPrev")->isEnabled());

        // A typed page beyond the last goes to the last; one that overflows a page start as well.
        for (const char *typed : {"99", "666666666"}) {
            // Selecting the old number first makes the typed one replace it. The larger value
            // times 30 is 19999999980, well over the 2147483647 an int can hold, so a page start
            // computed in int would overflow before it could be limited to the last page.
            QLineEdit *edit = m_page->findChild<QLineEdit *>("m_pEditPage");
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY2(
                QTest::qWaitFor([&] { return m_page->pageText() == QString::number(pages); }, kSearchWaitMs),
                qPrintable(m_page->pageText()));
        }

        // Newest first: the page starts with the newest of the whole result.
        auto *sort = m_page->findChild<QComboBox *>("m_pSortComboBox");
        sort->setCurrentIndex(1);
        QVERIFY(QTest::qWaitFor(
            [&] { return !m_page->currentSearch()->isBusy() && shownTimes().size() == 30; }, kSearchWaitMs));
        clickPage("m_pBtnFirst", "1");
        times = shownTimes();
        // Ascending when read from the back means newest first when read from the front.
        QVERIFY(std::is_sorted(times.rbegin(), times.rend()));
        const kxsim::FaceLibrary faces = searchLibrary("nvr-ai");
        // Comparing with the newest record of the whole filtered result shows that the order
        // applies across pages; reversing only the cards of one page would pass the sort check but
        // fail here.
        qint64 newest = 0;
        for (const kxsim::FaceSnapshot &s : faces.snapshots.snapshots)
            if (s.chn == 1 && s.gender == 0)
                newest = std::max(newest, s.start);
        QCOMPARE(times.first(), newest);
        // Oldest first again, as the later tests expect to find the page.
        sort->setCurrentIndex(0);
        QVERIFY(QTest::qWaitFor([&] { return !m_page->currentSearch()->isBusy(); }, kSearchWaitMs));

        // The attribute choice stays with the page, so men only has to be unticked or the later
        // searches would find fewer snapshots than expected.
        QTest::mouseClick(male, Qt::LeftButton, {}, QPoint(4, male->height() / 2));
        QVERIFY(!male->isChecked());
    }

    void pickingAHitShowsItsDetails()
    {
        // Works on the cards left by the previous test and does not search itself.
        QVERIFY(!m_page->resultGrid()->cards().isEmpty());
        // A matched card: its person's name and similarity.
        KXFacePicCard *matched = nullptr;
        // Strangers carry no MatchedId and so have no person to show. The loop keeps the last
        // matched card of the page.
        for (KXFacePicCard *card : m_page->resultGrid()->cards())
            if (card->record().contains("MatchedId"))
                matched = card;
        QVERIFY(matched);
        QVERIFY(QTest::qWaitFor([&] { return matched->isVisible(); }, kSearchWaitMs));
        QTest::mouseClick(matched, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(m_page->pickedRecord().value("UUId"), matched->record().value("UUId"));
        saveSearchShot(m_page.get(), QStringLiteral("face-search.png"));
        // The pane counts channels from 1, so a record with Chn 1 reads "CH2".
        QCOMPARE(m_page->findChild<QLineEdit *>("m_pEditChEx")->text(),
                 QStringLiteral("CH%1").arg(matched->record().value("Chn").toInt() + 1));
        QCOMPARE(m_page->findChild<QLineEdit *>("m_pEditStartEx")->text(),
                 snapshotTimeText(matched->record().value("StartTime")));
        QVERIFY(m_page->findChild<QLineEdit *>("m_pEditSimi")->text().endsWith('%'));
        QVERIFY(!m_page->findChild<QLineEdit *>("m_pEditName")->text().isEmpty());
        QVERIFY(!m_page->findChild<QLabel *>("m_pFacePicWidget")->pixmap(Qt::ReturnByValue).isNull());
    }

    void thePickedHitPlaysItsRecording()
    {
        KXFacePlaybackWidget *player = m_page->hitPlayer();
        const QJsonObject hit = m_page->pickedRecord();
        // Needs the hit picked by the previous test; the player has been given its device, channel
        // and span through that pick.
        QVERIFY(!hit.isEmpty());
        // The span is the hit's, read as the device's calendar time, at least ten seconds long.
        QCOMPARE(player->spanBegin(), snapshotTime(hit.value("StartTime")));
        QVERIFY(player->spanBegin().secsTo(player->spanEnd()) >= KXFacePlaybackWidget::kMinSpanSecs);
        QVERIFY(player->playButton()->isEnabled());
        QTest::mouseClick(player->playButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return player->isPlaying(); }, kSearchWaitMs));
        // A session of 0 means that nothing is open, so this tells real playback from a mere
        // change of state; after Stop it has to be 0 again.
        QVERIFY(player->session() != 0);
        QVERIFY(player->pauseButton()->isEnabled());
        // Paging waits while the hit plays.
        const QString page = m_page->pageText();
        QTest::mouseClick(button("m_pBtnFirst"), Qt::LeftButton);
        QCOMPARE(m_page->pageText(), page);
        QTest::mouseClick(player->stopButton(), Qt::LeftButton);
        // Checked without waiting: Stop takes effect during the click and makes Play available
        // again at once.
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->session(), quint64(0));
        QVERIFY(player->playButton()->isEnabled());
    }

    void theHitPlaysFullScreenOneAtATime()
    {
        KXFacePlaybackWidget *player = m_page->hitPlayer();
        QVERIFY(!m_page->pickedRecord().isEmpty());
        // The small player is started first so that the handover can be seen: opening the large
        // window has to stop it.
        QTest::mouseClick(player->playButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return player->isPlaying(); }, kSearchWaitMs));
        QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        // The small player hands over to the large window, which plays the same channel and span.
        QVERIFY(!player->isPlaying());
        // A QPointer because the large player is destroyed with its window. It turns null by
        // itself then, which the last wait of this test uses, and the waits test it before use.
        QPointer<KXFacePlaybackWidget> large = m_page->fullScreenPlayer();
        QVERIFY(large);
        QVERIFY(QTest::qWaitFor([&] { return large && large->isPlaying(); }, kSearchWaitMs));
        QVERIFY(m_page->fullScreenWindow()->isVisible());
        QCOMPARE(m_page->fullScreenWindow()->windowTitle(), textById(Text::Playback));
        QVERIFY(large->width() >= 1027 && large->height() >= 768);
        QCOMPARE(large->spanEnd(), player->spanEnd());
        // The large player does not offer full screen again, so there is no way to nest a second
        // window.
        QVERIFY(!large->fullScreenButton()->isVisible());
        // A second request while it is open opens nothing.
        if (m_notices.popup())
            m_notices.popup()->hide();
        // The refusal comes as a notice. The window count has to be checked as well, since the
        // page could otherwise keep its pointer and still have built a second player.
        QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        QCOMPARE(m_page->fullScreenPlayer(), large.data());
        QCOMPARE(m_page->findChildren<KXFacePlaybackWidget *>("m_pFullScreenPlayer").size(), 1);
        QVERIFY(m_notices.popup());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::StopThePlaybackFirst));
        m_notices.popup()->hide();
        // Closing it stops its playback and lets the next one open.
        m_page->fullScreenWindow()->close();
        QVERIFY(QTest::qWaitFor([&] { return !large && !m_page->fullScreenWindow(); }, kSearchWaitMs));
    }

    void aHitWithoutRecordingsOpensNoFullScreenWindow()
    {
        KXFacePlaybackWidget *player = m_page->hitPlayer();
        QVERIFY(!m_page->pickedRecord().isEmpty());
        // The recorder no longer has the hit's channel: nothing to play, so nothing is shown.
        DeviceIteminfo *recorder = m_page->currentSearch()->device();
        const QVector<DevChannelInfo> channels = recorder->channels;
        recorder->channels.clear();
        QVERIFY(player->fullScreenButton()->isEnabled());
        QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        // The outcome is stored and the channels restored before it is checked. QVERIFY returns
        // from the function on failure, which would leave the recorder without channels for the
        // tests that follow.
        const bool gone = QTest::qWaitFor([&] { return !m_page->fullScreenWindow(); }, kSearchWaitMs);
        recorder->channels = channels;
        QVERIFY(gone);
        QVERIFY(m_page->findChildren<KXFacePlaybackWidget *>("m_pFullScreenPlayer").isEmpty());
        if (m_notices.popup())
            m_notices.popup()->hide();
    }

    // The hit's recording plays only for a user who may play back its channel: an operator without
    // the right is told, by Play, by the full-screen button and by a press on the picture alike, and
    // neither player searches nor opens.
    void aHitPlaysOnlyWithThePlaybackRight_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Play") << QStringLiteral("play");
        QTest::newRow("the full-screen button") << QStringLiteral("full screen");
        QTest::newRow("a press on the picture") << QStringLiteral("picture");
    }
    void aHitPlaysOnlyWithThePlaybackRight()
    {
        QFETCH(QString, road);
        KXFacePlaybackWidget *player = m_page->hitPlayer();
        QVERIFY(!m_page->pickedRecord().isEmpty());
        // An earlier test that failed may have left the hit playing, and then the checks below
        // would judge the old playback and not the refused one.
        if (player->isPlaying())
            player->OnStopBtnClick();
        facetest::logInAs(1);
        // Runs on every way out of the function, including the early return of a failed check, so
        // the next test has its rights again.
        auto restore = qScopeGuard([] { facetest::logInAs(0); });
        // Puts a known, different text in the popup. It makes sure a popup exists and that a
        // notice left by an earlier test cannot satisfy the comparison below.
        m_notices.showMessage(QStringLiteral("none"));
        if (road == QLatin1String("play"))
            QTest::mouseClick(player->playButton(), Qt::LeftButton);
        else if (road == QLatin1String("full screen"))
            QTest::mouseClick(player->fullScreenButton(), Qt::LeftButton);
        else
            QTest::mouseClick(player->stillPicture(), Qt::LeftButton);
        // Searching comes before playing, so both have to be false to show that the request was
        // refused before anything was sent.
        QVERIFY(!player->isSearching() && !player->isPlaying());
        QVERIFY(!m_page->fullScreenWindow());
        QVERIFY(m_page->findChildren<KXFacePlaybackWidget *>("m_pFullScreenPlayer").isEmpty());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::YouDoNotHaveThePlayback));
        QCOMPARE(m_notices.popup()->noticeKind(), NoticeKind::Warning);
        m_notices.popup()->hide();
    }

    void theTreeFilterShowsMatchingNames_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // The recorders name their channels "IP CH<n>_<device name>".
        const QString dev = QStringLiteral("Reception AI");
        // The expected lists are in tree order, a device followed by its visible channels as
        // "device/channel". The full list has five entries: the first recorder with two channels
        // and the second with one.
        const QString ch1 = dev + "/IP CH1_Reception AI";
        const QString ch2 = dev + "/IP CH2_Reception AI";
        const QStringList all{dev, ch1, ch2, dev, ch1};
        // The device name does not contain "ch2", yet the device is expected because one of its
        // channels matches. The second recorder has no such channel and disappears altogether.
        QTest::newRow("a channel, any case") << QStringLiteral("ch2") << QStringList{dev, ch2};
        // The question mark stands for one character, so "IP C?2" fits "IP CH2" and not "IP CH1".
        QTest::newRow("wildcard") << QStringLiteral("IP C?2") << QStringList{dev, ch2};
        QTest::newRow("device name: all its channels") << QStringLiteral("*ai") << all;
        QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList();
        QTest::newRow("empty") << QString() << all;
    }

    void theTreeFilterShowsMatchingNames()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QLineEdit *edit = m_page->filterEdit();
        edit->clear();
        QTest::keyClicks(edit, filter);
        // The filter is applied by Return. For the empty row nothing is typed, and Return on an
        // empty field must show the whole tree.
        QTest::keyClick(edit, Qt::Key_Return);
        QTreeWidget *tree = m_page->channelTree();
        // Hidden devices are skipped with their channels, because a child item's isHidden() tells
        // only its own flag and not that its parent is hidden.
        auto visible = [tree] {
            QStringList out;
            for (int d = 0; d < tree->topLevelItemCount(); ++d) {
                QTreeWidgetItem *dev = tree->topLevelItem(d);
                if (dev->isHidden())
                    continue;
                out << dev->text(0);
                for (int c = 0; c < dev->childCount(); ++c)
                    if (!dev->child(c)->isHidden())
                        out << dev->text(0) + "/" + dev->child(c)->text(0);
            }
            return out;
        };
        QCOMPARE(visible(), shown);
        // Clearing the field shows everything again.
        edit->clear();
        // No Return is pressed here: emptying the field is enough to bring back the 2 devices and
        // 3 channels.
        QCOMPARE(visible().size(), 5);
    }

    void theDeviceMenuOpensTheChannelPicker()
    {
        if (m_notices.popup())
            m_notices.popup()->hide();
        // Nothing ticked: there is no device to offer.
        tickOnly({});
        QTest::mouseClick(m_page->channelsButton(), Qt::LeftButton);
        QVERIFY(!m_page->deviceMenu()->isVisible());
        QVERIFY(m_notices.popup());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::PleaseChooseADevice));
        m_notices.popup()->hide();

        tickOnly({{0, 0}});
        QTest::mouseClick(m_page->channelsButton(), Qt::LeftButton);
        QMenu *menu = m_page->deviceMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(menu->actions().size(), 1);
        QAction *first = menu->actions().first();
        // The menu lists devices with ticked channels, so only the first recorder is offered here.
        QCOMPARE(first->text(), m_hooks.items.at(0)->Name);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
        SelChannelWidget *picker = m_page->channelPicker();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        // It opens with the device's ticks of the tree.
        QCOMPARE(picker->device(), m_hooks.items.at(0).get());
        QListWidget *rows = picker->list();
        // The picker lists all channels of the device and not only the ticked ones; the tick
        // states carry over from the tree.
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->item(0)->checkState(), Qt::Checked);
        QCOMPARE(rows->item(1)->checkState(), Qt::Unchecked);
        // A row's check box ticks the channel in the tree; the other device stays as it was.
        const QRect second = rows->visualItemRect(rows->item(1));
        // The rectangle is in viewport coordinates, so the click goes to the viewport. Twelve
        // pixels from the left edge lands on the row's check box.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(second.left() + 12, second.center().y()));
        QCOMPARE(rows->item(1)->checkState(), Qt::Checked);
        QCOMPARE(channelItem(0, 1)->checkState(0), Qt::Checked);
        QCOMPARE(channelItem(1, 0)->checkState(0), Qt::Unchecked);
        // The select-all box (every row ticked now) unticks them all.
        QVERIFY(picker->allBox()->isChecked());
        QTest::mouseClick(picker->allBox(), Qt::LeftButton, {}, QPoint(4, picker->allBox()->height() / 2));
        QCOMPARE(channelItem(0, 0)->checkState(0), Qt::Unchecked);
        QCOMPARE(channelItem(0, 1)->checkState(0), Qt::Unchecked);
        picker->hide();
        tickOnly({});
    }

    void aChannelTheDeviceLacksPlaysNothing()
    {
        // A player outside the page, so the page's picked hit and its player stay as they are.
        KXFacePlaybackWidget player(kxtest::appContext(nullptr, kxTreeModel::instance()));
        DeviceIteminfo *recorder = m_hooks.items.front().get();
        // Channel 9 does not exist on a recorder with two channels. Play can be pressed, but it
        // must not even begin a search.
        player.setPlaybackParam(recorder, 9, QDateTime::currentDateTimeUtc().addSecs(-60), QDateTime(),
                                QByteArray());
        QTest::mouseClick(player.playButton(), Qt::LeftButton);
        QVERIFY(!player.isSearching());
        QVERIFY(!player.isPlaying());
        // No device at all: nothing to press.
        player.setPlaybackParam(nullptr, 0, QDateTime::currentDateTimeUtc(), QDateTime(), QByteArray());
        // Without a device the button is disabled, unlike the case above, where the missing
        // channel is found out only on pressing Play.
        QVERIFY(!player.playButton()->isEnabled());
    }

    void twoDevicesOfOneNameKeepTheirOwnResults()
    {
        // Channel 1 of both recorders: each gets its own tab and only its own results.
        tickOnly({{0, 0}, {1, 0}});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QCOMPARE(m_page->deviceTabs()->count(), 2);
        QVERIFY(QTest::qWaitFor([&] { return m_page->resultGrid()->cards().size() == 30; }, kSearchWaitMs));
        // The first tab is the selected one after a search, so the page count is that of the first
        // recorder's channel 0, any gender.
        QCOMPARE(m_page->pageCountText(),
                 QStringLiteral("/%1").arg((expectedSearchCount(searchLibrary("nvr-ai"), 0, -1) + 29) / 30));
        m_page->deviceTabs()->setCurrentIndex(1);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Thirty cards alone would already be true of the first recorder's page. The total
                // of 40 ties the wait to the second one, and (40 + 29) / 30 gives its 2 pages.
                return m_page->currentSearch()->total() == 40 && m_page->resultGrid()->cards().size() == 30;
            },
            kSearchWaitMs));
        QCOMPARE(m_page->currentSearch()->device()->ID, 8);
        QCOMPARE(m_page->pageCountText(), QStringLiteral("/2"));
        // The second recorder's snapshots are its own: each card is one of its snapshots, at its time.
        QHash<qint64, qint64> second;
        for (const kxsim::FaceSnapshot &s : searchLibrary("nvr-ai2").snapshots.snapshots)
            second.insert(s.uuid, s.start);
        for (KXFacePicCard *card : m_page->resultGrid()->cards()) {
            const qint64 uuid = card->record().value("UUId").toVariant().toLongLong();
            QVERIFY(second.contains(uuid));
            QCOMPARE(card->record().value("StartTime").toVariant().toLongLong(), second.value(uuid));
        }
    }

    void theWaitingPlateStaysUntilThePageArrives()
    {
        tickOnly({{0, 0}});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        // The plate is up as soon as the click returns, before any answer has been handled, so the
        // page cannot be operated in between.
        QVERIFY(m_page->isWaiting());
        // The plate is looked up as the active modal widget, which also shows that it blocks input
        // to the rest of the application.
        auto *plate = qobject_cast<WaitingDialog *>(QApplication::activeModalWidget());
        QVERIFY(plate);
        QVERIFY(plate->isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kSearchWaitMs));
        // Read without another wait: the end of waiting has to mean that the cards are in place.
        QCOMPARE(m_page->resultGrid()->cards().size(), 30);
        // Paging waits for the next page's pictures as well.
        QTest::mouseClick(button("m_pBtnNext"), Qt::LeftButton);
        QVERIFY(m_page->isWaiting());
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kSearchWaitMs));
        QCOMPARE(m_page->pageText(), QStringLiteral("2"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The device never answers the listing of the results (or the pictures of the next page): the
    // request's time-out ends the waiting plate, and the page shows what the search has, rather than
    // keeping the plate up for the plate's whole minute and every page turn after it.
    void anUnansweredRequestEndsTheWait()
    {
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        tickOnly({{0, 0}});
        // The time-out is set for all requests, not only this page's. Half a second keeps the test
        // short; it is put back before the result is checked, because a failed check returns at
        // once.
        FaceOperateObj::setReplyTimeoutMs(500);
        // The search's count comes; the listing that follows it is lost.
        wc.holdAnswers(kxsim::Call::FaceParam, 1);
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(m_page->isWaiting());
        // One held answer shows that the count has come through and the listing has been asked.
        // Only then is the loss arranged.
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::FaceParam) == 1; }, kSearchWaitMs));
        // The drop is ordered before the release, so the held answer is discarded on its way out
        // instead of reaching the page.
        wc.dropAnswers(kxsim::Call::FaceParam, 1);
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 1);
        const bool ended = QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kSearchWaitMs);
        FaceOperateObj::setReplyTimeoutMs(FaceOperateObj::kReplyTimeoutMs);
        QVERIFY(ended);
        QVERIFY(!m_page->currentSearch()->isBusy());
        QCOMPARE(m_page->resultGrid()->cards().size(), 0);
        // The count did arrive, but without a listing there is nothing to page through, so the
        // page shows "/0" and no cards.
        QCOMPARE(m_page->pageCountText(), QStringLiteral("/0"));
        // A search that is answered shows its pages again.
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kSearchWaitMs));
        QCOMPARE(m_page->resultGrid()->cards().size(), 30);
        // The pictures of page 2 are lost: page 2 shows without them, and the plate ends.
        FaceOperateObj::setReplyTimeoutMs(500);
        // The search is finished here, so the next answer to be lost is the one to the picture
        // request that turning the page sends. No holding is needed.
        wc.dropAnswers(kxsim::Call::FaceParam, 1);
        QTest::mouseClick(button("m_pBtnNext"), Qt::LeftButton);
        QVERIFY(m_page->isWaiting());
        const bool pageEnded = QTest::qWaitFor([&] { return !m_page->isWaiting(); }, kSearchWaitMs);
        FaceOperateObj::setReplyTimeoutMs(FaceOperateObj::kReplyTimeoutMs);
        QVERIFY(pageEnded);
        QCOMPARE(m_page->pageText(), QStringLiteral("2"));
        // The difference from the lost listing: the records of page 2 are already known, so its 30
        // cards are shown and only their pictures are missing.
        QCOMPARE(m_page->resultGrid()->cards().size(), 30);
    }

    void aResultsMenuComparesTheSpanWithItsFace()
    {
        tickOnly({{0, 0}, {0, 1}});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return !m_page->isWaiting() && !m_page->resultGrid()->cards().isEmpty(); }, kSearchWaitMs));
        // A snapshot of a library person: the device knows whom it shows.
        KXFacePicCard *card = nullptr;
        // Keeps the last card with a MatchedId; a stranger's card would not serve to compare with
        // a library person.
        for (KXFacePicCard *c : m_page->resultGrid()->cards())
            if (c->record().contains("MatchedId"))
                card = c;
        QVERIFY(card);
        const QJsonObject picked = card->record();
        // Taken before the comparison, which replaces the page's search and its total.
        const int before = m_page->currentSearch()->total();
        QTest::mouseClick(card, Qt::RightButton, {}, QPoint(20, 20));
        QMenu *menu = m_page->resultGrid()->cardMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), textById(Text::Compare));
        const int compareEntries = m_page->compareList().size();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The search is fetched anew on each turn because the comparison may replace it,
                // and it may be null for a moment. A total above 0 is part of the condition so
                // that a search that has only just begun does not end the wait.
                FaceSnapshotSearch *s = m_page->currentSearch();
                return s && !s->isBusy() && !m_page->isWaiting() && s->total() > 0 &&
                       !m_page->resultGrid()->cards().isEmpty();
            },
            kSearchWaitMs));
        // Only the snapshots of the same visitor, the picked one among them; the compare list is untouched.
        QVERIFY(m_page->currentSearch()->total() < before);
        bool pickedFound = false;
        for (KXFacePicCard *hit : m_page->resultGrid()->cards()) {
            // Equal features are how the result is recognised as showing the same visitor as the
            // picked card.
            QCOMPARE(hit->record().value("Feature"), picked.value("Feature"));
            pickedFound = pickedFound || hit->record().value("UUId") == picked.value("UUId");
        }
        // Only the first page is looked through. With more than one page the picked snapshot may
        // lie on a later one, so its absence counts as a failure only for a single page.
        QVERIFY(pickedFound || m_page->currentSearch()->pageCount() > 1);
        QCOMPARE(m_page->compareList().size(), compareEntries);
    }

    void anotherDetectionKindClosesTheObjectTabs()
    {
        // A second page in the object search mode, so its tabs and ticks do not mix with those of
        // the shared page. It needs its own reloadDevices() before the tree has rows to tick.
        KXFaceID objects(kxtest::appContext(nullptr, kxTreeModel::instance()));
        objects.setSearchMode(false);
        objects.resize(1400, 820);
        objects.show();
        QVERIFY(QTest::qWaitForWindowExposed(&objects));
        objects.reloadDevices();
        QTreeWidget *tree = objects.channelTree();
        tree->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(objects.findChild<QPushButton *>("m_pBtnSearchHV"), Qt::LeftButton);
        QCOMPARE(objects.deviceTabs()->count(), 2);
        auto *pd = objects.findChild<QRadioButton *>("radioPD");
        auto *pid = objects.findChild<QRadioButton *>("radioPID");
        // The kind shown again: nothing closes.
        QTest::mouseClick(pd, Qt::LeftButton);
        QCOMPARE(objects.deviceTabs()->count(), 2);
        QTest::mouseClick(pid, Qt::LeftButton);
        QVERIFY(pid->isChecked());
        QCOMPARE(objects.deviceTabs()->count(), 0);
        QVERIFY(!objects.currentSearch());
        // The two texts joined: page "0" and page count "/0".
        QCOMPARE(objects.pageText() + objects.pageCountText(), QStringLiteral("0/0"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(tree->topLevelItem(1)->child(0)->checkState(0), Qt::Unchecked);
        // The closed searches may still have a wait running. It is left to end before the page, a
        // local object, is destroyed.
        QVERIFY(QTest::qWaitFor([&] { return !objects.isWaiting(); }, kSearchWaitMs));
    }

    // Each device's tab tells its result total; while a hit plays, the other device's tab is refused.
    void deviceTabsTellTotalsAndWaitForPlayback()
    {
        tickOnly({{0, 0}, {1, 0}});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QTabBar *tabs = m_page->deviceTabs();
        QCOMPARE(tabs->count(), 2);
        // Both tabs carry the same name, so the total in brackets is what a person can tell them
        // apart by; the second recorder's is 40.
        const QString first =
            QStringLiteral("Reception AI[%1]").arg(expectedSearchCount(searchLibrary("nvr-ai"), 0, -1));
        const QString second =
            QStringLiteral("Reception AI[%1]").arg(expectedSearchCount(searchLibrary("nvr-ai2"), 0, -1));
        // Both totals have to appear although only the first tab is selected, so the search runs
        // for every ticked device and not just for the one shown.
        QVERIFY2(QTest::qWaitFor([&] { return tabs->tabText(0) == first && tabs->tabText(1) == second; },
                                 kSearchWaitMs),
                 qPrintable(tabs->tabText(0) + " / " + tabs->tabText(1)));
        QVERIFY(facetest::searchShown(m_page.get(), 30, kSearchWaitMs));
        KXFacePicCard *hit = m_page->resultGrid()->cards().first();
        // The player needs a picked hit before Play can do anything.
        QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(10, 10));
        KXFacePlaybackWidget *player = m_page->hitPlayer();
        QTest::mouseClick(player->playButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return player->isPlaying(); }, kSearchWaitMs));
        if (m_notices.popup())
            m_notices.popup()->hide();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 0);
        // The refused click must leave the search on the first recorder too; the tab bar alone
        // could stay put while the page changed underneath.
        QCOMPARE(m_page->currentSearch()->device()->ID, qint64(7));
        QVERIFY(m_notices.popup() && m_notices.popup()->isVisible());
        QCOMPARE(m_notices.popup()->contentText(), textById(Text::StopThePlaybackFirst));
        // Stopped: the tab changes.
        QTest::mouseClick(player->stopButton(), Qt::LeftButton);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(m_page->currentSearch()->device()->ID, qint64(8));
    }

    void closingDeviceTabs_data()
    {
        // The last column is the ID of the device shown afterwards, 7 for the first tab and 8 for
        // the second. It is a qint64 because QFETCH needs the exact type of the column.
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("closed");
        QTest::addColumn<qint64>("shownAfter");
        QTest::newRow("selected first: the right one takes over") << 0 << 0 << qint64(8);
        QTest::newRow("selected last: the left one takes over") << 1 << 1 << qint64(7);
        QTest::newRow("unselected: the selection stays") << 0 << 1 << qint64(7);
    }

    void closingDeviceTabs()
    {
        QFETCH(int, selected);
        QFETCH(int, closed);
        QFETCH(qint64, shownAfter);
        tickOnly({{0, 0}, {1, 0}});
        QTest::mouseClick(m_page->findChild<QPushButton *>("m_pBtnSearch"), Qt::LeftButton);
        QTabBar *tabs = m_page->deviceTabs();
        QCOMPARE(tabs->count(), 2);
        tabs->setCurrentIndex(selected);
        QVERIFY(facetest::searchShown(m_page.get(), 30, kSearchWaitMs));
        // Read before the click, as closing a tab shifts the indices and takes its data away. The
        // tab's data is the device ID.
        const qint64 closedId = tabs->tabData(closed).toLongLong();
        QWidget *close = tabs->tabButton(closed, QTabBar::RightSide);
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(tabs->count(), 1);
        // Checked at once: the neighbour takes over during the click, before its cards are shown,
        // which is waited for next.
        QCOMPARE(m_page->currentSearch()->device()->ID, shownAfter);
        QVERIFY(facetest::searchShown(m_page.get(), 30, kSearchWaitMs));
        // The cards are the remaining device's, and the closed device's channels are no longer ticked.
        QHash<qint64, bool> own;
        for (const kxsim::FaceSnapshot &s :
             searchLibrary(shownAfter == 7 ? "nvr-ai" : "nvr-ai2").snapshots.snapshots)
            own.insert(s.uuid, true);
        for (KXFacePicCard *card : m_page->resultGrid()->cards())
            QVERIFY(own.contains(card->record().value("UUId").toVariant().toLongLong()));
        // Turns the device ID into its tree row, 7 into 0 and 8 into 1. Closing a tab unticks that
        // device's channel, so the next search leaves it out, and must not touch the other's.
        QCOMPARE(channelItem(closedId == 7 ? 0 : 1, 0)->checkState(0), Qt::Unchecked);
        QCOMPARE(channelItem(shownAfter == 7 ? 0 : 1, 0)->checkState(0), Qt::Checked);

        // The only tab closed: nothing left to page.
        QTest::mouseClick(tabs->tabButton(0, QTabBar::RightSide), Qt::LeftButton);
        QCOMPARE(tabs->count(), 0);
        QVERIFY(!m_page->currentSearch());
        QVERIFY(m_page->resultGrid()->cards().isEmpty());
        QCOMPARE(m_page->pageText(), QStringLiteral("0"));
        QCOMPARE(m_page->pageCountText(), QStringLiteral("/0"));
        // With the last tab gone the picked hit is dropped as well, so the pane and player hold
        // nothing from a closed search.
        QVERIFY(m_page->pickedRecord().isEmpty());
    }
};

// The class is declared in a source file, so the moc output included below belongs to it: without
// that include the functions promised by Q_OBJECT would be missing when linking.
KX_TEST(TstFaceSearch)
#include "tst_face_search.moc"
