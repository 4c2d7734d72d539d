// A record file whose recording was cut off (the client stopped while it was written) has an index
// row without times. The local playback page reads those times from the file before it shows the
// day, so the recording is on the time line and plays after the finished ones; a file whose times
// cannot be read is left out.
#include "kx_test.h"
#include "files_fixture.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_timeline.h"
#include "localplayback/local_playback_video.h"
#include "localrecord/kx_local_record_file_info_table.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

class tst_local_playback_repair : public QObject, protected lpbtest::PageFixture {
    Q_OBJECT

    // An index row as the recording engine leaves it when the client stops while the file is
    // written: opened, never completed. The file holds `seconds` of video from `begin`, or, with 0,
    // bytes that are no record file.
    bool cutOffRecording(qint64 channel, const QDateTime &begin, int seconds)
    {
        const QString folder =
            m_store->dir.path() + QStringLiteral("/rec/") + begin.date().toString(QStringLiteral("yyyyMMdd"));
        QDir().mkpath(folder);
        const QString path =
            folder +
            QStringLiteral("/%1_cam_%2.rf").arg(channel).arg(begin.toString(QStringLiteral("HHmmss")));
        if (seconds > 0) {
            if (!filestest::writeRecordFile(path, begin, seconds, QStringLiteral("ch %1").arg(channel)))
                return false;
        } else {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(200 * 1024, 'x')) <= 0)
                return false;
        }
        KXLocalRecordFileInfo row;
        row.ChannelId = channel;
        row.filePath = path;
        row.SaveStartTime = begin;
        return KXLocalRecordFileInfoTable().insertFileInfo(&row);
    }

private slots:
    void init() { QVERIFY(startPageWorld()); }
    void cleanup() { endPageWorld(); }

    void cutOffRecordingIsShown_data()
    {
        QTest::addColumn<int>("cutOffSeconds");  // 0: the file's times cannot be read
        QTest::addColumn<bool>("finishedToo");   // a finished recording of the channel earlier that day
        QTest::addColumn<int>("shown");
        QTest::newRow("cut-off recording alone") << 30 << false << 1;
        QTest::newRow("beside a finished one") << 30 << true << 2;
        QTest::newRow("unreadable file beside a finished one") << 0 << true << 1;
        QTest::newRow("unreadable file alone") << 0 << false << 0;
    }
    void cutOffRecordingIsShown()
    {
        QFETCH(int, cutOffSeconds);
        QFETCH(bool, finishedToo);
        QFETCH(int, shown);
        const QDate today = QDate::currentDate();
        const QDateTime finished(today, QTime(0, 5));
        const QDateTime cutOff(today, QTime(0, 20));
        if (finishedToo)
            QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, finished, 20));
        QVERIFY(cutOffRecording(1000, cutOff, cutOffSeconds));
        QVERIFY(lpbtest::showPage(m_page));

        // The channel dropped on a pane as from the page's tree.
        QSignalSpy found(m_page.get(), &Widget_LocalPlayback::searchFinished);
        Widget_LocalPlayback_Video *pane = m_page->pane(0);
        emit pane->treeDrop({quint64(1000)}, 0, pane->windowIndex());
        QVERIFY(found.wait(20000));
        QCOMPARE(found.first().at(0).toInt(), shown > 0 ? 1 : 0);
        QCOMPARE(pane->fileList()->size(), shown);
        const QList<Widget_LocalPlayback_TimeCtrl::Span> spans = m_page->timeLine()->spans(0);
        QCOMPARE(spans.size(), shown);
        if (shown == 0) {
            QCOMPARE(m_notices.value(m_notices.size() - 1), textById(Text::NoRecordingWasFoundInThe));
            return;
        }
        if (cutOffSeconds > 0) {
            // The cut-off file lies on the time line with the span read from it.
            const Widget_LocalPlayback_TimeCtrl::Span last = spans.last();
            QVERIFY2(qAbs(last.first.secsTo(cutOff)) <= 1, qPrintable(last.first.toString()));
            QVERIFY2(qAbs(last.second.secsTo(cutOff.addSecs(cutOffSeconds))) <= 2,
                     qPrintable(last.second.toString()));
            // A dropped channel plays once its files are shown: the cut-off file plays too.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QDateTime played = pane->playedTime();
                    return pane->isPlaying() && played.isValid() && played >= cutOff.addSecs(-1);
                },
                60000));
        }
    }
};

KX_TEST(tst_local_playback_repair)

#include "tst_local_playback_repair.moc"
