// What a live pane draws into the video about its channel's state, read from the screen as a person
// sees it. The shipped edition: the Yard NVR reports its alarm states per channel (its model class),
// and the pane of an alarming channel shows the state's icon at its top right, left of which the
// device's recording mark moves; a report after the state ended keeps the last state's icon (it goes
// a minute after the last report), and the next state's icon takes its place. The relay edition (the
// installation names "Velmora"): the row of recording and alarm icons at the bottom right instead.
#include "client_run.h"

#include "app/resource_path.h"
#include "device/dev_push_decoder.h"
#include "device/kx_dev_param_wrap.h"
#include "edition_guard.h"
#include "shown_picture.h"
#include "window_pixels.h"

namespace paneiconroad {

constexpr int kRoadBoundMs = 240000;
const QString kYard = QStringLiteral("Yard NVR");
const QString kYardId = QStringLiteral("nvr-yard");
const QString kLobby = QStringLiteral("Lobby NVR");

// A picture of the skin by its name, as the pane hands it to the player.
QImage skinPicture(const char *name)
{
    return QImage(pngResourcePath(QLatin1String(name))).convertToFormat(QImage::Format_ARGB32);
}

// The area of the pane's video where the player puts a picture drawn at the fractions of the
// pane's size that rect gives in pane pixels.
QRect onSurface(PreviewVideo *pane, const QRect &rect)
{
    const QSize s = pane->surface()->size();
    const double fx = double(s.width()) / qMax(1, pane->width());
    const double fy = double(s.height()) / qMax(1, pane->height());
    return QRect(QPoint(qRound(rect.left() * fx), qRound(rect.top() * fy)),
                 QPoint(qRound(rect.right() * fx) - 1, qRound(rect.bottom() * fy) - 1));
}

// The top-right icon places of a pane: right edge at w - 5 (first) or left of the first (second).
QRect topIcon(PreviewVideo *pane, int place)
{
    const int w = pane->width();
    const int side = qMin(32, w * 32 / 200);
    const int height = qMin(32, pane->height() * 32 / 146);
    const int right = place == 0 ? w - 5 : w - 5 - side - 2;
    return onSurface(pane, QRect(QPoint(right - side, 5), QPoint(right, 5 + height)));
}

// Slot s of the icon row, counted from the bottom right (a pane over 200 x 146).
QRect rowIcon(PreviewVideo *pane, int slot)
{
    const int w = pane->width();
    const int h = pane->height();
    return onSurface(pane, QRect(QPoint(w - 5 - 32 * (slot + 1), h - 37), QPoint(w - 5 - 32 * slot, h - 5)));
}

// How far the screen's pixels at area are from the picture (0 the same, 255 nothing alike).
double differenceAt(PreviewVideo *pane, const QRect &area, const QImage &picture)
{
    return kxtest::pictureDifference(kxtest::windowPixels(pane->surface()), area, picture);
}

bool showsWithin(PreviewVideo *pane, const QRect &area, const QImage &picture, int ms)
{
    return QTest::qWaitFor([&] { return differenceAt(pane, area, picture) < 24; }, ms);
}

bool goneWithin(PreviewVideo *pane, const QRect &area, const QImage &picture, int ms)
{
    return QTest::qWaitFor([&] { return differenceAt(pane, area, picture) > 48; }, ms);
}

// The pane of the device's first channel, opened from the live tree and playing; or null.
PreviewVideo *playFirstChannel(KXPreview *live, const QString &device)
{
    if (!live || !openFirstChannel(live, device))
        return nullptr;
    PreviewVideo *pane = live->grid()->selectedFrame()->pane();
    QImage seen;
    return panetest::waitForMovingVideo(pane, &seen, QImage(), 30000) ? pane : nullptr;
}

// The channel's status is as it was before its states: the device's report of their end has come.
bool stateEnded(PreviewVideo *pane, int quiet)
{
    LiveChannel *channel = pane->channel();
    const KXDevParamWrap *states = channel && channel->device() ? channel->device()->capabilities() : nullptr;
    if (!states || channel->statusCode() != quiet)
        return false;
    for (int state : {DevAlarmCode::Motion, DevAlarmCode::AlarmInput, DevAlarmCode::Pir, 194})
        if (states->channelHasState(channel->channelNo(), state))
            return false;
    return true;
}

struct StateCase {
    kxsim::AlarmKind alarm;
    const char *picture;
    const char *name;
};

// The shipped edition's road on the Yard NVR; what went wrong, or empty.
QString stateIconsOfTheYard(MainWindow *window)
{
    PreviewVideo *pane = playFirstChannel(showLivePage(window), kYard);
    if (!pane)
        return QStringLiteral("the Yard NVR's first channel does not play in the pane");
    const QImage recording = skinPicture("model/recording");
    // Nothing reported: the device's recording mark alone, at the top right.
    if (!showsWithin(pane, topIcon(pane, 0), recording, 10000))
        return QStringLiteral("the recording mark is not at the pane's top right");
    const int quiet = pane->channel()->statusCode();
    const StateCase cases[] = {{kxsim::AlarmKind::Motion, "model/motion", "motion"},
                               {kxsim::AlarmKind::Io, "model/IO", "alarm input"},
                               {kxsim::AlarmKind::Pir, "model/PIR", "PIR"}};
    for (const StateCase &c : cases) {
        const QImage icon = skinPicture(c.picture);
        kxsim::WorldControl::instance().raiseAlarm(kYardId, 0, c.alarm, true);
        if (!showsWithin(pane, topIcon(pane, 0), icon, 10000))
            return QStringLiteral("a %1 state shows no icon at the top right (%2 off)")
                .arg(QLatin1String(c.name))
                .arg(differenceAt(pane, topIcon(pane, 0), icon));
        if (!showsWithin(pane, topIcon(pane, 1), recording, 3000))
            return QStringLiteral("with the %1 icon, the recording mark is not left of it").arg(c.name);
        if (c.alarm == kxsim::AlarmKind::Motion)
            userstest::saveShot(window, QStringLiteral("road-pane-state-icon.png"));
        kxsim::WorldControl::instance().raiseAlarm(kYardId, 0, c.alarm, false);
        // The report that ends the state has come when the channel is as it was before it; the
        // pictures drawn after it keep the state's icon and the recording mark left of it.
        if (!QTest::qWaitFor([&] { return stateEnded(pane, quiet); }, 10000))
            return QStringLiteral("the Yard NVR did not report the end of the %1 state").arg(c.name);
        QImage after = kxtest::windowPixels(pane->surface());
        QImage seen;
        if (!panetest::waitForMovingVideo(pane->surface(), &seen, after, 10000, &panetest::screenShot) ||
            !panetest::waitForMovingVideo(pane->surface(), &after, seen, 10000, &panetest::screenShot))
            return QStringLiteral("the video stopped after the %1 state").arg(c.name);
        if (kxtest::pictureDifference(after, topIcon(pane, 0), icon) >= 24)
            return QStringLiteral("the %1 icon went when the state ended (%2 off)")
                .arg(QLatin1String(c.name))
                .arg(kxtest::pictureDifference(after, topIcon(pane, 0), icon));
        if (kxtest::pictureDifference(after, topIcon(pane, 1), recording) >= 24)
            return QStringLiteral("after the %1 state the recording mark is not left of the kept icon")
                .arg(c.name);
    }
    return QString();
}

// The relay edition's road: the Lobby NVR's recording channel shows continuous recording in the
// row, the Yard NVR's channel in motion the green motion icon; what went wrong, or empty.
QString iconRowOfTheRelayEdition(MainWindow *window)
{
    KXPreview *live = showLivePage(window);
    PreviewVideo *pane = playFirstChannel(live, kYard);
    if (!pane)
        return QStringLiteral("the Yard NVR's first channel does not play in the pane");
    const QImage continuous = skinPicture("model/Continous");
    const QImage motion = skinPicture("model/Green_Motion");
    const QImage recording = skinPicture("model/recording");
    if (!showsWithin(pane, rowIcon(pane, 3), continuous, 10000))
        return QStringLiteral("the row shows no continuous recording (%1 off)")
            .arg(differenceAt(pane, rowIcon(pane, 3), continuous));
    // The row takes the place of the top-right icons.
    if (showsWithin(pane, topIcon(pane, 0), recording, 1000))
        return QStringLiteral("the relay edition's pane draws the recording mark at the top right");
    kxsim::WorldControl::instance().raiseAlarm(kYardId, 0, kxsim::AlarmKind::Motion, true);
    if (!showsWithin(pane, rowIcon(pane, 0), motion, 10000))
        return QStringLiteral("a motion recording shows no green motion icon in the row (%1 off)")
            .arg(differenceAt(pane, rowIcon(pane, 0), motion));
    if (!goneWithin(pane, rowIcon(pane, 3), continuous, 5000))
        return QStringLiteral("the row still shows continuous recording while the channel records motion");
    userstest::saveShot(window, QStringLiteral("road-pane-icon-row.png"));
    kxsim::WorldControl::instance().raiseAlarm(kYardId, 0, kxsim::AlarmKind::Motion, false);
    if (!showsWithin(pane, rowIcon(pane, 3), continuous, 10000))
        return QStringLiteral("after the motion the row does not show continuous recording again");

    // A recorder of the usual model class: the same row.
    PreviewVideo *lobby = playFirstChannel(live, kLobby);
    if (!lobby)
        return QStringLiteral("the Lobby NVR's first channel does not play in the pane");
    if (!showsWithin(lobby, rowIcon(lobby, 3), continuous, 10000))
        return QStringLiteral("the Lobby NVR's pane shows no continuous recording in the row");
    return QString();
}

}  // namespace paneiconroad

class TstPaneStateIconRoad : public roadtest::RoadTest {
    Q_OBJECT

    // Starts the client of the edition, adds the devices from the home page, takes the road and quits.
    void runRoad(const QString &edition, const QStringList &devices,
                 std::function<QString(MainWindow *)> road)
    {
        // The edition main reads from the installation; the next class meets the one it had.
        kxtest::EditionGuard restored;
        companyName() = edition;
        const bool prepared = roadtest::prepareProcess(m_paths, true);
        QVERIFY(prepared);
        roadtest::answerWizardAndLogin();
        QString failure = QStringLiteral("the main window did not show");
        roadtest::RunGuard guard(paneiconroad::kRoadBoundMs);
        guard.step(QStringLiteral("start: wizard, login and main window"));
        roadtest::whenReady(roadtest::mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            guard.step(QStringLiteral("adding the devices"));
            const QMap<QString, QString> addresses{{paneiconroad::kYard, QStringLiteral("192.168.1.72")},
                                                   {paneiconroad::kLobby, QStringLiteral("192.168.1.64")}};
            bool added = true;
            for (const QString &device : devices)
                added = added && roadtest::addDeviceFromHome(window, device, addresses.value(device));
            if (!added || !QTest::qWaitFor(
                              [&] {
                                  return std::all_of(devices.begin(), devices.end(), [](const QString &d) {
                                      return roadtest::deviceOnline(d);
                                  });
                              },
                              60000)) {
                failure = QStringLiteral("the devices did not log in");
            } else {
                guard.step(QStringLiteral("the road on the live page"));
                failure = road(window);
            }
            guard.step(QStringLiteral("quitting"));
            roadtest::quitThroughTitleBar(window);
        });
        const int result = roadtest::runClient();
        companyName() = QStringLiteral("quorvane");
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QCOMPARE(result, 0);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private slots:
    void perChannelStatesShowTheirIcon()
    {
        QVERIFY(!Model_AppConfig::instance().editionFlag(EditionFlag::Relay));
        runRoad(QStringLiteral("quorvane"), {paneiconroad::kYard}, paneiconroad::stateIconsOfTheYard);
    }

    void relayEditionDrawsTheIconRow()
    {
        runRoad(QStringLiteral("Velmora"), {paneiconroad::kYard, paneiconroad::kLobby},
                paneiconroad::iconRowOfTheRelayEdition);
    }
};

KX_TEST(TstPaneStateIconRoad)
#include "tst_pane_state_icon_road.moc"
