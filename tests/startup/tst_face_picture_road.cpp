/*
 * Adds a person to a simulated recorder's face library through the client's dialogs and checks
 * that the recorder ends up with exactly the picture that was picked. The steps run from whenReady
 * during the session started by runSessionWith, and leave their findings in locals that are judged
 * once it has returned. Each dialog is driven by a handler registered before the click that opens
 * it. On the way the text of the dialogs is checked for readability, and the export and delete
 * dialogs are opened but left without being confirmed.
 */
#include "client_run.h"
#include "readability_check.h"

#include "face/library/face_device_models.h"
#include "face/library/kx_face_config.h"
#include "face/library/kx_face_config_add_face_dialog.h"
#include "face/library/kx_face_config_device_dialog.h"
#include "face/library/kx_export_face_pic_dlg.h"
#include "face/widgets/add_option_dialog.h"
#include "face/widgets/face_pic_cards.h"
#include "face/widgets/face_widget_util.h"
#include "face/widgets/sel_dev_face_pic_dialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

// Declared outside the namespace on purpose of linkage: the same line inside facepictureroad would
// name a different function.
void kx_shell_page_register_18();

namespace facepictureroad {

using namespace roadtest;

const QString kRecorder = QStringLiteral("Reception AI NVR");
const QString kWorldRecorder = QStringLiteral("nvr-ai");

// The device face picture picker reached through the client's own start-up: the AI recorder added on
// the device management page, the face library page opened from its home tile, and a new person's
// head picture picked among the faces the recorder snapped today.
class TstFacePictureRoad : public RoadTest {
    Q_OBJECT

private slots:
    // A person joins the recorder's face library with a face the recorder snapped today, picked in the
    // device face picture picker from the face library's add dialog.
    void facePickedFromTodaysSnapshots()
    {
        QVERIFY(prepareProcess(m_paths, true));
        answerWizardAndLogin();
        QString picked;
        QString status;
        // Stays -1 if the picker never opened, which a failure can then tell from 0, a picker that
        // opened without cards.
        int pickerCards = -1;
        // Texts hard to read or cut in the dialogs on the way.
        QStringList unreadable;
        // Faults are gathered instead of failing at once, so one run reports those of all the
        // dialogs it reaches. The check covers dialog->window(), the whole top-level window around
        // the content widget.
        const auto read = [&unreadable](QWidget *dialog, const QString &name) {
            for (const readability::Fault &fault : readability::check(dialog->window(), name))
                unreadable << fault.line();
        };
        RunGuard guard(kRunBoundMs * 2);
        whenReady(mainWindowReady, [&] {
            MainWindow *window = MainWindow::firstMainWindow();
            // A failed QVERIFY leaves only this inner lambda, so the quit step after it still runs
            // and the session does not wait for the guard.
            [&] {
                guard.step(QStringLiteral("adding the AI recorder"));
                QVERIFY(addDeviceFromHome(window, kRecorder, QStringLiteral("192.168.1.80")));
                QVERIFY(QTest::qWaitFor(
                    [] {
                        // Looked up afresh at each poll, since the device may not exist yet. Being
                        // logged in is not enough: face support and a non-zero faceParamSession
                        // are awaited too before the library page is opened.
                        DeviceIteminfo *d = deviceNamed(kRecorder);
                        return d && d->loggedIn && d->SupportFaceOP && d->faceParamSession != 0;
                    },
                    60000));

                guard.step(QStringLiteral("the face library page"));
                clickHomeTile(window, 18);
                auto *page = findIn<KXFaceConfig>(window);
                QVERIFY(page);
                QVERIFY(QTest::qWaitFor([&] { return page->isVisible() && page->deviceList()->count() > 0; },
                                        15000));
                QListWidget *list = page->deviceList();
                // The online recorder is listed with the online icon the start-up built.
                QVERIFY(!list->item(0)->icon().isNull());
                // visualItemRect gives viewport coordinates, so the click goes to the viewport and
                // not to the list widget itself.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(0)).center());
                QVERIFY(QTest::qWaitFor([&] { return !page->isWaiting() && page->faceDevice(); }, 30000));

                guard.step(QStringLiteral("adding a person with a snapped face"));
                // The handlers nest in the order the dialogs open: add dialog, picture source
                // chooser, snapshot picker. Each inner one is registered before the click that
                // brings its dialog up, because a modal dialog may hold that click until it is
                // closed.
                userstest::whenModal<KXFaceConfigAddFaceDialog>([&](KXFaceConfigAddFaceDialog *dialog) {
                    dialog->groupBox()->setEditText(QStringLiteral("Visitors"));
                    QTest::keyClicks(dialog->field("Name"), QStringLiteral("Courier Lund"));
                    QTest::keyClicks(dialog->field("Age"), QStringLiteral("41"));
                    userstest::whenModal<AddOptionDialog>([&](AddOptionDialog *chooser) {
                        userstest::whenModal<SelDevFacePicDialog>([&](SelDevFacePicDialog *picker) {
                            (void)QTest::qWaitFor(
                                [&] { return !picker->isWaiting() && picker->resultGrid()->cardCount() > 0; },
                                30000);
                            pickerCards = picker->resultGrid()->cardCount();
                            if (pickerCards <= 0)
                                return;
                            read(picker, QStringLiteral("Device_Face_Pictures"));
                            QTest::mouseClick(picker->resultGrid()->card(0)->checkBox(), Qt::LeftButton);
                            // The picture is taken from the card's record as Base64 text while the
                            // picker is still open; it is decoded for the comparison at the end.
                            picked = facewidgets::pictureOf(picker->resultGrid()->card(0)->record());
                            userstest::saveShot(picker->window(), QStringLiteral("face-picture-picker.png"));
                            userstest::click(picker->findChild<QPushButton *>(QStringLiteral("m_pBtnOK")));
                        });
                        read(chooser, QStringLiteral("Face_Picture_Source"));
                        userstest::click(chooser->capturedButton());
                    });
                    userstest::click(dialog->changeHeadButton());
                    userstest::click(dialog->saveButton());
                    KXApplyToDeviceModel *rows = page->applyModel();
                    // The status is found by device ID, not by a fixed row. The poll below
                    // rewrites it each time, so after a timeout it holds the last text seen and
                    // the later QCOMPARE can show it.
                    const qint64 id = deviceNamed(kRecorder)->ID;
                    (void)QTest::qWaitFor(
                        [&] {
                            status = rows->row(rows->rowOfDevice(id)).status;
                            return status == QLatin1String("Adding complete") && !dialog->isWaiting();
                        },
                        30000);
                    // The filled-in dialog with the recorder's answer in its status column.
                    read(dialog, QStringLiteral("Add_Face"));
                    userstest::saveShot(dialog->window(), QStringLiteral("dialog-Add_Face.png"));
                    if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
                        frame->reject();
                });
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnAdd")));

                guard.step(QStringLiteral("the export of the library's pictures"));
                // Every listed face ticked with the header's box; the export dialog is read and closed
                // before it writes anything.
                QTableView *faces = page->faceView();
                // The faces have to be listed before the header's box is clicked, or there would
                // be no rows to tick.
                QVERIFY(QTest::qWaitFor([&] { return faces->model()->rowCount() > 0; }, 30000));
                auto *all = faces->horizontalHeader()->viewport()->findChild<QCheckBox *>();
                QVERIFY(all);
                // A QCheckBox reacts only where its indicator and label are drawn. The click lands
                // 8 pixels from the left edge, as the middle of a wide box without text could miss
                // it.
                QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
                bool exportShown = false;
                userstest::whenModal<KXExportFacePicDlg>([&](KXExportFacePicDlg *dialog) {
                    exportShown = true;
                    read(dialog, QStringLiteral("Export_Face_Pictures"));
                    userstest::saveShot(dialog->window(), QStringLiteral("dialog-Export_Face_Pictures.png"));
                    dialog->window()->close();
                });
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnExport")));
                QVERIFY(QTest::qWaitFor([&] { return exportShown; }, 20000));

                guard.step(QStringLiteral("the delete dialog of the ticked faces"));
                // The dialog that deletes the ticked faces from the recorder, read and closed before
                // anything is deleted.
                bool deleteShown = false;
                // Leaving by reject matters beyond this step: the last checks look for Courier
                // Lund in the recorder's library, so nothing may be deleted here.
                userstest::whenModal<KXFaceConfigDeviceDialog>([&](KXFaceConfigDeviceDialog *dialog) {
                    deleteShown = true;
                    read(dialog, QStringLiteral("Delete_Faces"));
                    userstest::saveShot(dialog->window(), QStringLiteral("dialog-Delete_Faces.png"));
                    if (auto *frame = qobject_cast<QDialog *>(dialog->window()))
                        frame->reject();
                });
                userstest::click(page->findChild<QPushButton *>(QStringLiteral("m_pBtnDelete")));
                QVERIFY(QTest::qWaitFor([&] { return deleteShown; }, 20000));
            }();
            guard.step(QStringLiteral("quitting"));
            quitThroughTitleBar(window);
        });
        QCOMPARE(runSessionWith([] { kx_shell_page_register_18(); }), 0);
        QVERIFY2(!guard.fired(), qPrintable(guard.report()));
        QVERIFY2(pickerCards > 0, "the picker showed none of today's snapshots");
        QCOMPARE(status, QStringLiteral("Adding complete"));
        // The same fault line can be reported more than once; one copy is enough for the message.
        unreadable.removeDuplicates();
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
        QByteArray stored;
        kxsim::WorldControl::instance().withDevice(kWorldRecorder, [&](const kxsim::Device &d) {
            for (const kxsim::FacePerson &p : d.faces.persons)
                if (p.fields.value("Name").toString() == QLatin1String("Courier Lund"))
                    stored = p.picture;
        });
        // Checked before the comparison because two empty arrays are equal: if no person was
        // stored and no picture was picked, the QCOMPARE alone would pass.
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored, QByteArray::fromBase64(picked.toLatin1()));
    }
};

}  // namespace facepictureroad

using facepictureroad::TstFacePictureRoad;
KX_TEST(TstFacePictureRoad)
#include "tst_face_picture_road.moc"
