/*
 * Checks the dialog frame, its title bar, the confirm box and the file dialog wrapper. A frame
 * takes over a body widget, adds a title bar 30 pixels high and follows the body's fixed size.
 * Since exec() blocks, modal tests first queue an action with widgettest::later and then compare
 * the returned code. A body answers through doneRequest, while the other ways of closing give -1.
 * File dialog tests install an answer in the shared hook before exec() and reset it before their
 * locals go away.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/dialog_base.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

class TstDialogBase : public QObject {
    Q_OBJECT

    static Widget_DialogBase *makeBody(int w = 200, int h = 100)
    {
        // Created without a parent because the frame adopts it; it must be on the heap, since the
        // frame then deletes it as its child.
        auto *body = new Widget_DialogBase(nullptr);
        body->setFixedSize(w, h);
        return body;
    }

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    // What the body hands over decides both the exec() result and resultObject.
    void doneProtocol_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withObject");
        // The object is kept with code 1 alone; with 0 or -1 resultObject must be null even if the
        // body handed one over.
        QTest::addColumn<bool>("objectKept");
        QTest::newRow("accepted with object") << 1 << true << true;
        QTest::newRow("accepted without object") << 1 << false << false;
        QTest::newRow("done ignores object") << 0 << true << false;
        QTest::newRow("cancel ignores object") << -1 << true << false;
    }
    void doneProtocol()
    {
        QFETCH(int, code);
        QFETCH(bool, withObject);
        QFETCH(bool, objectKept);
        // Declared before the frame, so it outlives the frame that may hold its address.
        QObject handed;
        auto *body = makeBody();
        Dialog_Base frame(body, QStringLiteral("Title"));
        QSignalSpy closing(&frame, &Dialog_Base::sendCloseReq);
        // Queued before exec() blocks and run by the dialog's own event loop; emitted at once, it
        // would come before exec() had started.
        widgettest::later(&frame, [&] { emit body->doneRequest(code, withObject ? &handed : nullptr); });
        QCOMPARE(frame.exec(), code);
        // The answer must ask for closing exactly once, whatever its code.
        QCOMPARE(closing.count(), 1);
        QCOMPARE(frame.resultObject, objectKept ? &handed : nullptr);
    }

    // Every way out that is not a body's answer is a refusal (-1): the close button, Escape,
    // reject() and closing the window. Escape must never read as a confirm box's yes (0).
    void closeWaysGiveMinusOne_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("close button") << 0;
        QTest::newRow("escape key") << 1;
        QTest::newRow("reject") << 2;
        QTest::newRow("window close") << 3;
    }
    void closeWaysGiveMinusOne()
    {
        QFETCH(int, way);
        auto *box = new Widget_ConfirmBox(QStringLiteral("Delete?"));
        Dialog_Base frame(box, QStringLiteral("Confirm"));
        widgettest::later(&frame, [&] {
            switch (way) {
                case 0:
                    frame.titleBar()->closeButton()->click();
                    break;
                case 1:
                    // The key goes to the body and not to the frame, so the test also covers the
                    // way from the confirm box to the frame's result.
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case 2:
                    frame.reject();
                    break;
                default:
                    frame.close();
                    break;
            }
        });
        QCOMPARE(frame.exec(), -1);
    }

    void confirmBoxAnswers_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("expected");
        QTest::newRow("yes") << 0 << 0;
        // Yes is 0 and refusal is -1, unlike QDialog, where 0 means rejected. Callers must compare
        // with 0 and not treat the result as a truth value.
        QTest::newRow("cancel") << 1 << -1;
        QTest::newRow("return") << 2 << 0;
        QTest::newRow("enter") << 3 << 0;
    }
    void confirmBoxAnswers()
    {
        QFETCH(int, way);
        QFETCH(int, expected);
        auto *box = new Widget_ConfirmBox(QStringLiteral("Delete the device?"));
        Dialog_Base frame(box, QStringLiteral("Confirm"));
        widgettest::later(&frame, [&] {
            switch (way) {
                case 0:
                    box->yesButton()->click();
                    break;
                case 1:
                    box->cancelButton()->click();
                    break;
                case 2:
                    // Return is the key of the main block and Enter the one of the number pad; Qt
                    // reports them as different keys, so each needs its own row.
                    QTest::keyClick(box, Qt::Key_Return);
                    break;
                default:
                    QTest::keyClick(box, Qt::Key_Enter);
                    break;
            }
        });
        QCOMPARE(frame.exec(), expected);
    }

    void confirmBoxLayout()
    {
        // 300 characters, far more than one line holds, to show that the text wraps and does not
        // make the box grow.
        const QString longText = QString(QStringLiteral("word ")).repeated(60);
        auto *box = new Widget_ConfirmBox(longText, nullptr, false);
        Dialog_Base frame(box, QStringLiteral("Confirm"));
        QCOMPARE(box->size(), QSize(330, 120));
        // The frame keeps the body's width and adds 30 pixels for the title bar: 120 + 30 = 150.
        QCOMPARE(frame.size(), QSize(330, 150));
        QVERIFY(box->messageLabel()->wordWrap());
        QCOMPARE(box->messageLabel()->text(), longText);
        QVERIFY(box->checkBox()->isHidden());
        QCOMPARE(box->yesButton()->text(), textById(Text::OK));
        QCOMPARE(box->cancelButton()->text(), textById(Text::Cancel));
        // context is an untyped pointer, and for this box it points to a QString with the message.
        // A cast to another type would not be caught by the compiler.
        QCOMPARE(*static_cast<QString *>(box->context), longText);

        // This box is never put in a frame, so it can live on the stack and is destroyed with the
        // test.
        Widget_ConfirmBox withCheck(QStringLiteral("m"), nullptr, true, QStringLiteral("Do not ask again"));
        // The box is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the check box was hidden on purpose.
        QVERIFY(!withCheck.checkBox()->isHidden());
        QCOMPARE(withCheck.checkBox()->text(), QStringLiteral("Do not ask again"));
    }

    void frameShape()
    {
        auto *body = makeBody(320, 200);
        Dialog_Base frame(body, QStringLiteral("Hello"));
        QCOMPARE(frame.size(), QSize(320, 230));
        QCOMPARE(frame.objectName(), QStringLiteral("dialog_base"));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Hello"));
        QCOMPARE(frame.titleBar()->title(), QStringLiteral("Hello"));
        QCOMPARE(frame.contentWidget(), body);
        // The frame has become the parent, which makes it responsible for deleting the body.
        QCOMPARE(body->parentWidget(), &frame);
        QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(frame.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(frame.titleBar()->objectName(), QStringLiteral("dialog_titlebar"));
        QCOMPARE(frame.titleBar()->closeButton()->objectName(), QStringLiteral("toolbutton"));
        // The frame follows later changes of the body's fixed size.
        body->setFixedSize(300, 120);
        // A layout normally takes up a changed size when its queued request is handled; activate()
        // applies it now, so the size can be compared at once.
        frame.layout()->activate();
        QCOMPARE(frame.size(), QSize(300, 150));
    }

    void openDialogCount()
    {
        // The counter is static and shared by the process, so the checks are relative to its value
        // at the start.
        const int before = Dialog_Base::openDialogCount;
        {
            Dialog_Base counted(makeBody(), QString(), nullptr, true);
            QCOMPARE(Dialog_Base::openDialogCount, before + 1);
            // The last argument decides whether a frame counts. An uncounted one must not lower
            // the counter when destroyed either, or the final check would find before - 1.
            Dialog_Base uncounted(makeBody(), QString(), nullptr, false);
            QCOMPARE(Dialog_Base::openDialogCount, before + 1);
        }
        QCOMPARE(Dialog_Base::openDialogCount, before);
    }

    void cifSizes_data()
    {
        QTest::addColumn<QSize>("bodySize");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("expectedBody");
        QTest::newRow("1CIF") << QSize(200, 100) << 0 << QSize(352, 288);
        QTest::newRow("4CIF") << QSize(200, 100) << 1 << QSize(704, 576);
        QTest::newRow("unknown mode") << QSize(200, 100) << 2 << QSize(200, 100);
        // The width decides whether anything changes: a body already 352 wide keeps its height of
        // 100 instead of getting 288.
        QTest::newRow("same width keeps height") << QSize(352, 100) << 0 << QSize(352, 100);
    }
    void cifSizes()
    {
        QFETCH(QSize, bodySize);
        QFETCH(int, mode);
        QFETCH(QSize, expectedBody);
        auto *body = makeBody(bodySize.width(), bodySize.height());
        Dialog_Base frame(body, QString());
        // The slot is called by name, so a misspelt name or another argument type shows up at run
        // time and not when compiling. In the same thread it runs before the call returns.
        QMetaObject::invokeMethod(&frame, "OnChangeDialogSize", Q_ARG(int, mode));
        QCOMPARE(body->size(), expectedBody);
        // The frame's upper limit has to move along with the body, again with 30 pixels for the
        // title bar.
        QCOMPARE(frame.maximumSize(), QSize(expectedBody.width(), expectedBody.height() + 30));
    }

    void cifMenuActions()
    {
        Dialog_TitleBar bar(0);
        bar.setCifMenuVisible(false);
        QVERIFY(bar.cif1Action()->isChecked());
        // The size in use is both checked and disabled, so it cannot be chosen a second time;
        // picking the other one swaps the two states.
        QVERIFY(!bar.cif1Action()->isEnabled());
        QSignalSpy sizes(&bar, &Dialog_TitleBar::onChangedDialogSize);
        bar.cif4Action()->trigger();
        // The signal carries the mode that cifSizes feeds to the frame, where 1 stands for 704 x
        // 576.
        QCOMPARE(sizes.takeFirst().at(0).toInt(), 1);
        QVERIFY(bar.cif4Action()->isChecked() && !bar.cif4Action()->isEnabled());
        QVERIFY(!bar.cif1Action()->isChecked() && bar.cif1Action()->isEnabled());

        // Maximising clears both choices; restoring brings back the remembered one.
        QSignalSpy maxes(&bar, &Dialog_TitleBar::maxOrRestoredRequest);
        // Calls the handler directly, so the state change is tested without the button being shown
        // or connected.
        bar.onBtnMaxMinClicked();
        QVERIFY(bar.isMaximised());
        QVERIFY(!bar.cif1Action()->isChecked() && !bar.cif4Action()->isChecked());
        // The button's picture is set through its style sheet, so the name of the picture found
        // there tells which state it shows.
        QVERIFY(bar.maxButton()->styleSheet().contains(QStringLiteral("home/Header/restore")));
        bar.onBtnMaxMinClicked();
        QCOMPARE(maxes.count(), 2);
        // The argument is the new state: true for maximised, then false for restored.
        QCOMPARE(maxes.at(0).at(0).toBool(), true);
        QCOMPARE(maxes.at(1).at(0).toBool(), false);
        QVERIFY(bar.cif4Action()->isChecked() && !bar.cif4Action()->isEnabled());
        QVERIFY(bar.maxButton()->styleSheet().contains(QStringLiteral("home/Header/max")));
    }

    void maximiseAndRestore()
    {
        auto *body = makeBody(300, 200);
        Dialog_Base frame(body, QString());
        frame.setMaxButtonVisible(true);
        frame.setMaxButtonVisible(true);  // a second call must not make one click toggle twice
        frame.move(40, 50);
        const QRect before = frame.geometry();
        frame.titleBar()->maxButton()->click();
        QVERIFY(frame.titleBar()->isMaximised());
        // The maximised size depends on the screen, so the test asks just for growth; the restored
        // size is known and compared exactly.
        QVERIFY(body->width() > 300);
        frame.titleBar()->maxButton()->click();
        QVERIFY(!frame.titleBar()->isMaximised());
        QCOMPARE(body->size(), QSize(300, 200));
        QCOMPARE(frame.geometry().size(), before.size());
    }

    void titleIcons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("info") << 0 << true;
        QTest::newRow("urgent") << 1 << true;
        QTest::newRow("notice ok") << 2 << false;
        QTest::newRow("notice failed") << 3 << false;
    }
    void titleIcons()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasIcon);
        Dialog_TitleBar bar(kind);
        QCOMPARE(bar.titleType(), kind);
        // ReturnByValue selects the overload that returns a pixmap and not a pointer; without an
        // icon that pixmap is null.
        QCOMPARE(!bar.iconLabel()->pixmap(Qt::ReturnByValue).isNull(), hasIcon);
        QCOMPARE(bar.height(), 30);
        // A minimum width of 0 keeps the bar from forcing a narrow body to become wider.
        QCOMPARE(bar.minimumSizeHint(), QSize(0, 30));
    }

    void dragMovesOnlyWithLeftButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("moved");
        // The expected shift is the difference of the global positions sent below: (215, 207) -
        // (200, 200) = (15, 7).
        QTest::newRow("left") << int(Qt::LeftButton) << QPoint(15, 7);
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(0, 0);
    }
    void dragMovesOnlyWithLeftButton()
    {
        QFETCH(int, button);
        QFETCH(QPoint, moved);
        Dialog_Base frame(makeBody(), QString());
        frame.move(100, 100);
        // Read back after the move, so the comparison does not rely on the window standing exactly
        // at 100, 100.
        const QPoint start = frame.pos();
        Dialog_TitleBar *bar = frame.titleBar();
        const auto b = Qt::MouseButton(button);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(200, 200), b, b, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // The button that causes a move is NoButton, and b is passed as the one held. The local
        // position shifts by the same 15 and 7 as the global one.
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 12), QPointF(215, 207), Qt::NoButton, b,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 12), QPointF(215, 207), b, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        QCOMPARE(frame.pos() - start, moved);
    }

    void fileDialogRunsOnce()
    {
        QTemporaryDir dir;
        // The file has to exist, since the holder asks for an existing file.
        QFile(dir.filePath("a.txt")).open(QIODevice::WriteOnly);
        int runs = 0;
        KXFileDialog::answerHook() = [&](QFileDialog *d) {
            ++runs;
            d->selectFile(dir.filePath("a.txt"));
            // QFileDialog makes accept() protected, so it is called through QDialog, where it is
            // public.
            static_cast<QDialog *>(d)->accept();
        };
        KXFileDialog holder;
        holder.directory = dir.path();
        holder.fileMode = QFileDialog::ExistingFile;
        holder.nameFilter = QStringLiteral("Text (*.txt)");
        holder.exec();
        QCOMPARE(runs, 1);
        QCOMPARE(holder.selectedFile, dir.filePath("a.txt"));
        QCOMPARE(holder.selectedFiles, QStringList{dir.filePath("a.txt")});
        QCOMPARE(holder.selectedFilter, QStringLiteral("Text (*.txt)"));
        // A holder runs its dialog once: the second exec() does not reach the hook, and the
        // earlier result stays readable.
        holder.exec();
        QCOMPARE(runs, 1);
        QCOMPARE(holder.selectedFile, dir.filePath("a.txt"));
        // The hook refers to runs and dir, so it has to go before they do.
        KXFileDialog::answerHook() = nullptr;
    }

    void fileDialogFilters_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("any file") << int(QFileDialog::AnyFile) << true;
        QTest::newRow("existing files") << int(QFileDialog::ExistingFiles) << true;
        // Name filters make no sense for folders, so in this mode the filters set on the holder
        // must not reach the dialog.
        QTest::newRow("directory") << int(QFileDialog::Directory) << false;
    }
    void fileDialogFilters()
    {
        QFETCH(int, mode);
        QFETCH(bool, filtered);
        QStringList seen;
        KXFileDialog::answerHook() = [&](QFileDialog *d) {
            // The filters are read while the dialog is open, because the hook is the one place
            // where the test can get at it.
            seen = d->nameFilters();
            d->reject();
        };
        KXFileDialog holder;
        holder.fileMode = QFileDialog::FileMode(mode);
        holder.nameFilters = QStringList{QStringLiteral("Pictures (*.png)"), QStringLiteral("All (*)")};
        holder.exec();
        // Reset before the checks, since a failed comparison returns from the function at once and
        // would leave the hook in place.
        KXFileDialog::answerHook() = nullptr;
        QCOMPARE(seen.contains(QStringLiteral("Pictures (*.png)")), filtered);
        // A rejected dialog leaves the holder without a file, so callers can recognise a cancel by
        // the empty string.
        QVERIFY(holder.selectedFile.isEmpty());
    }
};

KX_TEST(TstDialogBase)
#include "tst_dialog_base.moc"
