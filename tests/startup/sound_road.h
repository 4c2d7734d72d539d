// Steps the sound roads share in the running client: a camera's first channel opened live, and the
// page's sound turned on in its volume panel until the camera's tone is heard on the private sink;
// and the checks of a clip recorded with the camera's sound.
#pragma once

#include "client_run.h"
#include "private_pulse.h"
#include "record_file_check.h"
#include "widgets/kx_volume_widget.h"

#include <QToolButton>

#include <cmath>

namespace soundroad {

// Opens the camera's first channel live and waits for its pictures, with the speaker still quiet;
// what went wrong, or empty.
inline QString openLiveQuietly(MainWindow *window, roadtest::RunGuard &guard,
                               const kxtest::PrivatePulse &pulse, const QString &camera, KXPreview **pageOut,
                               PreviewVideo **paneOut)
{
    guard.step(QStringLiteral("the camera live"));
    KXPreview *page = roadtest::showLivePage(window);
    if (!page || !roadtest::openFirstChannel(page, camera))
        return QStringLiteral("the camera's channel did not open live");
    PreviewVideo *pane = roadtest::paneAt(page, 0);
    if (!QTest::qWaitFor([pane] { return pane && pane->isFirstFrameShown(); }, 30000))
        return QStringLiteral("the camera's pictures did not come");
    if (pulse.heardTone() != 0.0)
        return QStringLiteral("the speaker played before the sound was turned on");
    *pageOut = page;
    *paneOut = pane;
    return QString();
}

// Turns the sound on in the page's volume panel and waits for the camera's tone; what went wrong,
// or empty.
inline QString turnSoundOnAndHear(KXPreview *page, roadtest::RunGuard &guard,
                                  const kxtest::PrivatePulse &pulse, int tone)
{
    guard.step(QStringLiteral("the sound turned on in the volume panel"));
    auto *volume = page->findChild<QToolButton *>(QStringLiteral("m_pBtnVolume"));
    if (!volume)
        return QStringLiteral("the page has no volume button");
    userstest::click(volume);
    auto *panel = page->findChild<KxVolumeWidget *>(QStringLiteral("m_volWid"));
    if (!panel || !QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000))
        return QStringLiteral("the volume panel did not open");
    userstest::click(panel->soundButton());
    if (!panel->isSoundOn())
        return QStringLiteral("the panel's switch did not turn the sound on");
    if (!pulse.waitForTone(tone))
        return QStringLiteral("the camera's %1 Hz was not heard (heard %2 Hz)")
            .arg(tone)
            .arg(pulse.heardTone());
    return QString();
}

// The camera's first channel opened live, then its sound turned on until its tone is heard; what went
// wrong, or empty.
inline QString hearLive(MainWindow *window, roadtest::RunGuard &guard, const kxtest::PrivatePulse &pulse,
                        const QString &camera, int tone, KXPreview **pageOut, PreviewVideo **paneOut)
{
    QString failed = openLiveQuietly(window, guard, pulse, camera, pageOut, paneOut);
    if (failed.isEmpty())
        failed = turnSoundOnAndHear(*pageOut, guard, pulse, tone);
    return failed;
}

// A clip recorded from a camera with sound: every picture and sound frame decodes, the sound is in
// the camera's codec at 8 kHz, at least four seconds long, and carries the camera's tone.
inline void verifyClipSound(const recordtest::FileCheck &check, kxmedia::Codec codec, int tone)
{
    QVERIFY(check.videoFrames > 0);
    QCOMPARE(check.decoded, check.videoFrames);
    QVERIFY(check.audioFrames > 0);
    QCOMPARE(check.audioDecoded, check.audioFrames);
    QCOMPARE(check.audioCodec, int(codec));
    QCOMPARE(check.audioRate, 8000);
    QVERIFY2(check.audioMs >= 4000, qPrintable(QString::number(check.audioMs)));
    QVERIFY2(std::abs(check.toneHz - tone) < 10, qPrintable(QString::number(check.toneHz)));
}

}  // namespace soundroad
