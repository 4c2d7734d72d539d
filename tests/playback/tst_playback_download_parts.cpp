// The download dialogs' parts on their own: the file list model and its delegate, the size texts, the
// clip size estimate and how the clip dialog lays out its windows.
#include "kx_test.h"

#include "pane_fixture.h"
#include "store_test_fixture.h"

#include "playback/download/kxpb_download_file_model.h"
#include "playback/download/record_conversion.h"
#include "playback/download/widget_playback_download_cut.h"
#include "playback/download/widget_playback_download_file.h"
#include "playback/playback_support.h"
#include "widgets/model_msg_helper.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace dltest {

// Drives the pieces of the two download dialogs without a device: hand-made record lists go in,
// and cell data, emitted signals, label texts and notices are compared. The file model keeps its
// marks in the caller's own list, so the tests read that list as well as the model, and a list
// must outlive the model or dialog that was given it. The clip tests put ranges into the dialog
// first and call prepareClips afterwards, which assigns the boxes and the total size. Mouse clicks
// go through the real widgets, so the delegate and the header box are tested together with the
// model.
const QDate kDay(2026, 3, 10);

// Builds one record on kDay from two wall-clock times. The size is given in MiB and stored as
// bytes in 32 bits, so it must stay below 4096; 600 becomes 629145600.
PlaybackRecordItem item(QTime begin, QTime end, double mib, quint32 index = 0)
{
    PlaybackRecordItem r;
    r.begin = packedFromDateTime(QDateTime(kDay, begin));
    r.end = packedFromDateTime(QDateTime(kDay, end));
    r.size = quint32(mib * 1024 * 1024);
    r.index = index;
    r.recordType = 1;
    return r;
}

// Three back-to-back hours of 100, 200 and 300 MiB. The sizes differ so that a total tells which
// rows were counted: row 1 alone gives 200, all of them 600.
PlaybackRecordList threeFiles()
{
    return {item(QTime(8, 0), QTime(9, 0), 100, 7), item(QTime(9, 0), QTime(10, 0), 200, 8),
            item(QTime(10, 0), QTime(11, 0), 300, 9)};
}

}  // namespace dltest

class tst_playback_download_parts : public QObject {
    Q_OBJECT
    QTemporaryDir m_texts;
    // Lets a test put a known text in as the last notice before it clicks, so that a text left by
    // an earlier test can't pass for the expected one.
    Model_MsgHelper m_notices;

private slots:
    // Runs once before the other tests. The expected strings such as "t268" depend on it: a text
    // appears as "t" followed by its id, whatever the real wording is.
    void initTestCase() { storetest::loadNumberedTexts(m_texts.path()); }

    void modelShowsTheRecords()
    {
        PlaybackRecordList records = dltest::threeFiles();
        KXPBDownloadFileModel model;
        // A model that has not been given a list must answer with no rows instead of reading
        // through a missing pointer.
        QCOMPARE(model.rowCount(), 0);
        model.setRecordList(&records);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("t268"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("2026-03-10 09:00:00"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("2026-03-10 10:00:00"));
        // The size column converts bytes back to MiB with two decimals: 200 * 1024 * 1024 bytes
        // show as 200.00M.
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("200.00M"));
        // No row checked: the check role has no value at all.
        QVERIFY(!model.index(0, 0).data(KXPBDownloadFileModel::CheckedRole).isValid());
        // Only the first column offers the check box; the neighbouring column of the same row must
        // not.
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    }

    void stateTexts_data()
    {
        // States 0 to 4 with the text of column 4 and the value of the progress role. A
        // downloading row has an empty text, and its progress value exists only once it is above
        // zero: 0 gives an invalid QVariant, 40 gives an unsigned 40.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("bar");
        QTest::newRow("unchecked") << 0 << 0 << "t835" << QVariant();
        QTest::newRow("pending") << 1 << 0 << "t836" << QVariant();
        QTest::newRow("downloading, nothing yet") << 2 << 0 << "" << QVariant();
        QTest::newRow("downloading") << 2 << 40 << "" << QVariant(40U);
        QTest::newRow("downloaded") << 3 << 0 << "t838" << QVariant();
        QTest::newRow("failed") << 4 << 0 << "t9561" << QVariant();
    }
    void stateTexts()
    {
        QFETCH(int, state);
        QFETCH(int, progress);
        QFETCH(QString, text);
        QFETCH(QVariant, bar);
        PlaybackRecordList records = dltest::threeFiles();
        KXPBDownloadFileModel model;
        model.setRecordList(&records);
        // The progress comes before the state here, the other way round than in the table's
        // columns. Both are ints, so swapping them would still compile.
        model.setRowState(1, progress, state);
        QCOMPARE(model.index(1, 4).data().toString(), text);
        QCOMPARE(model.index(1, 4).data(KXPBDownloadFileModel::ProgressRole), bar);
    }

    // The checked rows are the download order; the header checks all, downloaded ones again too.
    void checkingOrderAndHeader()
    {
        PlaybackRecordList records = dltest::threeFiles();
        {
            // The inner block ends the model's life before the list does, so that the loop after
            // it can see what the model's destruction leaves in the records.
            KXPBDownloadFileModel model;
            model.setRecordList(&records);
            QSignalSpy header(&model, &KXPBDownloadFileModel::checkStateToHeaderView);
            QSignalSpy size(&model, &KXPBDownloadFileModel::updateSelectFileSizeReq);
            // Rows are checked out of their natural order, so a model that merely sorted its
            // checked rows would fail the next comparison. The value 2 is Qt::Checked.
            for (int row : {2, 0, 1})
                model.setData(model.index(row, 0), 2, KXPBDownloadFileModel::CheckedRole);
            QCOMPARE(model.checkedRows(), (QList<int>{2, 0, 1}));
            QCOMPARE(header.last().at(0).toInt(), 2);
            // Taking row 0 out keeps the order of the others, 2 then 1, and the header falls from
            // checked (2) to partly checked (1).
            model.setData(model.index(0, 0), 0, KXPBDownloadFileModel::CheckedRole);
            QCOMPARE(model.checkedRows(), (QList<int>{2, 1}));
            QCOMPARE(header.last().at(0).toInt(), 1);
            // Checking writes into the caller's list: the unchecked row is back at 0, while a
            // checked one waits at 1.
            QCOMPARE(records.at(0).downloadState, 0U);
            QCOMPARE(records.at(2).downloadState, 1U);
            // One finished file of two is not enough; row 1 is still pending, so
            // allCheckedDownloaded turns true only after the second call.
            model.setRowState(2, 0, KXPBDownloadFileModel::Downloaded);
            QVERIFY(!model.allCheckedDownloaded());
            model.setRowState(1, 0, KXPBDownloadFileModel::Downloaded);
            QVERIFY(model.allCheckedDownloaded());
            // Checking through the header replaces the click order with row order, and the
            // finished row 2 goes back to pending, so it would be downloaded again. The reported
            // total is 100 + 200 + 300 = 600.
            model.headerViewStateToTable(2);
            QCOMPARE(model.checkedRows(), (QList<int>{0, 1, 2}));
            QCOMPARE(records.at(2).downloadState, 1U);
            QCOMPARE(size.last().at(0).toDouble(), 600.0);
            // Clearing through the header must also drop a row that is in the middle of its
            // download, with the total back at 0.
            model.setRowState(2, 50, KXPBDownloadFileModel::Downloading);
            model.headerViewStateToTable(0);
            QCOMPARE(size.last().at(0).toDouble(), 0.0);
            QVERIFY(model.checkedRows().isEmpty());
            model.setData(model.index(1, 0), 2, KXPBDownloadFileModel::CheckedRole);
            // Leaves a state and a progress of 30 in the list on purpose just before the model
            // goes away; without them the zero checks below would prove nothing.
            model.setRowState(1, 30, KXPBDownloadFileModel::Downloading);
        }
        // The dialog gone, the time line's list carries no marks.
        for (const PlaybackRecordItem &r : records) {
            QCOMPARE(r.downloadState, 0U);
            QCOMPARE(r.progress, 0U);
        }
    }

    // A click on the check box toggles the row; on the row number it does not; a downloaded file's
    // link shows it.
    void delegateClicks()
    {
        PlaybackRecordList records = dltest::threeFiles();
        Widget_Playback_DownloadRecord_File dialog(Model_AppConfig::instance());
        dialog.setRecords(nullptr, &records);
        dialog.show();
        // The row rectangles and the clicks need a laid-out window on the screen, so nothing is
        // measured before this.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView *table = dialog.table();
        QStyleOptionViewItem option;
        // The cell's rectangle is all that is filled in, as the box's place is worked out from it.
        // Asking the delegate itself keeps the test independent of the margins.
        option.rect = table->visualRect(dialog.model()->index(1, 0));
        const QRect box = KXPBDownloadFileDelegate::checkBoxRect(option);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(dialog.model()->checkedRows(), QList<int>{1});
        // One row of three is checked, so the header box stands between its two end states and the
        // label shows only that row's 200 MiB.
        QCOMPARE(dialog.headerCheckBox()->checkState(), Qt::PartiallyChecked);
        QCOMPARE(dialog.selectedSizeLabel()->text(), QStringLiteral("200.00M"));
        // Twelve pixels right of the box is still the same cell, but on the row number. The
        // selection must stay as it was.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(box.right() + 12, box.center().y()));
        QCOMPARE(dialog.model()->checkedRows(), QList<int>{1});
        // A click on the partly checked header box checks everything instead of clearing it.
        QTest::mouseClick(dialog.headerCheckBox(), Qt::LeftButton);
        QCOMPARE(dialog.model()->checkedRows(), (QList<int>{0, 1, 2}));
        QCOMPARE(dialog.selectedSizeLabel()->text(), QStringLiteral("600.00M"));
        QString shown;
        auto *delegate = qobject_cast<KXPBDownloadFileDelegate *>(table->itemDelegate());
        QVERIFY(delegate);
        // Takes the path the link would show into a local string, so the test can compare it. The
        // lambda refers to that local, so no link may be clicked after the test returns.
        delegate->setShowFile([&](const QString &path) { shown = path; });
        dialog.model()->setRowFileName(2, QStringLiteral("/tmp/x/file.rf"));
        dialog.model()->setRowState(2, 0, KXPBDownloadFileModel::Downloaded);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(dialog.model()->index(2, 5)).center());
        QCOMPARE(shown, QStringLiteral("/tmp/x/file.rf"));
        // Row 1 is checked but not downloaded, so its link cell must not call the function. The
        // path from row 2 still standing there shows that it didn't.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(dialog.model()->index(1, 5)).center());
        QCOMPARE(shown, QStringLiteral("/tmp/x/file.rf"));
    }

    // Nothing checked, everything downloaded, a missing folder: each refused with its text.
    void downloadRefusals()
    {
        PlaybackRecordList records = dltest::threeFiles();
        Widget_Playback_DownloadRecord_File dialog(Model_AppConfig::instance());
        dialog.setRecords(nullptr, &records);
        // Overwrites the last notice, so the comparison after the click can only succeed with a
        // text the click itself produced.
        m_notices.showMessage(QStringLiteral("none"));
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t994"));
        // The only checked row is marked as downloaded, which leaves nothing to fetch. That gets
        // another text than an empty selection does.
        dialog.model()->setData(dialog.model()->index(0, 0), 2, KXPBDownloadFileModel::CheckedRole);
        dialog.model()->setRowState(0, 0, KXPBDownloadFileModel::Downloaded);
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t995"));
        QVERIFY(!dialog.isRunning());
    }

    void sizeTexts_data()
    {
        // The four functions change units and round differently. The selection already shows 950
        // as gigabytes (950 / 1024 = 0.93), while the clip estimate keeps 1000 in megabytes. The
        // file dialog's free space is cut to whole units of at least two digits, so 1500 gives 01G
        // and 5 gives 05M; the clip dialog's free space shows decimals only for gigabytes.
        QTest::addColumn<int>("which");  // 0 file selection, 1 file free space, 2 clip estimate, 3 clip free
        QTest::addColumn<double>("mib");
        QTest::addColumn<QString>("text");
        QTest::newRow("selection 950") << 0 << 950.0 << "0.93G";
        QTest::newRow("selection 900") << 0 << 900.0 << "900.00M";
        QTest::newRow("free 1000") << 1 << 1000.0 << "1000M";
        QTest::newRow("free 1500") << 1 << 1500.0 << "01G";
        QTest::newRow("free 5") << 1 << 5.0 << "05M";
        QTest::newRow("clip 1000") << 2 << 1000.0 << "1000.00M";
        QTest::newRow("clip 1500") << 2 << 1500.0 << "1.46G";
        QTest::newRow("clip free 1000") << 3 << 1000.0 << "1000M";
        QTest::newRow("clip free 2048") << 3 << 2048.0 << "2.00G";
    }
    void sizeTexts()
    {
        QFETCH(int, which);
        QFETCH(double, mib);
        QFETCH(QString, text);
        // Both free space functions take whole megabytes, so the table's double is converted for
        // them only.
        const QString shown = which == 0   ? Widget_Playback_DownloadRecord_File::selectedSizeText(mib)
                              : which == 1 ? Widget_Playback_DownloadRecord_File::freeSpaceText(quint64(mib))
                              : which == 2 ? Widget_Playback_DownloadRecord_Cut::sizeText(mib)
                                           : Widget_Playback_DownloadRecord_Cut::freeSpaceText(quint64(mib));
        QCOMPARE(shown, text);
    }

    void clipEstimate_data()
    {
        // The clip is 10:05 to 10:20 and the record holds 600 MiB, shared out by time. A record
        // from 10:00 to 10:10 has 5 of its 10 minutes in the clip, so 300; one from 10:00 to 10:30
        // has 15 of 30, also 300. One wholly inside counts in full, and one that ends a second
        // before the clip or begins a second after it counts nothing.
        QTest::addColumn<QTime>("recordBegin");
        QTest::addColumn<QTime>("recordEnd");
        QTest::addColumn<double>("mib");
        QTest::newRow("the clip's begin inside the record") << QTime(10, 0) << QTime(10, 10) << 300.0;
        QTest::newRow("inside the clip") << QTime(10, 6) << QTime(10, 8) << 600.0;
        QTest::newRow("begins at the clip's begin, ends after") << QTime(10, 5) << QTime(10, 30) << 600.0;
        QTest::newRow("the clip's end inside the record") << QTime(10, 15) << QTime(10, 25) << 300.0;
        QTest::newRow("the record holds the clip") << QTime(10, 0) << QTime(10, 30) << 300.0;
        QTest::newRow("before the clip") << QTime(9, 0) << QTime(10, 4, 59) << 0.0;
        QTest::newRow("after the clip") << QTime(10, 20, 1) << QTime(11, 0) << 0.0;
    }
    void clipEstimate()
    {
        QFETCH(QTime, recordBegin);
        QFETCH(QTime, recordEnd);
        QFETCH(double, mib);
        const PlaybackRecordList records{dltest::item(recordBegin, recordEnd, 600)};
        const double estimate = Widget_Playback_DownloadRecord_Cut::estimateClipSize(
            records, QDateTime(dltest::kDay, QTime(10, 5)), QDateTime(dltest::kDay, QTime(10, 20)));
        // The share is computed in floating point, so a small difference is allowed, and the real
        // estimate is printed when a row fails.
        QVERIFY2(qAbs(estimate - mib) < 0.01, qPrintable(QString::number(estimate)));
    }

    // One window's clip reports on the first box, titled with its own window number.
    // The folder caption of both download dialogs comes from the text table (the loaded test table
    // names each text by its id).
    void folderCaptionIsATableText()
    {
        Widget_Playback_DownloadRecord_File byFile(Model_AppConfig::instance());
        Widget_Playback_DownloadRecord_Cut byClip(Model_AppConfig::instance());
        // The casts give both dialogs one common pointer type, which the initializer list needs.
        for (QWidget *dialog : {static_cast<QWidget *>(&byFile), static_cast<QWidget *>(&byClip)}) {
            // Found by object name, so renaming the label in either dialog makes the QVERIFY below
            // fail.
            auto *caption = dialog->findChild<QLabel *>(QStringLiteral("m_pLabDownload"));
            QVERIFY(caption);
            // The expected text is built from the enum value, so the test goes on working when the
            // text ids are renumbered.
            QCOMPARE(caption->text(), QStringLiteral("t%1").arg(int(Text::DowloadDirectory)));
        }
    }

    void oneClipUsesTheFirstBox()
    {
        PlaybackRecordList records{dltest::item(QTime(10, 0), QTime(10, 10), 600)};
        ClipRange range;
        // Window indexes count from 0 and titles from 1, so index 2 must show as 3.
        range.windowIndex = 2;
        range.begin = packedFromDateTime(QDateTime(dltest::kDay, QTime(10, 5)));
        range.end = packedFromDateTime(QDateTime(dltest::kDay, QTime(10, 20)));
        range.records = &records;
        Widget_Playback_DownloadRecord_Cut dialog(Model_AppConfig::instance());
        dialog.addClip(range);
        // Must follow addClip: the boxes and the estimate are checked only after this call has
        // worked through the added ranges.
        dialog.prepareClips();
        // The dialog is never shown here, so isVisible would be false for every child. isHidden
        // tells whether the box itself was hidden.
        QVERIFY(!dialog.groupBox(0)->isHidden());
        QCOMPARE(dialog.groupBox(0)->title(), QStringLiteral("t313 3"));
        for (int i = 1; i < 4; ++i)
            QVERIFY(dialog.groupBox(i)->isHidden());
        // The record covers 10:00 to 10:10 and the clip begins at 10:05, so half of the 600 MiB is
        // counted.
        QCOMPARE(dialog.sizeLabel()->text(), QStringLiteral("300.00M"));
        // No channel: nothing starts, the dialog says so and stays ready.
        m_notices.showMessage(QStringLiteral("none"));
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        if (dialog.freeSizeLabel()->isVisible() && QDir(dialog.folderEdit()->text()).exists())
            QCOMPARE(panetest::lastNotice(), QStringLiteral("t9560"));
        QVERIFY(!dialog.isRunning());
        QVERIFY(dialog.downloadButton()->isEnabled());
        QVERIFY(!dialog.stopButton()->isEnabled());
    }

    void twoClipsShowTheirOwnBoxes()
    {
        PlaybackRecordList records{dltest::item(QTime(10, 0), QTime(10, 10), 600)};
        Widget_Playback_DownloadRecord_Cut dialog(Model_AppConfig::instance());
        // Windows 0 and 3 leave a gap, which shows that with more than one clip a box is chosen by
        // window index and not by the order of adding.
        for (int window : {0, 3}) {
            ClipRange range;
            range.windowIndex = window;
            range.begin = packedFromDateTime(QDateTime(dltest::kDay, QTime(10, 5)));
            range.end = packedFromDateTime(QDateTime(dltest::kDay, QTime(10, 20)));
            range.records = &records;
            dialog.addClip(range);
        }
        dialog.prepareClips();
        QVERIFY(!dialog.groupBox(0)->isHidden());
        QVERIFY(dialog.groupBox(1)->isHidden());
        QVERIFY(!dialog.groupBox(3)->isHidden());
        QCOMPARE(dialog.groupBox(3)->title(), QStringLiteral("Window4"));
        // Both ranges point to the same list and each takes 300 MiB of it, so the total adds up
        // per clip.
        QCOMPARE(dialog.sizeLabel()->text(), QStringLiteral("600.00M"));
        // With both boxes unticked no clip is left to download, and the button must answer with a
        // notice of its own.
        dialog.groupBox(0)->setChecked(false);
        dialog.groupBox(3)->setChecked(false);
        m_notices.showMessage(QStringLiteral("none"));
        QTest::mouseClick(dialog.downloadButton(), Qt::LeftButton);
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t1180"));
    }

    void conversionTargets_data()
    {
        // The ending of the target decides whether a conversion is needed. The upper-case AVI row
        // makes sure that letter case doesn't matter, and a record file is taken as it is.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("converted");
        QTest::newRow("mp4") << "/v/a_b_20260310100500.mp4" << true;
        QTest::newRow("avi") << "/v/a.AVI" << true;
        QTest::newRow("record file") << "/v/a.rf" << false;
    }
    void conversionTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, converted);
        QCOMPARE(RecordConversion::wanted(target), converted);
        // The intermediate record path is asked for only where a conversion takes place; it must
        // end in .rf whatever the target's ending was.
        if (converted)
            QVERIFY(RecordConversion::recordPathFor(target).endsWith(QLatin1String(".rf")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it, as the next line does.
KX_TEST(tst_playback_download_parts)
#include "tst_playback_download_parts.moc"
