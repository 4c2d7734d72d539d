// Picture playback: the picture query and its replies, the picture widgets, and the page's picture
// mode against the simulated AI recorder (a picture of each channel every 20 minutes).
#include "app_context_fixture.h"
#include "edition_guard.h"
#include "kx_test.h"

#include "playback_fixture.h"
#include "world_control.h"

#include "app/language_text_table.h"

#include "playback/pictures/kx_pic_operate_obj.h"
#include "playback/pictures/kx_pic_playback_widget.h"
#include "playback/pictures/widget_playback_pictures.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "widgets/dialog_base.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

using namespace pbtest;

namespace pictest {

QByteArray jpeg(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

QByteArray reply(const QString &type, const QJsonValue &result, int count,
                 const QString &msgId = "PicPlayBack")
{
    const QJsonObject picture{{"Image", QString::fromLatin1(jpeg(Qt::red).toBase64())},
                              {"Channel", 1},
                              {"Time", QJsonArray{26, 12, 15, 10, 20, 30}}};
    const QJsonObject data{
        {"MsgId", msgId}, {"Result", result}, {"Count", count}, {"Picture", QJsonArray{picture}}};
    return QJsonDocument(QJsonObject{{"msgType", type}, {"data", data}}).toJson(QJsonDocument::Compact);
}

}  // namespace pictest

class tst_playback_pictures : public QObject, public PageFixture {
    Q_OBJECT

    // Ticks the AI recorder's two channels, turns to picture mode and searches today.
    void searchTodaysPictures()
    {
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 1)));
        QRadioButton *pictures = m_page->pictureModeButton();
        QVERIFY(pictures->isVisible());
        QTest::mouseClick(pictures, Qt::LeftButton, {}, QPoint(5, pictures->height() / 2));
        QVERIFY(pictures->isChecked());
        QVERIFY(m_page->picturesPage()->isVisible());
        click(m_page->searchButton());
        Widget_Playback_Pictures *page = m_page->picturesPage();
        QVERIFY(QTest::qWaitFor(
            [page] { return !page->isSearching() && !page->grid()->imageWidgets().isEmpty(); }, 30000));
    }

private slots:
    void cleanup()
    {
        stop();
        KXPlayBackImageWidget::setViewer(nullptr);
    }

    // The query of a page asks for 30 pictures from page x 30, the type mask as a number.
    void pageQuery()
    {
        KXPicOperateObj search;
        search.setSearchParams("2026-12-15 00:00:00", "2026-12-15 23:59:59", QJsonArray{0, 3}, 0xFFFFFFFFULL,
                               nullptr);
        const QJsonObject data = search.pageQuery(2)["data"].toObject();
        QCOMPARE(search.pageQuery(2)["msgType"].toString(), QStringLiteral("PIC_getPicture"));
        QCOMPARE(data["MsgId"].toString(), QStringLiteral("PicPlayBack"));
        QCOMPARE(data["PicStartIndex"].toInt(), 60);
        QCOMPARE(data["PicEndIndex"].toInt(), 90);
        QVERIFY(data["TypeBits"].isDouble());
        QCOMPARE(data["TypeBits"].toDouble(), 4294967295.0);
        QCOMPARE(data["Channel"].toArray(), (QJsonArray{0, 3}));
        // No device to ask: nothing is sent.
        QVERIFY(!search.requestPage(0));
    }

    // Only a successful reply of the query awaited updates the count and the pictures; a failed one
    // empties them. A reply of an earlier query, or one without the query's serial, changes nothing.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("total");
        const QByteArray ok = pictest::reply("PIC_getPicture", 0, 41);
        QTest::newRow("pictures") << ok << "awaited" << 1 << 1 << 41;
        QTest::newRow("zero-terminated") << ok + QByteArray(1, '\0') + "junk"
                                         << "awaited" << 1 << 1 << 41;
        QTest::newRow("device refused")
            << pictest::reply("PIC_getPicture", 1, 41) << "awaited" << 0 << 0 << 5;
        QTest::newRow("result as text")
            << pictest::reply("PIC_getPicture", "0", 41) << "awaited" << 0 << 0 << 5;
        QTest::newRow("other message") << pictest::reply("PIC_other", 0, 41) << "awaited" << 0 << 0 << 5;
        QTest::newRow("face reply") << pictest::reply("AI_getGroupConfig", 0, 41, "FaceGroups") << "awaited"
                                    << 0 << 1 << 5;
        QTest::newRow("not json") << QByteArray("{\"msgType\": ") << "awaited" << 0 << 1 << 5;
        QTest::newRow("late reply of the query before") << ok << "earlier" << 0 << 1 << 5;
        QTest::newRow("without a serial") << ok << "untagged" << 0 << 1 << 5;
        QTest::newRow("after the page gave up") << ok << "ended" << 0 << 1 << 5;
    }
    void replies()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, answers);
        QFETCH(int, emitted);
        QFETCH(int, pictures);
        QFETCH(int, total);
        // The tag a query went out with ("PicPlayBack#<serial>"), put into a reply.
        const auto tagOf = [](const QByteArray &query) {
            return QJsonDocument::fromJson(query)["data"].toObject()["MsgId"].toString();
        };
        const auto tagged = [](QByteArray reply, const QString &tag) {
            return reply.replace("\"PicPlayBack\"", "\"" + tag.toUtf8() + "\"");
        };
        KXPicOperateObj search;
        const QString first = tagOf(search.nextRequest(0));
        QVERIFY(first.startsWith(QStringLiteral("PicPlayBack#")));
        search.takeReply(tagged(pictest::reply("PIC_getPicture", 0, 5), first));
        QCOMPARE(search.pictures().size(), 1);
        const QString earlier = tagOf(search.nextRequest(0));
        const QString awaited = tagOf(search.nextRequest(1));
        QVERIFY(awaited != earlier);
        if (answers == QLatin1String("ended"))
            search.endRequest();
        QSignalSpy counts(&search, &KXPicOperateObj::updatePicPageCountReq);
        QSignalSpy pages(&search, &KXPicOperateObj::updatePlayBackPicForPageReq);
        search.takeReply(answers == QLatin1String("untagged")
                             ? text
                             : tagged(text, answers == QLatin1String("earlier") ? earlier : awaited));
        QCOMPARE(counts.size(), emitted);
        QCOMPARE(pages.size(), emitted);
        QCOMPARE(search.pictures().size(), pictures);
        QCOMPARE(search.total(), total);
    }

    // A picture shows its time, its channel counted from 1, and takes the selection on a left press.
    void pictureWidget()
    {
        KXPicPlayBackWidget grid(kxtest::appContext());
        QJsonObject first{{"Image", QString::fromLatin1(pictest::jpeg(Qt::red).toBase64())},
                          {"Channel", 0},
                          {"Time", QJsonArray{26, 12, 15, 8, 5, 9}}};
        QJsonObject second{{"Image", "not a picture"}, {"Channel", 3}, {"Time", QJsonArray{}}};
        QSignalSpy finished(&grid, &KXPicPlayBackWidget::addPicPlayBackFinish);
        grid.showPictures({first, second});
        QCOMPARE(finished.size(), 1);
        const QList<KXPlayBackImageWidget *> shown = grid.imageWidgets();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0]->timeLabel()->text(), QStringLiteral("2026-12-15 08-05-09"));
        QCOMPARE(shown[0]->channelLabel()->text(), QStringLiteral("[CH1]"));
        QCOMPARE(shown[1]->channelLabel()->text(), QStringLiteral("[CH4]"));
        QVERIFY(shown[1]->timeLabel()->text().isEmpty());
        QCOMPARE(KXPlayBackImageWidget::selected(), shown[0]);
        QTest::mousePress(shown[1], Qt::RightButton, {}, QPoint(60, 60));
        QCOMPARE(KXPlayBackImageWidget::selected(), shown[0]);
        QTest::mousePress(shown[1], Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(KXPlayBackImageWidget::selected(), shown[1]);
        QVERIFY(shown[1]->styleSheet().contains(QStringLiteral("#336ed3")));
        QVERIFY(shown[0]->styleSheet().contains(QStringLiteral("#f5f7f8")));
        // Checked pictures come back in the order shown.
        shown[1]->setChecked(true);
        QList<QJsonObject> checked;
        grid.checkedPictures(checked);
        QCOMPARE(checked, QList<QJsonObject>{second});
        // A right double-click opens nothing; a left one opens the picture under its time.
        QStringList opened;
        KXPlayBackImageWidget::setViewer([&](const QByteArray &, const QString &title) { opened << title; });
        QTest::mouseDClick(shown[0], Qt::RightButton, {}, QPoint(60, 60));
        QVERIFY(opened.isEmpty());
        QTest::mouseDClick(shown[0], Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(opened, QStringList{QStringLiteral("2026-12-15 08-05-09")});
        // An empty page leaves no picture selected.
        grid.showPictures({});
        QVERIFY(!KXPlayBackImageWidget::selected());
    }

    // The selected picture's border takes the edition's scheme; the others keep the plain border.
    void selectedBorderFollowsTheScheme_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("border");
        QTest::newRow("default") << -1 << QStringLiteral("#336ed3");
        QTest::newRow("green A") << int(EditionFlag::GreenSchemeA) << QStringLiteral("#00b450");
        QTest::newRow("green B") << int(EditionFlag::GreenSchemeB) << QStringLiteral("#00b450");
        QTest::newRow("dark") << int(EditionFlag::DarkRed) << QStringLiteral("#1b2026");
    }
    void selectedBorderFollowsTheScheme()
    {
        QFETCH(int, flag);
        QFETCH(QString, border);
        kxtest::EditionGuard edition;
        for (EditionFlag f : {EditionFlag::GreenSchemeA, EditionFlag::GreenSchemeB, EditionFlag::DarkRed})
            Model_AppConfig::instance().setEditionFlag(f, int(f) == flag);
        KXPicPlayBackWidget grid(kxtest::appContext());
        const QJsonObject picture{{"Image", QString::fromLatin1(pictest::jpeg(Qt::red).toBase64())},
                                  {"Channel", 0},
                                  {"Time", QJsonArray{26, 12, 15, 8, 5, 9}}};
        grid.showPictures({picture, picture});
        const QList<KXPlayBackImageWidget *> shown = grid.imageWidgets();
        QVERIFY(shown[0]->styleSheet().contains(border));
        QVERIFY(shown[1]->styleSheet().contains(QStringLiteral("#f5f7f8")));
        QTest::mousePress(shown[1], Qt::LeftButton, {}, QPoint(60, 60));
        QVERIFY(shown[1]->styleSheet().contains(border));
        QVERIFY(shown[0]->styleSheet().contains(QStringLiteral("#f5f7f8")));
    }

    // Two downloads of a picture give two files in "Download Capture"; a picture that does not decode
    // gives the failure notice and no file.
    void downloads()
    {
        QTemporaryDir dir;
        Model_AppConfig::settings().setValue("file/picture", dir.path());
        storetest::loadNumberedTexts(dir.path());
        KXPlayBackImageWidget good(kxtest::appContext(), pictest::jpeg(Qt::blue), 2,
                                   QJsonArray{26, 12, 15, 8, 5, 9});
        good.DownLoadPic();
        const QString firstPath = good.lastSavedPath();
        QTest::qWait(5);
        QTest::mouseClick(good.downloadButton(), Qt::LeftButton);
        QVERIFY(!firstPath.isEmpty());
        QVERIFY(good.lastSavedPath() != firstPath);
        const QDir folder(dir.filePath(QStringLiteral("Download Capture")));
        QCOMPARE(folder.entryList(QDir::Files).size(), 2);
        QVERIFY(QFileInfo(firstPath).fileName().startsWith(QStringLiteral("2026_12_15_08_05_09_")));
        QVERIFY(!QImage(firstPath).isNull());
        KXPlayBackImageWidget bad(kxtest::appContext(), QByteArray("broken"), 0,
                                  QJsonArray{26, 12, 15, 8, 5, 9});
        bad.DownLoadPic();
        QVERIFY(bad.lastSavedPath().isEmpty());
        QCOMPARE(folder.entryList(QDir::Files).size(), 2);
        QCOMPARE(panetest::lastNotice(), QStringLiteral("t1461"));
    }

    // The full-size viewer shows a picture at its own size, and nothing for bytes that do not decode.
    void openedPicture()
    {
        kxOpenPlayBackPic viewer;
        viewer.setImage(pictest::jpeg(Qt::green));
        QCOMPARE(viewer.imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(64, 48));
        viewer.setImage(QByteArray("broken"));
        QVERIFY(viewer.imageLabel()->pixmap(Qt::ReturnByValue).isNull());
        // A small file naming the largest picture the limits allow is decoded at the size shown,
        // within the screen, not pixel by pixel at its own size.
        QImage large(7680, 4320, QImage::Format_Grayscale8);
        large.fill(128);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && large.save(&buffer, "JPG", 50));
        QVERIFY(bytes.size() < 1024 * 1024);
        viewer.setImage(bytes);
        const QSize shown = viewer.imageLabel()->pixmap(Qt::ReturnByValue).size();
        const QSize screen = viewer.largestShownSize();
        QVERIFY2(!shown.isEmpty() && shown.width() <= screen.width() && shown.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on a screen of %3x%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(screen.width())
                                .arg(screen.height())));
        QVERIFY(screen.width() < 7680 && screen.height() < 4320);
        // The picture keeps its proportions.
        QVERIFY(qAbs(double(shown.width()) / shown.height() - 16.0 / 9.0) < 0.02);
    }

    // Picture mode of the page: the AI recorder's pictures of two channels for today, 144 in five
    // pages, paged by the buttons and a typed page number, one opened full size.
    void pagesOfTheDay()
    {
        const QDate before = QDate::currentDate();
        QVERIFY(start({aiRecorder()}));
        searchTodaysPictures();
        Widget_Playback_Pictures *page = m_page->picturesPage();
        QCOMPARE(page->pageLabel()->text(), QStringLiteral("/5"));
        QCOMPARE(page->pageEdit()->text(), QStringLiteral("1"));
        QCOMPARE(page->grid()->imageWidgets().size(), 30);
        // The day the page searched is today's (the one it opened on, should midnight pass meanwhile).
        const QDate *day = m_page->calendar()->firstSelectedDate();
        QVERIFY(day && *day >= before && *day <= QDate::currentDate());
        QCOMPARE(page->grid()->imageWidgets().first()->timeLabel()->text(),
                 day->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00-00-00"));
        QCOMPARE(page->grid()->imageWidgets().at(1)->channelLabel()->text(), QStringLiteral("[CH2]"));
        QVERIFY(m_page->searchButton()->isEnabled());

        auto pageTurn = [&](const char *name) {
            click(page->pageButton(name));
            return QTest::qWaitFor([page] { return !page->isSearching(); }, 30000);
        };
        QVERIFY(pageTurn("m_pBtnNext"));
        QCOMPARE(page->pageEdit()->text(), QStringLiteral("2"));
        QCOMPARE(page->grid()->imageWidgets().first()->timeLabel()->text().right(8),
                 QStringLiteral("05-00-00"));
        QVERIFY(pageTurn("m_pBtnLast"));
        QCOMPARE(page->pageEdit()->text(), QStringLiteral("5"));
        QCOMPARE(page->grid()->imageWidgets().size(), 24);
        // Next on the last page asks for nothing.
        click(page->pageButton("m_pBtnNext"));
        QVERIFY(!page->isSearching());
        QCOMPARE(page->currentPage(), 4);
        QVERIFY(pageTurn("m_pBtnFirst"));
        QCOMPARE(page->currentPage(), 0);
        // Previous on the first page asks for nothing.
        click(page->pageButton("m_pBtnPrev"));
        QVERIFY(!page->isSearching());

        // A typed page: one beyond the count is ignored, 0 is refused, 3 is shown.
        page->pageEdit()->setText(QStringLiteral("9"));
        QTest::keyClick(page, Qt::Key_Return);
        QVERIFY(!page->isSearching());
        QCOMPARE(page->currentPage(), 0);
        page->pageEdit()->setText(QStringLiteral("3"));
        QTest::keyClick(page, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([page] { return !page->isSearching(); }, 30000));
        QCOMPARE(page->currentPage(), 2);
        QCOMPARE(page->grid()->imageWidgets().first()->timeLabel()->text().right(8),
                 QStringLiteral("10-00-00"));

        // Backup with no picture ticked opens no export and says why.
        QVERIFY(page->backupButton()->isVisible());
        click(page->backupButton());
        QCOMPARE(panetest::lastNotice(), textById(Text::TickAtLeastOneResultFirst));

        // The all box checks the page; one picture unchecked leaves it partly checked.
        QCheckBox *all = page->selectAllBox();
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(5, all->height() / 2));
        QList<QJsonObject> checked;
        page->grid()->checkedPictures(checked);
        QCOMPARE(checked.size(), 30);
        page->grid()->imageWidgets().first()->checkBox()->click();
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);

        // The page's picture for the docs is taken by the playback road, in the running client.
        // A double-click opens the picture full size in its own dialog.
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            (void)QTest::qWaitFor(
                [&] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *d = qobject_cast<Dialog_Base *>(w);
                        auto *body = d ? qobject_cast<kxOpenPlayBackPic *>(d->contentWidget()) : nullptr;
                        if (body && d->isVisible()) {
                            shown = !body->imageLabel()->pixmap(Qt::ReturnByValue).isNull();
                            d->reject();
                            return true;
                        }
                    }
                    return false;
                },
                10000);
        });
        QTest::mouseDClick(page->grid()->imageWidgets().at(4), Qt::LeftButton, {}, QPoint(60, 80));
        QVERIFY(shown);
    }

    // A page the device answers only after the page gave up on it: that late answer never shows as
    // the page asked for next (its pictures, under the next page's number).
    void aLatePageIsNeverShownAsTheNext()
    {
        QVERIFY(start({aiRecorder()}));
        searchTodaysPictures();
        Widget_Playback_Pictures *page = m_page->picturesPage();
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        const int timeout = Widget_Playback_Pictures::replyTimeoutMs();
        Widget_Playback_Pictures::replyTimeoutMs() = 300;
        wc.holdAnswers(kxsim::Call::FaceParam, 2);
        click(page->pageButton("m_pBtnNext"));
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::FaceParam) == 1; }, 30000));
        QVERIFY(QTest::qWaitFor([page] { return !page->isSearching(); }, 30000));
        QCOMPARE(panetest::lastNotice(), textById(Text::NoPicturesWereFound));
        Widget_Playback_Pictures::replyTimeoutMs() = timeout;
        // The person asks for page 3; the device answers page 2 first, then page 3.
        click(page->pageButton("m_pBtnNext"));
        QCOMPARE(page->pageEdit()->text(), QStringLiteral("3"));
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::FaceParam) == 2; }, 30000));
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 2);
        QVERIFY(QTest::qWaitFor([page] { return !page->isSearching(); }, 30000));
        QCOMPARE(page->currentPage(), 2);
        QCOMPARE(page->grid()->imageWidgets().size(), 30);
        QCOMPARE(page->grid()->imageWidgets().first()->timeLabel()->text().right(8),
                 QStringLiteral("10-00-00"));
    }

    // Back in video mode the panes are there again; a device without pictures finds none.
    void withoutPictures()
    {
        QVERIFY(start({recorder()}));
        openPage();
        QVERIFY(tickChannel(m_page->channelTree(), record(1, 0)));
        QTest::mouseClick(m_page->pictureModeButton(), Qt::LeftButton, {}, QPoint(5, 5));
        click(m_page->searchButton());
        QVERIFY(QTest::qWaitFor([this] { return !m_page->picturesPage()->isSearching(); }, 40000));
        QCOMPARE(panetest::lastNotice(), textById(Text::NoPicturesWereFound));
        QVERIFY(m_page->searchButton()->isEnabled());
        QTest::mouseClick(m_page->videoModeButton(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(m_page->panes().first()->isVisible());
        QVERIFY(!m_page->picturesPage()->isVisible());
    }
};

KX_TEST(tst_playback_pictures)
#include "tst_playback_pictures.moc"
