// What a local playback pane does on its own: video it cannot decode is reported and ends the pane,
// a snapshot is named by the time it shows, and the pane stops and forgets its files when the
// channel's device logs out.
#include "kx_test.h"
#include "local_playback_fixture.h"

#include "localplayback/local_playback_page.h"
#include "localplayback/local_playback_video.h"
#include "widgets/kx_calendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QToolButton>

#include <kx_frame.h>

class tst_local_playback_pane_events : public QObject, protected lpbtest::PageFixture {
    Q_OBJECT

    const QDateTime m_begin{QDate::currentDate(), QTime(0, 5)};

    Widget_LocalPlayback_Video *showAndDrop()
    {
        if (!lpbtest::showPage(m_page))
            return nullptr;
        if (!lpbtest::dropChannel(m_page.get(), 0, 1000))
            return nullptr;
        return lpbtest::playPane(m_page.get(), 0);
    }

private slots:
    void init() { QVERIFY(startPageWorld()); }
    void cleanup() { endPageWorld(); }

    void undecodableVideoEndsThePane()
    {
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, m_begin, 20));
        // The video frames claim a codec no video decoder takes.
        QDir folder(m_store->dir.path() + QStringLiteral("/rec/") +
                    m_begin.toString(QStringLiteral("yyyyMMdd")));
        const QStringList files = folder.entryList({QStringLiteral("*.rf")});
        QCOMPARE(files.size(), 1);
        QFile file(folder.filePath(files.first()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        const QByteArray magic("KXFR");
        int patched = 0;
        for (int at = bytes.indexOf(magic); at >= 0; at = bytes.indexOf(magic, at + 1)) {
            if (at + int(sizeof(kxmedia::KxFrameHeader)) > bytes.size())
                break;
            const auto kind = kxmedia::FrameKind(bytes.at(at + 6));
            if (kind == kxmedia::FrameKind::Key || kind == kxmedia::FrameKind::Delta) {
                bytes[at + 5] = char(kxmedia::Codec::G711A);
                ++patched;
            }
        }
        QVERIFY(patched > 0);
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();

        Widget_LocalPlayback_Video *pane = showAndDrop();
        QVERIFY(pane);
        QSignalSpy ended(pane, &Widget_LocalPlayback_Video::fileEnded);
        QVERIFY(QTest::qWaitFor([pane] { return !pane->isPlaying(); }, 20000));
        QVERIFY(ended.count() >= 1);
        QVERIFY(m_notices.contains(textById(Text::TheVideoCouldNotBeDecoded)));
        // The page is ready for the next try.
        QCOMPARE(m_page->playAction(), 0);
        QVERIFY(m_page->button(QStringLiteral("m_pBtnPlay"))->isEnabled());
    }

    // A message of our own player still queued when its playback stopped names that playback: it does
    // not end the one the pane plays by then. The same message of the current playback does.
    void lateMessageOfAStoppedPlaybackIsDropped_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<bool>("failure");
        QTest::newRow("end of the files") << int(KXPLAY_MSG_FILE_END) << false;
        QTest::newRow("decoder failed") << int(KXPLAY_MSG_DECODER_FAILED) << true;
    }
    void lateMessageOfAStoppedPlaybackIsDropped()
    {
        QFETCH(int, message);
        QFETCH(bool, failure);
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, m_begin, 60));
        Widget_LocalPlayback_Video *pane = showAndDrop();
        QVERIFY(pane && pane->player());
        // Sent by the player while the first playback plays, handled after the pane opened again.
        Widget_LocalPlayback_Video::playerMessage(message, pane);
        pane->stop();
        QVERIFY(pane->open(true));
        QSignalSpy ended(pane, &Widget_LocalPlayback_Video::fileEnded);
        QSignalSpy failed(pane, &Widget_LocalPlayback_Video::playFailed);
        QCoreApplication::processEvents();
        QVERIFY(pane->isPlaying());
        QCOMPARE(ended.count(), 0);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!m_notices.contains(textById(Text::TheVideoCouldNotBeDecoded)));
        // A message of a pane stopped since is dropped as well.
        Widget_LocalPlayback_Video::playerMessage(message, pane);
        pane->stop();
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 0);
        QVERIFY(pane->open(true));
        Widget_LocalPlayback_Video::playerMessage(message, pane);
        QVERIFY(QTest::qWaitFor([&ended] { return ended.count() == 1; }, 5000));
        QCOMPARE(failed.count(), failure ? 1 : 0);
        QVERIFY(!pane->isPlaying());
        QCOMPARE(m_notices.contains(textById(Text::TheVideoCouldNotBeDecoded)), failure);
    }

    void snapshotNamedByPlayedTime()
    {
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, m_begin, 60));
        Widget_LocalPlayback_Video *pane = showAndDrop();
        QVERIFY(pane);
        QVERIFY(QTest::qWaitFor([pane] { return pane->playedTime().isValid(); }, 20000));
        const QString path = pane->capture();
        QVERIFY(!path.isEmpty());
        QVERIFY(QTest::qWaitFor([path] { return QFileInfo::exists(path); }, 10000));
        // Named by the recording's time (00:05 today), not by the time the picture was taken.
        QVERIFY2(QFileInfo(path).fileName().contains(m_begin.toString(QStringLiteral("yyyyMMdd0005"))),
                 qPrintable(path));
    }

    void deviceLogoutStopsThePane()
    {
        QVERIFY(lpbtest::recordFile(m_store->dir.path(), 1000, m_begin, 60));
        Widget_LocalPlayback_Video *pane = showAndDrop();
        QVERIFY(pane);
        DeviceIteminfo *device = m_world->devices.front().get();
        // Another device's logout leaves the pane alone.
        emit device->DevLogout(device->ID + 100, -1);
        QVERIFY(pane->isPlaying());
        emit device->DevLogout(device->ID, -1);
        QVERIFY(!pane->isPlaying());
        QVERIFY(pane->fileList()->isEmpty());
        QCOMPARE(m_page->playAction(), 0);
        QVERIFY(m_page->calendar()->isEnabled());
    }
};

KX_TEST(tst_local_playback_pane_events)

#include "tst_local_playback_pane_events.moc"
