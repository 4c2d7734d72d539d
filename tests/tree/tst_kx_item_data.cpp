/*
 * Tests the tree's items on their own: the model an item names, where a new child goes, the child
 * list, the preview status of a channel, the alarm list, the icons and the matching of names. Most
 * tests build a group or channel on the stack or through the two helpers, change it directly and
 * read its fields back. The table tests pair a function ending in _data, which fills the rows,
 * with one that runs once per row. Signals are caught by a QSignalSpy, which must exist before the
 * call that emits them. Timed behaviour runs on the real event loop.
 */
#include "kx_test.h"

#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QSignalSpy>

#include <memory>

namespace {

// The caller owns the returned item until it hands it to a parent with appendChild().
kxItemData *group(const QString &name)
{
    auto *item = new kxGroupData;
    item->setName(name);
    return item;
}

// The sort number also makes the name, so channel(2) is called "ch2". Groups are placed by name
// and channels by this number.
kxItemData *channel(quint64 sortNo)
{
    auto *item = new kxChannelData;
    item->m_nSortNo = sortNo;
    item->setName(QString("ch%1").arg(sortNo));
    return item;
}

}  // namespace

class TstKxItemData : public QObject {
    Q_OBJECT

private slots:
    // An item names its model until that model goes, never a model made after it (even at the same
    // address); a child without a live model takes its new parent's, one with a live model keeps it.
    void itemsNameOnlyALiveModel()
    {
        // The models are held by pointer so that the test can end each one at a chosen moment
        // while the items live on.
        auto first = std::make_unique<kxTreeModel>();
        auto second = std::make_unique<kxTreeModel>();
        std::unique_ptr<kxItemData> loose(channel(1));
        std::unique_ptr<kxItemData> kept(channel(2));
        QCOMPARE(loose->treeModel(), nullptr);
        loose->setTreeModel(first.get());
        kept->setTreeModel(second.get());
        QCOMPARE(loose->treeModel(), first.get());
        QCOMPARE(kept->treeModel(), second.get());

        first.reset();
        QCOMPARE(loose->treeModel(), nullptr);
        // The allocator may place this model where the first one was. An item that merely kept the
        // old address would then seem to belong to the new model, so the check is made again with
        // the third model alive.
        auto third = std::make_unique<kxTreeModel>();
        QCOMPARE(loose->treeModel(), nullptr);

        kxItemData *parent = group(QStringLiteral("G"));
        parent->setTreeModel(third.get());
        // release() gives up the test's ownership, because the parent deletes its children.
        // Keeping the unique_ptr as well would delete the item twice.
        parent->appendChild(loose.release());
        parent->appendChild(kept.release());
        QCOMPARE(parent->child(0)->treeModel(), third.get());
        QCOMPARE(parent->child(1)->treeModel(), second.get());
        delete parent;

        // A model's own items are deleted with it and tell it nothing once it is going.
        kxItemData *inside = group(QStringLiteral("H"));
        inside->setTreeModel(third.get());
        // The model becomes the QObject parent here, so reset() below deletes the item from within
        // the model's own destruction. The test passes if that ends without a crash.
        inside->setParent(third.get());
        third.reset();
    }

    void insertPosition_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<int>("position");
        // "g:" groups by name, "c:" channels by sort number.
        const QStringList mixed{"g:A", "g:B", "c:1", "c:2"};
        QTest::newRow("group after its run") << mixed << "g:C" << 2;
        // The existing c:1 is at index 2, and the new one goes behind it at 3, so items of equal
        // key keep the order in which they came.
        QTest::newRow("equal channel keys go after") << mixed << "c:1" << 3;
        QTest::newRow("group first by name") << mixed << "g:0" << 0;
        QTest::newRow("channel at the end") << mixed << "c:9" << 4;
        QTest::newRow("group among channels only") << QStringList{"c:1", "c:2"} << "g:Z" << 0;
        QTest::newRow("empty") << QStringList{} << "c:5" << 0;
        // Upper-case letters come before lower-case ones by character code: B, C, a. So C lands at
        // 1, between the two.
        QTest::newRow("case-sensitive names") << QStringList{"g:B", "g:a"} << "g:C" << 1;
    }
    void insertPosition()
    {
        QFETCH(QStringList, children);
        QFETCH(QString, inserted);
        QFETCH(int, position);
        auto make = [](const QString &spec) {
            // mid(2) cuts the "g:" or "c:" prefix. Both helpers return the base pointer, which
            // gives the conditional a single type.
            return spec.startsWith("g:") ? group(spec.mid(2)) : channel(spec.mid(2).toULongLong());
        };
        kxGroupData parent;
        for (const QString &spec : children)
            parent.appendChild(make(spec));
        // insertPosition() only answers where the item would go and does not add it, so the test
        // still owns the item and frees it here.
        std::unique_ptr<kxItemData> item(make(inserted));
        QCOMPARE(parent.insertPosition(item.get()), position);
    }

    void childListEdges()
    {
        kxGroupData parent;
        kxItemData *a = group("a");
        parent.appendChild(a);
        QCOMPARE(parent.child(-1), nullptr);
        QCOMPARE(parent.child(parent.childCount()), nullptr);
        QVERIFY(!parent.removeChildAt(5));
        QCOMPARE(parent.childCount(), 1);
        QCOMPARE(a->parent(), &parent);
        // No ID was set on the child, so it is found under the 0 it starts with.
        QCOMPARE(parent.findChildById(0), a);
        // Removing a child detaches it without deleting it. The pointer stays valid for the row
        // query, and the test has to delete the item itself.
        QVERIFY(parent.removeChild(a));
        QCOMPARE(parent.rowOfChild(a), -1);
        delete a;
    }

    // Channel state (0 online, 1 logged out, 2 failed, 3 asleep) on a preview status.
    void previewStateMachine_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<int>("wireless");
        QTest::newRow("offline comes online") << 0 << 0 << 1 << false << 1;
        QTest::newRow("playing stays playing") << 2 << 0 << 2 << false << 0;
        QTest::newRow("lost comes back") << 3 << 0 << 1 << false << 0;
        // Falling asleep gives status 6 from both playing and idle, but the timer starts only
        // where a picture was playing. The two rows differ in nothing but the status before.
        QTest::newRow("playing falls asleep") << 2 << 3 << 6 << true << 0;
        QTest::newRow("idle falls asleep") << 1 << 3 << 6 << false << 0;
        QTest::newRow("playing loses connection") << 2 << 2 << 3 << true << 0;
        QTest::newRow("alarm while playing loses connection") << 5 << 2 << 3 << true << 0;
        QTest::newRow("idle loses connection") << 1 << 2 << 0 << false << 0;
        QTest::newRow("logged out") << 2 << 1 << 0 << false << 0;
        // State 9 is none of the known ones, so status 4 must come out unchanged and no timer may
        // start.
        QTest::newRow("unknown state") << 4 << 9 << 4 << false << 0;
    }
    void previewStateMachine()
    {
        QFETCH(int, before);
        QFETCH(int, state);
        QFETCH(int, after);
        QFETCH(bool, timer);
        QFETCH(int, wireless);
        kxChannelData item;
        item.m_nPreviewStatus = before;
        // One alarm is put in beforehand so that clearing it can be seen. States 1 and 2 empty the
        // list, while 0, 3 and the unknown 9 keep it.
        item.m_alarmTypes = {4};
        QSignalSpy started(&item, &kxChannelData::startWirelessPreview);
        item.applyChannelState(state);
        QCOMPARE(item.m_nPreviewStatus, after);
        QCOMPARE(item.statusTimerActive(), timer);
        QCOMPARE(started.count(), wireless);
        QCOMPARE(item.m_alarmTypes.isEmpty(), state == 1 || state == 2);
    }

    void lostChannelReportsAfterTheTimeout()
    {
        kxChannelData item;
        item.m_nPreviewStatus = kxChannelData::Playing;
        QSignalSpy video(&item, &kxChannelData::videoState);
        item.applyChannelState(2);
        // wait() returns at the first emission or gives up after 5000 ms, so kStatusTimeoutMs has
        // to stay below that. It counts only signals that arrive while it waits, so a report sent
        // straight from applyChannelState() would fail here.
        QVERIFY(video.wait(5000));
        QCOMPARE(video.count(), 1);
        QCOMPARE(video.at(0).at(0).toBool(), true);
        QVERIFY(!item.statusTimerActive());
    }

    void channelBackInTimeNeverReportsLoss()
    {
        kxChannelData item;
        item.m_nPreviewStatus = kxChannelData::Playing;
        QSignalSpy video(&item, &kxChannelData::videoState);
        // The loss starts the timer, and the return in the next line has to stop it. The one
        // signal counted at once carries false, the report that the picture is not lost.
        item.applyChannelState(2);
        item.applyChannelState(0);
        QCOMPARE(video.count(), 1);
        QCOMPARE(video.at(0).at(0).toBool(), false);
        // Waits 200 ms past the timeout, so a timer left running would have fired by now and
        // raised the count to 2.
        QTest::qWait(kxChannelData::kStatusTimeoutMs + 200);
        QCOMPARE(video.count(), 1);
        QCOMPARE(item.m_nPreviewStatus, int(kxChannelData::Online));
    }

    void matchRule_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("match");
        // The name "x" does not contain "cam", so this row passes only if the type decides before
        // the name is looked at.
        QTest::newRow("top group always in mode 1") << 1 << 1 << "x" << true;
        QTest::newRow("add-channel device hidden in mode 1") << 7 << 1 << "cam" << false;
        QTest::newRow("group by name") << 2 << 1 << "Front Cam" << true;
        QTest::newRow("group not matching") << 2 << 1 << "Yard" << false;
        QTest::newRow("channel by name") << 3 << 1 << "CAMERA" << true;
        QTest::newRow("no channel in mode 2") << 3 << 2 << "cam" << false;
        QTest::newRow("top group hidden in mode 3") << 1 << 3 << "cam" << false;
        QTest::newRow("everything else in mode 3") << 2 << 3 << "zzz" << true;
        QTest::newRow("face mode needs face groups") << 2 << 5 << "cam" << false;
        QTest::newRow("unknown mode") << 2 << 42 << "zzz" << true;
    }
    void matchRule()
    {
        QFETCH(int, type);
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(bool, match);
        // Type 3 needs a real channel object, and the other types in the table are all groups. The
        // casts give both branches one pointer type, which the conditional operator demands.
        std::unique_ptr<kxItemData> item(type == 3 ? static_cast<kxItemData *>(new kxChannelData)
                                                   : static_cast<kxItemData *>(new kxGroupData));
        // Replaces the type the constructor set, so one group class can stand in for types 1, 2
        // and 7.
        item->setItemType(type);
        item->setName(name);
        QCOMPARE(item->matches(QRegExp("cam", Qt::CaseInsensitive, QRegExp::FixedString), mode), match);
    }

    // The search of names answers as QString does, on the fast ASCII path and off it.
    void textSearchAnswersAsQString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("found");
        QTest::newRow("other case") << "Camera 3750-1"
                                    << "camERA 3750" << true;
        QTest::newRow("at the end") << "Camera 3750-1"
                                    << "0-1" << true;
        // The try at index 0 fails on its third character, a against b. The search has to go back
        // to index 1, where "aab" fits; going on from the place of the mismatch would miss it.
        QTest::newRow("restart after a partial match") << "aaab"
                                                       << "AAB" << true;
        QTest::newRow("missing") << "Camera 3750-1"
                                 << "3751" << false;
        QTest::newRow("longer than the text") << "Cam"
                                              << "Camera" << false;
        QTest::newRow("empty part") << "Camera"
                                    << "" << true;
        QTest::newRow("empty text") << ""
                                    << "a" << false;
        // The codes of [ and { differ by 0x20, just like those of a letter in its two cases.
        // Folding by that bit without checking for a letter would wrongly match them.
        QTest::newRow("punctuation is not folded") << "Door [1]"
                                                   << "{1}" << false;
        // U+212A is the Kelvin sign, whose case folding is a plain k. A non-ASCII text can
        // therefore contain an ASCII part, and may not be ruled out early.
        QTest::newRow("non-ASCII text folds to ASCII")
            << QChar(0x212A) + QStringLiteral("amera") << "kam" << true;
        QTest::newRow("non-ASCII part") << QString::fromUtf8("Tür Süd") << QString::fromUtf8("SÜD") << true;
        // The text has 81 characters and the part 71, and the match starts at index 10. Its last
        // letter is the only y in either string, so no earlier start fits.
        QTest::newRow("part longer than the fast path")
            << QString(80, 'x') + "Y" << QString(70, 'X') + "y" << true;
    }
    void textSearchAnswersAsQString()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, found);
        QCOMPARE(text.contains(part, Qt::CaseInsensitive), found);  // the reference
        QCOMPARE(kxItemData::textContains(text, part, Qt::CaseInsensitive), found);
        QCOMPARE(kxItemData::textContains(text, part, Qt::CaseSensitive), text.contains(part));
    }

    // One prepared search serves a whole pass over the tree: every name gets the answer its pattern
    // gives, whatever names came before it.
    void preparedSearchAnswersAsItsPattern_data()
    {
        QTest::addColumn<QRegExp>("pattern");
        QTest::newRow("fixed, any case") << QRegExp("cAm", Qt::CaseInsensitive, QRegExp::FixedString);
        QTest::newRow("fixed, exact case") << QRegExp("Cam", Qt::CaseSensitive, QRegExp::FixedString);
        QTest::newRow("fixed, non-ASCII")
            << QRegExp(QString::fromUtf8("SÜD"), Qt::CaseInsensitive, QRegExp::FixedString);
        QTest::newRow("fixed, empty") << QRegExp(QString(), Qt::CaseInsensitive, QRegExp::FixedString);
        QTest::newRow("wildcard") << QRegExp("cam*1", Qt::CaseInsensitive, QRegExp::Wildcard);
        QTest::newRow("regular expression") << QRegExp("^Door \\d$", Qt::CaseSensitive, QRegExp::RegExp2);
    }
    void preparedSearchAnswersAsItsPattern()
    {
        QFETCH(QRegExp, pattern);
        // Built once outside the loop, so anything the search carried over from one name to the
        // next would show up as a wrong answer.
        const kxNameSearch search(pattern);
        const QStringList names{"Camera 1",
                                "camera 2",
                                "CAM",
                                "Door 7",
                                "Door 12",
                                QString(),
                                QString::fromUtf8("Tür Süd"),
                                QChar(0x212A) + QStringLiteral("amera 1"),
                                "x Camera 3751-1 y"};
        for (const QString &name : names) {
            // A fixed string is checked against QString::contains() and other syntaxes against
            // indexIn(), where a match anywhere in the name counts. "cam*1" therefore also fits
            // the middle of "x Camera 3751-1 y".
            const bool expected = pattern.patternSyntax() == QRegExp::FixedString
                                      ? name.contains(pattern.pattern(), pattern.caseSensitivity())
                                      : pattern.indexIn(name, 0) != -1;
            QVERIFY2(search.matches(name) == expected, qPrintable(name));
        }
    }

    void groupIconsByState()
    {
        kxGroupData item;
        item.m_nIconState = 3;
        QVERIFY(item.icon(Qt::DecorationRole).isNull());
        item.m_nIconState = 1;
        QVERIFY(!item.icon(Qt::DecorationRole).isNull());
        QVERIFY(!item.icon(364).isNull());
    }

    void alarmTypesKeepDuplicates()
    {
        kxChannelData item;
        item.setAlarm(4, true);
        item.setAlarm(4, true);
        // Alarm 9 was never set, so clearing it changes nothing. Clearing 4 then takes away one of
        // its two entries and leaves the other.
        item.setAlarm(9, false);
        item.setAlarm(4, false);
        QCOMPARE(item.m_alarmTypes, QList<int>{4});
    }
};

KX_TEST(TstKxItemData)
#include "tst_kx_item_data.moc"
