/*
 * Exercises the helper that shows notices and the popup window it reuses for them: text, colours,
 * badge, size, position, timer and file links. Most tests build a helper of their own, send it one
 * or more messages and then read the state of the window returned by popup(), so no notice carries
 * over between them. Several tests send two different messages in a row, because what the first
 * leaves on the reused window is what the second has to replace. The tests that open links swap
 * static hooks for opening addresses and reaching the bus, and have to put them back. Fixed sizes,
 * intervals and style strings are compared exactly, so a change to the window's look has to be
 * made here as well.
 */
#include "kx_test.h"

#include "app/model_app_config.h"
#include "widget_test_support.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/model_msg_helper.h"

#include <QCursor>
#include <QLabel>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

// Makes the type storable in a QVariant, which is how Qt Test keeps the values of a data column;
// editionColours has a column of this type.
Q_DECLARE_METATYPE(NoticeEdition)

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Addresses from every call are added up, so the size also tells whether a later request
    // reached this object.
    QStringList shown;

public slots:
    // The slot's name and parameter types form the method seen on the bus: ShowItems with a list
    // of strings and a string, under the interface named in the class info. Changing any of them
    // would leave a caller of the standard method without an answer.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId)
        shown += uris;
    }
};

class TstMsgHelper : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, since titles are later compared with the texts that
    // textById returns.
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void emptyTextShowsNothing()
    {
        // One helper goes through all four calls, so a null popup at the end shows that none of
        // them created the window.
        Model_MsgHelper helper;
        helper.showMessage(QString());
        helper.showStateMessage(QString(), true, true);
        helper.showTypedMessage(QString(), 0, true, false, 3000, true);
        helper.showFileMessage(QString(), 1);
        QVERIFY(helper.popup() == nullptr);
    }

    // At exit the application deletes its top-level windows before its children: a helper whose
    // window is already gone is deleted without touching it.
    void helperOutlivesItsWindow()
    {
        auto *helper = new Model_MsgHelper;
        helper->showMessage(QStringLiteral("notice"));
        QVERIFY(helper->popup());
        delete helper->popup();
        // popup() has to notice a deletion made outside the helper; a stale pointer here would be
        // used again by the destructor below.
        QVERIFY(helper->popup() == nullptr);
        delete helper;
    }

    // After the helper in use is deleted, the next one asked for is a live helper.
    void instanceAfterTheHelperIsGone()
    {
        delete Model_MsgHelper::instance();
        Model_MsgHelper *next = Model_MsgHelper::instance();
        QVERIFY(next);
        // A new helper may be given the address of the old one, so comparing pointers would prove
        // nothing. Showing a notice through it does.
        next->showMessage(QStringLiteral("again"));
        QVERIFY(next->popup() && next->popup()->isVisible());
        delete next;
    }

    // One window for every notice: the second replaces the first and restarts the timer.
    void windowIsReused()
    {
        Model_MsgHelper helper;
        helper.showMessage(QStringLiteral("first"));
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup && popup->isVisible());
        QVERIFY(popup->timer()->isActive());
        helper.showMessage(QStringLiteral("second"));
        QCOMPARE(helper.popup(), popup);
        QCOMPARE(popup->textLabel()->text(), QStringLiteral("second"));
        QCOMPARE(popup->timer()->interval(), 3000);
        QVERIFY(popup->timer()->isActive());
        // The 500 ms below the full 3000 allow for the time spent between showing the second
        // notice and reading the timer.
        QVERIFY(popup->timer()->remainingTime() > 2500);
        QCOMPARE(popup->size(), QSize(220, 165));
        QCOMPARE(popup->objectName(), QStringLiteral("tooltip"));

        // Placed at the right of the available area, above the status bar and the pages' button row.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The window keeps 1 pixel free at the right and 80 below. With an available area of 1920
        // by 1040 at the origin, x is 1920 - 220 - 1 = 1699 and y is 1040 - 165 - 80 = 795.
        QCOMPARE(popup->pos(), QPoint(available.x() + available.width() - 220 - 1,
                                      available.y() + available.height() - 165 - 80));
    }

    // Each kind of notice looks like what it reports: the title bar's colour, the badge and the text
    // as given, whichever kind the reused window showed before.
    void noticeKindsLookApart_data()
    {
        QTest::addColumn<int>("kind");
        // The kind shown first, so that each row also tests the change from one kind to another in
        // the same window.
        QTest::addColumn<int>("previous");
        QTest::addColumn<QString>("titleColour");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("interval");
        QTest::newRow("warning after a success")
            << int(NoticeKind::Warning) << int(NoticeKind::Success) << "#8C5200"
            << "common/CustomDialog/warning" << Model_MsgHelper::kProblemNoticeMs;
        QTest::newRow("error after a warning")
            << int(NoticeKind::Error) << int(NoticeKind::Warning) << "#B82020"
            << "common/CustomDialog/failed" << Model_MsgHelper::kProblemNoticeMs;
        QTest::newRow("success after an error") << int(NoticeKind::Success) << int(NoticeKind::Error) << ""
                                                << "common/CustomDialog/success" << 3000;
    }
    void noticeKindsLookApart()
    {
        QFETCH(int, kind);
        QFETCH(int, previous);
        QFETCH(QString, titleColour);
        QFETCH(QString, badge);
        QFETCH(int, interval);
        Model_MsgHelper helper;
        helper.showNotice(QStringLiteral("before"), NoticeKind(previous));
        helper.showNotice(QStringLiteral("The port must be a number"), NoticeKind(kind));
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(int(popup->noticeKind()), kind);
        QCOMPARE(popup->textLabel()->text(), QStringLiteral("The port must be a number"));
        QVERIFY(popup->textLabel()->isVisible());
        QCOMPARE(popup->timer()->interval(), interval);
        QCOMPARE(popup->titleBar()->styleSheet().contains(titleColour, Qt::CaseInsensitive), true);
        // A row that names no title colour is checked by what must be absent: the amber of a
        // warning in the title bar and the red of an error in the text.
        if (titleColour.isEmpty()) {
            QVERIFY(!popup->titleBar()->styleSheet().contains(QStringLiteral("#8C5200")));
            // A success never keeps the red or amber text of the notice before it.
            QVERIFY(
                !popup->textLabel()->styleSheet().contains(QStringLiteral("#B82020"), Qt::CaseInsensitive));
        }
        // Every notice says what it is in its title.
        const QLabel *title = popup->titleBar()->findChild<QLabel *>(QStringLiteral("dialog_title"));
        QVERIFY(title);
        QCOMPARE(title->text(), textById(Text::Notice));
        const QImage shown = popup->iconLabel()->pixmap(Qt::ReturnByValue).toImage();
        // QImage comparison takes the format into account, so the picture from the resources is
        // first converted to the format of the one on the label.
        QCOMPARE(shown, QImage(pngResourcePath(badge)).convertToFormat(shown.format()));
        // Two null images compare equal, so without this check a badge missing from the resources
        // would pass the comparison above.
        QVERIFY(!shown.isNull());
    }

    // A notice's text keeps clear of the window's edges however it wraps: the lines are laid out
    // at least 6 pixels in from either side of the window.
    void noticeTextKeepsClearOfTheEdges()
    {
        Model_MsgHelper helper;
        // Long words of a wide letter force the text onto several lines and leave little room at
        // either side.
        helper.showNotice(QStringLiteral("WWWWWWWW WWWWWWWW WWWWWWWW WWWWWWWW WWWWWWWW WWWWWWWW WWWWWWWW"),
                          NoticeKind::Error);
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup && popup->isVisible());
        QLabel *text = popup->textLabel();
        // contentsRect() is in the label's own coordinates; moving it by the label's position in
        // the popup makes it comparable with the window's width.
        const QRect lines = text->contentsRect().translated(text->mapTo(popup, QPoint(0, 0)));
        QVERIFY2(
            lines.left() >= 6 && lines.right() <= popup->width() - 7,
            qPrintable(
                QStringLiteral("%1 to %2 in %3").arg(lines.left()).arg(lines.right()).arg(popup->width())));
        // The wrapped text fits in those lines.
        const QRect needed =
            text->fontMetrics().boundingRect(lines, Qt::TextWordWrap | Qt::AlignCenter, text->text());
        // boundingRect() can return a rectangle wider than the one it was given when a single word
        // does not fit, so this catches a word that wrapping cannot break.
        QVERIFY(needed.left() >= lines.left() && needed.right() <= lines.right());
    }

    void closesWhenTheTimerFires()
    {
        Model_MsgHelper helper;
        helper.showTypedMessage(QStringLiteral("short"), 0, true, false, 50, true);
        Widget_Popup *popup = helper.popup();
        // Connecting the spy after the notice is shown loses nothing: the 50 ms timer can fire
        // only while events are processed, and that happens inside wait().
        QSignalSpy hidden(popup, &Widget_Popup::HideWidget);
        QVERIFY(hidden.wait(2000));
        QVERIFY(!popup->isVisible());
        QCOMPARE(helper.popup(), popup);  // hidden, not deleted
    }

    void hoverPausesTheTimer()
    {
        Model_MsgHelper helper;
        // The pointer starts away from the notice so that the later setPos is a real move. Only an
        // Enter that follows a move may pause the timer; pointerAtRestDoesNotHoldTheNotice covers
        // the other case.
        QCursor::setPos(0, 0);
        helper.showMessage(QStringLiteral("hover me"));
        Widget_Popup *popup = helper.popup();
        // A notice that opens under a pointer that has not moved keeps counting down: it must not
        // stay over the page's buttons until someone closes it.
        QCursor::setPos(popup->geometry().center());
        // The event is sent straight to the window, so the result does not depend on the window
        // system reporting the pointer's move.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(popup, &enter);
        QVERIFY(!popup->timer()->isActive());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        QVERIFY(popup->timer()->isActive());
        // After the pause the timer has the full 3000 ms interval again, not just the time that
        // was left when the pointer came in.
        QCOMPARE(popup->timer()->interval(), 3000);
    }

    // A notice that opens under the resting pointer still closes by itself.
    void pointerAtRestDoesNotHoldTheNotice()
    {
        Model_MsgHelper helper;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The pointer is placed before the notice opens and is not moved again, so the Enter event
        // below comes without any movement and must leave the timer running.
        QCursor::setPos(available.bottomRight() - QPoint(40, 40));
        helper.showMessage(QStringLiteral("under the pointer"));
        Widget_Popup *popup = helper.popup();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(popup, &enter);
        QVERIFY(popup->timer()->isActive());
    }

    // Every text a page shows as a notice by its identifier gets the kind of what it reports:
    // a refusal or a failure is never shown as a success.
    void everyNoticeTextHasItsKind_data()
    {
        // A new text that pages show by its identifier needs a row here with the kind it should
        // have; the test slot itself does not change.
        QTest::addColumn<Text::Id>("textId");
        QTest::addColumn<int>("kind");
        const int ok = int(NoticeKind::Success), warn = int(NoticeKind::Warning),
                  err = int(NoticeKind::Error);
        // E-map
        QTest::newRow("map picture missing") << Text::ChooseAPictureForTheMap_1200 << warn;
        QTest::newRow("map folder") << Text::TheEMapFolderCannotBe << err;
        QTest::newRow("map picture copy") << Text::ThePictureCouldNotBeCopied << err;
        QTest::newRow("camera not placed") << Text::TheCameraCouldNotBePlaced << err;
        QTest::newRow("object not saved") << Text::TheObjectCouldNotBeSaved << err;
        QTest::newRow("map not saved") << Text::TheMapCouldNotBeSaved << err;
        QTest::newRow("hot region not saved") << Text::TheHotRegionCouldNotBe << err;
        QTest::newRow("no other map") << Text::ThereIsNoOtherMapTo << warn;
        QTest::newRow("select an object") << Text::SelectAnObjectOnTheMap << warn;
        QTest::newRow("object cannot change") << Text::TheSelectedObjectCannotBeChanged << warn;
        QTest::newRow("edit mode") << Text::SwitchToEditModeAndDrag << warn;
        QTest::newRow("no permission") << Text::YouDoNotHavePermissionFor << warn;
        // Faces
        QTest::newRow("name and age") << Text::TheNameAndTheAgeMust << warn;
        QTest::newRow("face picture") << Text::PleaseChooseAFacePicture << warn;
        QTest::newRow("no face groups") << Text::TheDeviceHasNoFaceGroups << warn;
        QTest::newRow("face refused") << Text::TheDeviceRefusedTheFaceRequest << err;
        QTest::newRow("group not made") << Text::TheFaceGroupCouldNotBe << err;
        QTest::newRow("face added") << Text::TheFaceWasAddedToThe << ok;
        QTest::newRow("face modified") << Text::TheFaceWasModified << ok;
        QTest::newRow("person added") << Text::ThePersonWasAddedToThe << ok;
        QTest::newRow("person not added") << Text::ThePersonCouldNotBeAdded << err;
        QTest::newRow("pictures exported") << Text::ThePicturesWereExported << ok;
        QTest::newRow("no picture exported") << Text::NoPictureCouldBeExported << err;
        // Live view, playback, recording
        QTest::newRow("recording started") << Text::RecordingStarted << ok;
        QTest::newRow("recording not started") << Text::RecordingCouldNotBeStarted << err;
        QTest::newRow("alarm recording") << Text::TheAlarmRecordingCouldNotBe << err;
        QTest::newRow("play first") << Text::PlayTheChannelFirst << warn;
        QTest::newRow("snapshot not saved") << Text::ThePictureCouldNotBeSaved << err;
        QTest::newRow("device not available") << Text::TheDeviceIsNotAvailable << err;
        QTest::newRow("disks full") << Text::EveryRecordDiskIsFullLocal << err;
        QTest::newRow("disks saved") << Text::TheRecordDisksAreSaved << ok;
        QTest::newRow("disk in use") << Text::TheCurrentRecordDiskCannotBe << warn;
        QTest::newRow("date range") << Text::TheDateRangeIsNotValid << warn;
        QTest::newRow("page number") << Text::EnterAPageNumberFrom1 << warn;
        // Settings and accounts
        QTest::newRow("settings not saved") << Text::TheSettingsCouldNotBeSaved << err;
        QTest::newRow("saved") << Text::Saved_225 << ok;
        QTest::newRow("user modified") << Text::UserModified << ok;
        QTest::newRow("rights copied") << Text::RightsCopied << ok;
        QTest::newRow("password reset") << Text::ThePasswordWasReset << ok;
        QTest::newRow("factory settings") << Text::TheFactorySettingsCouldNotBe << err;
        QTest::newRow("operation failed") << Text::TheOperationFailed << err;
    }
    void everyNoticeTextHasItsKind()
    {
        QFETCH(Text::Id, textId);
        QFETCH(int, kind);
        // The mapping is checked by itself first and then through the window, so a failure shows
        // whether the choice of kind or its display went wrong.
        QCOMPARE(int(usernotice::kindOf(textId)), kind);
        Model_MsgHelper helper;
        helper.showNoticeOf(textId);
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(int(popup->noticeKind()), kind);
        // The icon knows only success or not, so warnings and errors both have to answer false.
        QCOMPARE(popup->iconIsSuccess(), kind == int(NoticeKind::Success));
    }

    void fileNotices_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << "/data/snap.png" << 1 << true;
        // The extension is matched without regard to letter case.
        QTest::newRow("capital extension") << "/data/SNAP.JPG" << 1 << true;
        QTest::newRow("video") << "/data/clip.mp4" << 2 << true;
        QTest::newRow("report") << "/data/log.xlsx" << 3 << true;
        QTest::newRow("picture type 4") << "/data/face.bmp" << 4 << true;
        // The extension has to suit the type: the same .mp4 is accepted as type 2 above and
        // refused as type 1 here.
        QTest::newRow("video as picture") << "/data/clip.mp4" << 1 << false;
        QTest::newRow("no extension") << "/data/noext" << 2 << false;
        QTest::newRow("unknown type") << "/data/snap.png" << 9 << false;
    }
    void fileNotices()
    {
        QFETCH(QString, path);
        QFETCH(int, type);
        QFETCH(bool, shown);
        Model_MsgHelper helper;
        helper.showFileMessage(path, type);
        if (!shown) {
            // A refused file must not even create the window, so popup() is still null and not
            // merely hidden.
            QVERIFY(helper.popup() == nullptr);
            // The next notice is still shown normally.
            helper.showMessage(QStringLiteral("after"));
            QVERIFY(helper.popup() && helper.popup()->isVisible());
            return;
        }
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->contentType(), type);
        QCOMPARE(popup->timer()->interval(), 6000);
        QVERIFY(popup->iconIsSuccess());
        // File notices use title type 0, while plain successes use 2 and failures 3, as
        // typedTitles and failureNotice check.
        QCOMPARE(popup->titleBar()->titleType(), 0);
        // The path has to appear unshortened in the link's target, whatever the visible text looks
        // like. The spaces around the equals sign belong to the expected markup.
        QVERIFY(popup->textLabel()->text().contains(QStringLiteral("href = \"%1\"").arg(path)));
    }

    void longPathIsElidedButLinksInFull()
    {
        // The 80 letters make the path far wider than the 160 pixels allowed for the visible text,
        // so shortening is certain to be needed.
        const QString path =
            QStringLiteral("/home/operator/Pictures/") + QString(80, 'a') + QStringLiteral(".png");
        const QString html = Widget_Popup::linkHtml(path, Widget_Popup::linkColour(0));
        QVERIFY(
            html.startsWith(QStringLiteral("<a style=\"color:rgb(15,76,178);\" href = \"%1\">").arg(path)));
        // Picks out the visible text: what follows the first '>', up to the next '<'. For a link
        // of the form <a ...>text</a> that is "text".
        const QString shown = html.section('>', 1).section('<', 0, 0);
        // U+2026 is the single ellipsis character, not three dots; at the end of the text it shows
        // that the tail of the path was cut.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(QGuiApplication::font()).horizontalAdvance(shown) <= 160);
    }

    void markupInAPathIsEscaped()
    {
        // Unescaped, the quote in this path would end the href attribute and the rest would be
        // read as a bold tag.
        const QString html =
            Widget_Popup::linkHtml(QStringLiteral("/tmp/a\"><b>x.png"), Widget_Popup::linkColour(0));
        QVERIFY(!html.contains(QStringLiteral("<b>")));
        QVERIFY(html.contains(QStringLiteral("&quot;&gt;&lt;b&gt;")));
    }

    void typedTitles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("titleId");
        // -1 is no text identifier but a mark that the title is expected to be empty; typedTitles
        // turns it into an empty string.
        QTest::newRow("text") << 0 << "saved" << -1;
        QTest::newRow("picture") << 1 << "a.png" << 30;
        QTest::newRow("video") << 2 << "a.avi" << 306;
        QTest::newRow("report") << 3 << "a.txt" << 81;
        // Type 4 is a picture type but is expected to have the same title text as the report type,
        // 81, not the 30 of type 1.
        QTest::newRow("picture 4") << 4 << "a.tiff" << 81;
    }
    void typedTitles()
    {
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(int, titleId);
        Model_MsgHelper helper;
        helper.showTypedMessage(file, type, true, false, 7000, true);
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup);
        QCOMPARE(popup->titleBar()->title(), titleId < 0 ? QString() : textById(Text::Id(titleId)));
        QCOMPARE(popup->titleBar()->titleType(), 2);
        QVERIFY(popup->iconIsSuccess());
        QCOMPARE(popup->timer()->interval(), 7000);
    }

    void failureNotice()
    {
        Model_MsgHelper helper;
        helper.showStateMessage(QStringLiteral("Saving failed"), false, false);
        Widget_Popup *popup = helper.popup();
        QVERIFY(!popup->iconIsSuccess());
        QCOMPARE(popup->titleBar()->titleType(), 3);
        QCOMPARE(popup->titleBar()->styleSheet(), QStringLiteral("background-color:#B82020;"));
        QCOMPARE(popup->textLabel()->styleSheet(), QStringLiteral("color:#B82020;"));
        QCOMPARE(popup->textLabel()->text(), QStringLiteral("Saving failed"));
        // isHidden() is true only for a widget that was itself hidden, so the answer does not
        // depend on whether the window is on screen.
        QVERIFY(popup->titleBar()->iconLabel()->isHidden());

        // The next success notice recreates the title bar (other kind) and drops the red text: a
        // success is never shown in the colour of a failure.
        helper.showMessage(QStringLiteral("ok"));
        // The title bar is fetched again through popup() state each time. A pointer kept from
        // before the second message could refer to the bar that was replaced.
        QCOMPARE(popup->titleBar()->titleType(), 2);
        QCOMPARE(popup->titleBar()->styleSheet(), KXStyleSheetTitle());
        QCOMPARE(popup->textLabel()->styleSheet(), QString());
    }

    void messageBoxStaysOpen()
    {
        Model_MsgHelper helper;
        helper.showMessageBox(QString(), QStringLiteral("Start-up took too long"), 3, false);
        Widget_Popup *popup = helper.popup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->size(), QSize(400, 200));
        // An interval of 0 means that the window does not close by itself, so the timer must not
        // be running either.
        QCOMPARE(popup->interval(), 0);
        QVERIFY(!popup->timer()->isActive());
        QVERIFY(!popup->iconIsSuccess());
        // The third argument decides the icon: 3 above gave no success icon, 2 gives one. The same
        // window has to change over.
        helper.showMessageBox(QStringLiteral("Info"), QStringLiteral("Done"), 2, false);
        QVERIFY(popup->iconIsSuccess());
    }

    // A message box enlarges the reused window; the next notice has the notice size again.
    void noticeAfterAMessageBoxHasItsOwnSize()
    {
        Model_MsgHelper helper;
        helper.showMessage(QStringLiteral("first"));
        const QSize noticeSize = helper.popup()->size();
        QCOMPARE(noticeSize, Widget_Popup::kNoticeSize);
        helper.showMessageBox(QString(), QStringLiteral("Start-up took too long"), 3, false);
        QCOMPARE(helper.popup()->size(), QSize(400, 200));
        // The box is shown before each of the two calls, because state messages and file messages
        // must each bring the notice size back: 400 by 200 returns to kNoticeSize both times.
        helper.showStateMessage(QStringLiteral("saved"), true, true);
        QCOMPARE(helper.popup()->size(), noticeSize);
        helper.showMessageBox(QString(), QStringLiteral("again"), 2, false);
        helper.showFileMessage(QStringLiteral("/x/y.png"), 1);
        QCOMPARE(helper.popup()->size(), noticeSize);
    }

    // Every colour scheme belongs to an edition of the configuration store.
    void editionsChooseTheirScheme_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("link");
        QTest::newRow("no edition") << "nobody" << 0;
        // Scheme 1 can be switched on by either of two flags, so it has two rows, both expecting
        // 1.
        QTest::newRow("scheme 1, first flag") << "Pellam" << 1;
        QTest::newRow("scheme 1, second flag") << "Quintar" << 1;
        QTest::newRow("scheme 2") << "Rosk" << 2;
        QTest::newRow("scheme 3") << "Fennick" << 3;
        QTest::newRow("scheme 4") << "Tarrow" << 4;
        QTest::newRow("scheme 5") << "Solvane" << 5;
        QTest::newRow("scheme 6") << "Halvery" << 6;
    }
    void editionsChooseTheirScheme()
    {
        QFETCH(QString, company);
        QFETCH(int, link);
        Model_AppConfig config;
        // Follows the whole path: the brand sets up the configuration, fromConfig turns that into
        // an edition, and linkScheme picks the number from it.
        config.applyBrand(company, QStringLiteral("v1.0.0"), false, false);
        QCOMPARE(NoticeEdition::fromConfig(config).linkScheme(1), link);
    }

    void editionColours_data()
    {
        QTest::addColumn<NoticeEdition>("edition");
        QTest::addColumn<int>("link");
        // The link scheme is asked for twice, for content types 1 and 4, because the answers can
        // differ.
        QTest::addColumn<int>("link4");
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("plain");
        NoticeEdition none;
        QTest::newRow("default") << none << 0 << 0 << 0 << 0;
        NoticeEdition second;
        second.scheme1Second = true;
        // With only the second flag set, links of type 1 use scheme 1 but links of type 4 stay at
        // the default 0.
        QTest::newRow("scheme 1 by its second flag") << second << 1 << 0 << 1 << 1;
        NoticeEdition three;
        three.scheme3 = true;
        three.scheme5 = true;
        // When several schemes are on, each use settles the conflict by its own order: with 3 and
        // 5 set, links take 5 while success and plain texts take 3.
        QTest::newRow("3 and 5: link 5, success 3") << three << 5 << 5 << 3 << 3;
        NoticeEdition two;
        two.scheme2 = true;
        two.scheme3 = true;
        // With 2 and 3 set, links and plain texts take 2 but success texts take 3. One common
        // order of precedence would break this row or the one before.
        QTest::newRow("2 and 3: success 3, plain 2") << two << 2 << 2 << 3 << 2;
    }
    void editionColours()
    {
        QFETCH(NoticeEdition, edition);
        QFETCH(int, link);
        QFETCH(int, link4);
        QFETCH(int, success);
        QFETCH(int, plain);
        QCOMPARE(edition.linkScheme(1), link);
        QCOMPARE(edition.linkScheme(4), link4);
        QCOMPARE(edition.successScheme(), success);
        QCOMPARE(edition.plainScheme(), plain);
    }

    void schemeStylesReachTheWindow()
    {
        Model_MsgHelper helper;
        NoticeEdition green;
        green.scheme1First = true;
        // The edition is set before the first notice, and the styles checked below are those of
        // notices shown after it.
        helper.setNoticeEdition(green);
        helper.showMessage(QStringLiteral("saved"));
        QCOMPARE(helper.popup()->titleBar()->styleSheet(), QStringLiteral("background-color:#00b450;"));
        // The title bar and the text show one colour in two notations: #00b450 is 180 in
        // hexadecimal b4 for green and 80 in hexadecimal 50 for blue.
        QCOMPARE(helper.popup()->textLabel()->styleSheet(), QStringLiteral("color: rgb(0, 180, 80);"));
        helper.showFileMessage(QStringLiteral("/x/y.png"), 1);
        QVERIFY(helper.popup()->textLabel()->text().contains(QStringLiteral("color:rgb(0, 180, 80);")));
    }

    void openingFilesAndFolders()
    {
        QList<QUrl> opened;
        // The hooks are static and returned by reference, so replacing one affects each popup in
        // the process. The old value is copied here to be put back.
        auto previous = Widget_Popup::openUrlHook();
        Widget_Popup::openUrlHook() = [&](const QUrl &url) {
            opened << url;
            return true;
        };
        auto previousBus = Widget_Popup::fileManagerBusHook();
        // No connection was ever made under this name, so the object is a disconnected one. That
        // makes openFolder fall back to opening the folder, whatever file manager the desktop
        // runs.
        Widget_Popup::fileManagerBusHook() = [] { return QDBusConnection(QStringLiteral("kx-no-bus")); };
        Widget_Popup popup(nullptr, 0, false, 0);
        popup.setContent(QStringLiteral("/data/shots/a.png"), 1);
        popup.openFile();
        popup.openFolder(QStringLiteral("/data/shots/a.png"));
        popup.setContent(QStringLiteral("/data/clips/b.mp4"), 2);
        popup.openFile();  // only pictures open
        // The hooks go back before the comparison, because a failing QCOMPARE returns at once and
        // would leave behind a lambda that refers to the destroyed list.
        Widget_Popup::openUrlHook() = previous;
        Widget_Popup::fileManagerBusHook() = previousBus;
        // Two entries from three calls: the picture itself, then the folder that holds it. The
        // video adds nothing.
        QCOMPARE(opened,
                 (QList<QUrl>{QUrl::fromLocalFile("/data/shots/a.png"), QUrl::fromLocalFile("/data/shots")}));
    }

    // Where the desktop's file manager answers on the bus, the link shows the file selected in its
    // folder; once no file manager answers, the folder opens instead.
    void folderLinkSelectsTheFileInTheFileManager()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // The bus socket lives in a folder of the test's own, gone with it.
        QTemporaryDir socketDir;
        QProcess busDaemon;
        // The daemon prints its address on standard output, where the test reads it, and --nofork
        // keeps it the direct child process that kill() ends later.
        busDaemon.start(daemon,
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1"), "--address=unix:dir=" + socketDir.path()});
        QVERIFY(busDaemon.waitForReadyRead(10000));
        const QString address = QString::fromLocal8Bit(busDaemon.readLine()).trimmed();
        QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("kx-fm-server"));
        // Separate named connections for the two sides make the request travel over the bus, as it
        // would between two programs.
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("kx-fm-client"));
        QVERIFY(server.isConnected() && client.isConnected());
        FakeFileManager fileManager;
        // The object is registered before the service name, so it can already answer when the name
        // appears on the bus.
        QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                      QDBusConnection::ExportAllSlots));
        QVERIFY(server.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        QList<QUrl> opened;
        auto previous = Widget_Popup::openUrlHook();
        auto previousBus = Widget_Popup::fileManagerBusHook();
        Widget_Popup::openUrlHook() = [&](const QUrl &url) {
            opened << url;
            return true;
        };
        // The connection is captured by value; QDBusConnection is a light handle, and its copies
        // share one connection.
        Widget_Popup::fileManagerBusHook() = [client] { return client; };
        Widget_Popup popup(nullptr, 0, false, 0);
        popup.openFolder(QStringLiteral("/data/shots/a.png"));
        // The fake file manager lives in this same thread, so its slot can run only while events
        // are processed. qWaitFor does that and gives up after 10 seconds.
        QVERIFY(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, 10000));
        QCOMPARE(fileManager.shown, QStringList{QStringLiteral("file:///data/shots/a.png")});

        // The connection stays up and only the service name goes away, so the second call meets a
        // working bus on which no file manager answers.
        QVERIFY(server.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
        popup.openFolder(QStringLiteral("/data/clips/b.mp4"));
        QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
        Widget_Popup::openUrlHook() = previous;
        Widget_Popup::fileManagerBusHook() = previousBus;
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/data/clips"))});
        // Still one address: the second request reached the folder hook and not the fake file
        // manager.
        QCOMPARE(fileManager.shown.size(), 1);

        // Qt keeps named connections until they are closed by name, so both are closed here,
        // before the daemon they talk to is stopped.
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-fm-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-fm-server"));
        busDaemon.kill();
        busDaemon.waitForFinished(10000);
    }

    void faceAlarmRelay()
    {
        Model_MsgHelper helper;
        QSignalSpy relay(&helper, &Model_MsgHelper::showFaceAlarm);
        // The call has nothing to return; its effect is that the helper emits showFaceAlarm
        // exactly once.
        helper.supportFaceAlarmResp();
        QCOMPARE(relay.count(), 1);
    }

private:
    // The expected style of a title bar without an edition colour, compared character by
    // character, spaces included. It stands under private and not private slots, so Qt Test does
    // not run it as a test.
    static QString KXStyleSheetTitle() { return QStringLiteral("background: rgb(15,76,178);color: white;"); }
};

KX_TEST(TstMsgHelper)
#include "tst_msg_helper.moc"
