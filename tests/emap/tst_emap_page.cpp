/*
 * Drives the e-map page as a user would, with mouse, wheel and key events, and then checks both
 * the widgets and the rows behind them. For each test, init builds a temporary store, one fake
 * device with its channels, the tree and map models, and last the page that works on them; cleanup
 * takes them down in the opposite order. A typical test writes a picture, adds it as a map through
 * the dialog, opens its tile and acts on the canvas. Results that arrive later are polled with the
 * QTRY macros, up to kWaitMs.
 */
#include "app_context_fixture.h"
#include "emap_drop.h"
#include "window_pixels.h"
#include "kx_test.h"
#include "modal_answer.h"
#include "store_test_fixture.h"
#include "tree_test_support.h"
#include "widget_test_support.h"

#include "alarms/alarm_tablemodel.h"
#include "alarms/video/kx_preview_video_for_emap.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "database/kx_user.h"
#include "emap/kx_emap.h"
#include "emap/kx_emap_table.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_add_emap_widget.h"
#include "emap/page/kx_config_emap_widget.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "emap/page/kx_emap_page.h"
#include "emap/page/widget_emap_add_hot_region.h"
#include "emap/page/widget_emap_modify_object.h"
#include "emap/page/widget_emap_move_panel.h"
#include "emap/page/widget_emap_object.h"
#include "emap/page/widget_emap_thumbnails_preview.h"
#include "liveview/tools/cruise_task_widget.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QBuffer>
#include <QtEndian>

#include <memory>

namespace {

using emapdrop::dropChannel;

// Waits are generous: a loaded machine decodes a large picture slowly.
constexpr int kWaitMs = 20000;
// Must be greater than KXEditEmapWidget::kMaxLiveDialogs: liveWindowsAreBounded opens one window
// per channel to reach the limit and then needs a channel that has no window yet.
constexpr int kChannels = 7;
// Channel i has the id kFirstChannel + i, so the ids run from 101 to 107 and cannot be mistaken
// for list positions 0 to 6.
constexpr qint64 kFirstChannel = 101;

// A PNG whose header claims a size (the pixels are never read).
QByteArray pngClaiming(int width, int height)
{
    // A genuine 4 x 4 PNG is encoded first and then patched in place, so its signature and chunk
    // layout are valid and only the claimed size is untrue.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    // IHDR data starts at 16; its CRC covers type and data (17 bytes from 12).
    qToBigEndian<quint32>(quint32(width), bytes.data() + 16);
    // PNG numbers are big-endian. Eight signature bytes, the chunk length (4) and its type (4) put
    // the width at 16, and so the height at 20.
    qToBigEndian<quint32>(quint32(height), bytes.data() + 20);
    // CRC-32 as PNG uses it, one bit at a time: it starts from all ones and is inverted when
    // stored. In the inner loop, 0u - (crc & 1u) is all ones when the low bit is set and zero
    // otherwise, which turns the XOR on or off without a branch.
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes.at(i));
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The checksum follows the 17 covered bytes, 12 + 17 = 29. With the old value left there, a
    // reader that checks it would see a damaged header and never get to judge the size.
    qToBigEndian<quint32>(~crc, bytes.data() + 29);
    return bytes;
}

// Wide pictures use one byte per pixel instead of four: 8000 x 6000 then takes about 48 MB in
// memory rather than 192 MB. Only the width is looked at.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, size.width() > 2000 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // The suffix of the name chooses the image format. An empty path reports a failed save.
    return image.save(path) ? path : QString();
}

// A floor plan: walls, rooms and doors on a light ground, so a screenshot looks like a site map.
QString writeFloorPlan(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    // All positions are fractions of the size, so the plan looks alike at any resolution. At 1600
    // x 1200 the walls are 1600 / 160 = 10 pixels thick and the text is int(1200 / 28) = 42 pixels
    // high.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xec, 0xe4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor(0x44, 0x44, 0x48), w / 160.0));
    p.drawRect(QRectF(w * 0.04, h * 0.05, w * 0.92, h * 0.9));
    // The two halves of the middle wall stop at 0.42 and start again at 0.52 of the width, which
    // leaves a doorway of 160 pixels in a plan 1600 wide.
    p.drawLine(QPointF(w * 0.04, h * 0.5), QPointF(w * 0.42, h * 0.5));
    p.drawLine(QPointF(w * 0.52, h * 0.5), QPointF(w * 0.96, h * 0.5));
    p.drawLine(QPointF(w * 0.35, h * 0.05), QPointF(w * 0.35, h * 0.4));
    p.drawLine(QPointF(w * 0.65, h * 0.6), QPointF(w * 0.65, h * 0.95));
    p.setBrush(QColor(0xd8, 0xe4, 0xf0));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(w * 0.7, h * 0.1, w * 0.2, h * 0.3));
    // A pen has to be set again here, because QPainter draws no text while the pen is NoPen.
    p.setPen(QColor(0x55, 0x55, 0x5a));
    QFont font = p.font();
    font.setPixelSize(int(h / 28));
    p.setFont(font);
    p.drawText(QRectF(w * 0.06, h * 0.08, w * 0.25, h * 0.06), QStringLiteral("Office"));
    p.drawText(QRectF(w * 0.4, h * 0.08, w * 0.25, h * 0.06), QStringLiteral("Lobby"));
    p.drawText(QRectF(w * 0.7, h * 0.42, w * 0.25, h * 0.06), QStringLiteral("Lifts"));
    p.drawText(QRectF(w * 0.06, h * 0.55, w * 0.25, h * 0.06), QStringLiteral("Store"));
    p.drawText(QRectF(w * 0.7, h * 0.55, w * 0.25, h * 0.06), QStringLiteral("Loading bay"));
    // Ended by hand, since the painter's scope would otherwise last until after the save below.
    p.end();
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// KX_SHOTS_OUT=<checkout>/docs refreshes the pictures of the docs folder.
void saveShotIfAsked(QWidget *widget, const QString &name)
{
    // With the variable unset nothing is written, so ordinary runs leave the docs pictures alone.
    const QString dir = qEnvironmentVariable("KX_SHOTS_OUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // QVERIFY returns from this helper only: a failed save marks the test as failed, but the
    // calling test goes on.
    QVERIFY(kxtest::shownPixels(widget).save(dir + QLatin1Char('/') + name, "PNG"));
}

}  // namespace

namespace emaptest {
// Every channel passes (or fails) the device-side rights check; the administrator passes the rest.
class DeviceRights : public RightsChannelSource {
public:
    // Read at each deviceOf call, so a test may switch it while the page is open. init sets it
    // back to true.
    bool allow = true;
    QList<RightsChannel> channels() const override { return {}; }
    // Gives the same answer for whatever channel is asked about: an own device whose control bit
    // follows allow.
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Own;
        device->controlBit41 = allow;
        return true;
    }
};
}  // namespace emaptest

// Qt Test runs the private slots as tests, each between init and cleanup; a slot ending in _data
// supplies the rows for the test of the same name, and init and cleanup run around every row.
class TstEmapPage : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    // Declared in the order in which init builds them. C++ destroys members in reverse, so the
    // page still goes before the models it uses if cleanup has ended early.
    std::unique_ptr<treetest::FakeHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_tree;
    std::unique_ptr<KXEMapsModel> m_maps;
    std::unique_ptr<KXEmapPage> m_page;
    // Lives as long as the test object, not just one test. Tests reuse names such as f.png, and
    // each writes its picture again before using it.
    QTemporaryDir m_pictures;
    // Installed by address, so it has to outlive the installation; cleanup installs nullptr in its
    // place.
    emaptest::DeviceRights m_rights;

    // Searches the current tiles at each call and gives nullptr when none has the title, which
    // lets QTRY_VERIFY poll it until a map has been added.
    KXCruiseTaskWidget *tileNamed(const QString &name) const
    {
        for (KXCruiseTaskWidget *tile : m_page->mapList()->tiles())
            if (tile->title() == name)
                return tile;
        return nullptr;
    }

    // Adds maps through the add tile and its dialog.
    void addMaps(const QString &name, const QStringList &files)
    {
        // The answer is set up before the click, because the click is what brings up the modal
        // dialog. One file keeps the typed name as it is; several files get "(0)", "(1)" and so
        // on, in list order.
        kxtest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
            QVERIFY(dialog);
            dialog->setChosenFiles(files);
            userstestTypeInto(dialog->nameEdit(), name);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m_page->mapList()->addTile(), Qt::LeftButton);
    }
    // Types with key events rather than setText, so the text takes the route of user input.
    // Selecting everything and pressing Backspace first removes whatever the field held; an empty
    // text then leaves it empty.
    static void userstestTypeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Gives nullptr when no tile has that name, so callers can check it with QVERIFY. The page is
    // asked for straight after the double-click, so opening a map has to be done by the time the
    // event returns.
    KXConfigEmapWidget *openMap(const QString &name)
    {
        KXCruiseTaskWidget *tile = tileNamed(name);
        if (!tile)
            return nullptr;
        QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(60, 60));
        return m_page->currentMapPage();
    }

    // The text goes into the query as it stands, so a caller may add a condition, as in
    // "TEmapObject WHERE Type = 1".
    qint64 rowCount(const QString &table)
    {
        return m_store->value("SELECT COUNT(*) FROM " + table).toLongLong();
    }

private slots:
    // A notice shown during a test makes a helper owned by the application; it goes while the
    // application still exists.
    void initTestCase()
    {
        // The program's own skin, so that the pictures of the docs folder show what a user sees.
        QFile qss(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
        // If this fails, Qt Test runs none of the tests, so no picture is taken without the skin.
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    }
    void cleanupTestCase()
    {
        // findChildren hands back a list of its own, so deleting the helpers, which removes them
        // from the application's children, does not disturb the loop.
        const auto helpers = qApp->findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(helpers);
    }
    void init()
    {
        // The texts are loaded before any widget exists; the tests later compare titles and
        // notices with textById.
        widgettest::loadEnglishTexts();
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_hooks.reset(new treetest::FakeHooks);
        DeviceIteminfo *device = m_hooks->addDevice(1, QStringLiteral("Lobby NVR"), 10, kChannels);
        treetest::FakeHooks::logIn(device);
        QList<treetest::ChannelRow> channels;
        for (int i = 0; i < kChannels; ++i)
            channels << treetest::ChannelRow{kFirstChannel + i, QStringLiteral("Camera %1").arg(i + 1), 10, 1,
                                             i};
        // The rows have to be in the store before loadTree is called, or the tree would have no
        // channels to drop.
        QVERIFY(treetest::insertRows(*m_store, {{10, QStringLiteral("Lobby"), 1}}, channels));
        m_tree.reset(new kxTreeModel);
        // The locator is given a plain pointer; the unique_ptr stays the owner, here and for the
        // map model below.
        Model_ServiceLocator::registerService(m_tree.get());
        QVERIFY(treetest::loadTree(*m_tree));
        m_maps.reset(new KXEMapsModel);
        Model_ServiceLocator::registerService(m_maps.get());
        kxTreeModel *tree = m_tree.get();
        // The lambda holds a plain pointer to the tree, so cleanup clears the marker before it
        // deletes the tree. Ids that the tree does not know are skipped.
        KXEMapsModel::setChannelMarker([tree](const QList<qint64> &ids, bool marked) {
            for (qint64 id : ids)
                if (kxChannelData *channel = tree->channelById(quint64(id)))
                    channel->m_bOnEmap = marked;
        });
        auto *admin = new KXUser;
        admin->Name = QStringLiteral("admin");
        // Type 0 is the administrator here. aMovedObjectIsStoredOnlyWithTheEmapRight switches to a
        // Type 1 user, for whom EmapOP decides.
        admin->Type = 0;
        KXCurUserRight::setCurrentUser(admin);
        m_rights.allow = true;
        RightsChannelSource::install(&m_rights);
        // Starts from an empty picture folder, so a check that a file exists, or has gone, speaks
        // of this test and not of an earlier one.
        QDir(KXAddEmapWidget::emapFolder()).removeRecursively();
        m_page.reset(new KXEmapPage(kxtest::appContext(nullptr, m_tree.get())));
        // A fixed size keeps the pixel positions used by the tests, such as (400, 300) or 300
        // pixels either side of the map's centre, on the canvas.
        m_page->resize(1280, 800);
        m_page->show();
        // Mouse events and geometry mean little until the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void cleanup()
    {
        // The page goes first, while the models, the rights source and the store that it may use
        // when closing still exist.
        m_page.reset();
        // The counter is static and shared by all canvases. Waiting for zero keeps live windows
        // from outlasting the models and from using up the next test's limit.
        QTRY_COMPARE_WITH_TIMEOUT(KXEditEmapWidget::emapLiveDialogCount, 0, kWaitMs);
        KXCurUserRight::setCurrentUser(nullptr);
        RightsChannelSource::install(nullptr);
        // Must come before m_tree.reset(), since the marker would otherwise keep a pointer to a
        // deleted tree.
        KXEMapsModel::setChannelMarker({});
        m_maps.reset();
        m_tree.reset();
        m_hooks.reset();
        m_store.reset();
    }

    void addsMapsFromPictures()
    {
        const QString png = writePicture(m_pictures, "a.png", QSize(800, 600), Qt::darkCyan);
        const QString jpg = writePicture(m_pictures, "b.jpg", QSize(8000, 6000), Qt::darkGray);
        // Two files under one name: the first becomes Hall(0) and the second Hall(1), each stored
        // with its own suffix.
        addMaps(QStringLiteral("Hall"), {png, jpg});
        QTRY_COMPARE_WITH_TIMEOUT(m_page->mapList()->tiles().size(), 2, kWaitMs);
        QVERIFY(tileNamed("Hall(0)"));
        QVERIFY(tileNamed("Hall(1)"));
        const QString folder = KXAddEmapWidget::emapFolder();
        QVERIFY(QFile::exists(folder + "Hall(0).png"));
        QVERIFY(QFile::exists(folder + "Hall(1).jpg"));
        QCOMPARE(rowCount("TEmap"), 2LL);
        // The large picture opens and is drawn.
        KXConfigEmapWidget *map = openMap("Hall(1)");
        QVERIFY(map);
        // The opened picture has its full size, so neither adding nor opening has scaled it down.
        QCOMPARE(map->canvas()->picture().size(), QSize(8000, 6000));
    }

    void refusesBadNamesAndFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // tip and notice are Text ids, with 0 for none. A bad name is answered by a tip and a bad
        // file by a notice, so each row expects exactly one of them.
        QTest::addColumn<int>("tip");
        QTest::addColumn<int>("notice");
        QTest::newRow("leaves the folder") << "../x"
                                           << "a.png" << int(Text::AMapNameMayNotContain) << 0;
        QTest::newRow("hidden file") << ".map"
                                     << "a.png" << int(Text::AMapNameMayNotContain) << 0;
        QTest::newRow("no name") << ""
                                 << "a.png" << int(Text::EnterANameForTheMap) << 0;
        QTest::newRow("not a picture") << "Yard"
                                       << "text.png" << 0 << int(Text::TheFileIsNotAPicture);
        // huge.png claims 30000 x 30000, which is 900 million pixels, while addsMapsFromPictures
        // expects 8000 x 6000 to be accepted.
        QTest::newRow("too large") << "Yard"
                                   << "huge.png" << 0 << int(Text::ThePictureIsTooLargeA);
    }
    void refusesBadNamesAndFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(int, tip);
        QFETCH(int, notice);
        // All three files are written for every row. a.png is a valid picture, so the rows that
        // use it can only be refused for their name.
        writePicture(m_pictures, "a.png", QSize(64, 48), Qt::red);
        QFile text(m_pictures.filePath("text.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The suffix says PNG but the content is text, so the refusal has to come from reading the
        // file.
        text.write("this is not a picture\n");
        text.close();
        QFile huge(m_pictures.filePath("huge.png"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(pngClaiming(30000, 30000));
        huge.close();
        // Starting at -1, which no row expects, makes the test fail if the dialog never appears; 0
        // would pass for "none shown".
        int tipSeen = -1, noticeSeen = -1;
        kxtest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
            QVERIFY(dialog);
            dialog->setChosenFiles({m_pictures.filePath(file)});
            userstestTypeInto(dialog->nameEdit(), name);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            // A property that was never set reads as an invalid QVariant, whose toInt() is 0, the
            // value the rows use for none.
            tipSeen = dialog->property("kxLastTip").toInt();
            noticeSeen = dialog->property("kxLastNotice").toInt();
            // A refusal leaves the dialog open, so it has to be cancelled or the click that opened
            // it would not return.
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m_page->mapList()->addTile(), Qt::LeftButton);
        QCOMPARE(tipSeen, tip);
        QCOMPARE(noticeSeen, notice);
        QVERIFY(m_page->mapList()->tiles().isEmpty());
        QCOMPARE(rowCount("TEmap"), 0LL);
        // For the name "../x" the file would have landed beside the folder instead of in it.
        QVERIFY(!QFile::exists(QDir(KXAddEmapWidget::emapFolder()).filePath("../x.png")));
    }

    void modifyRenamesAndDeleteAsksFirst()
    {
        addMaps(QStringLiteral("Hall"), {writePicture(m_pictures, "a.png", QSize(320, 240), Qt::blue)});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Hall"), kWaitMs);
        KXCruiseTaskWidget *tile = tileNamed("Hall");
        // Measured while the dialog is up and compared after it has closed: a failing check inside
        // the lambda would end only the lambda, not the test.
        QSize shownSize;
        bool wholePath = false;
        kxtest::whenModal<KXAddEmapWidget>([&](KXAddEmapWidget *dialog) {
            // The dialog shows its body at its whole size, and the picture's path at length.
            shownSize = dialog->size();
            QLineEdit *path = dialog->pathEdit();
            // The path counts as wholly shown when its text width plus 12 pixels fits into the
            // field.
            wholePath = !path->text().isEmpty() &&
                        path->fontMetrics().horizontalAdvance(path->text()) + 12 <= path->width();
            userstestTypeInto(dialog->nameEdit(), QStringLiteral("Gate"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(tile->modifyButton(), Qt::LeftButton);
        // The same tile pointer is read before and after, so a rename has to update the tile in
        // place rather than replace it.
        QTRY_COMPARE_WITH_TIMEOUT(tile->title(), QStringLiteral("Gate"), kWaitMs);
        QCOMPARE(shownSize, QSize(771, 183));
        QVERIFY(wholePath);
        const QString folder = KXAddEmapWidget::emapFolder();
        QVERIFY(QFile::exists(folder + "Gate.png"));
        QVERIFY(!QFile::exists(folder + "Hall.png"));
        // Name and path are read in one value, so the row must have followed the renamed file in
        // both columns.
        QCOMPARE(m_store->value("SELECT Name || '|' || Path FROM TEmap").toString(),
                 "Gate|" + folder + "Gate.png");

        // Cancel keeps the map; yes deletes it with its row. The question is titled as a deletion.
        QString questionTitle;
        kxtest::whenModal<Widget_ConfirmBox>([&](Widget_ConfirmBox *box) {
            // The title belongs to the top-level window around the box, not to the box itself.
            questionTitle = box->window()->windowTitle();
            QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
        QCOMPARE(questionTitle, textById(Text::Delete));
        QCOMPARE(m_page->mapList()->tiles().size(), 1);
        kxtest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { QTest::mouseClick(box->yesButton(), Qt::LeftButton); });
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
        QVERIFY(m_page->mapList()->tiles().isEmpty());
        // The tile has gone as soon as the click returns, while the row may go a little later,
        // hence the wait for the row only.
        QTRY_COMPARE_WITH_TIMEOUT(rowCount("TEmap"), 0LL, kWaitMs);
    }

    void dropsCamerasWhereTheyFallAndKeepsThem()
    {
        addMaps(QStringLiteral("Floor"), {writeFloorPlan(m_pictures, "f.png", QSize(1600, 1200))});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Floor"), kWaitMs);
        KXConfigEmapWidget *map = openMap("Floor");
        QVERIFY(map);
        KXEditEmapWidget *canvas = map->canvas();
        // A drop from anything but the e-map tree is refused.
        QVERIFY(!dropChannel(canvas, nullptr, kFirstChannel, canvas->mapRect().center().toPoint()));
        QVERIFY(canvas->objectWidgets().isEmpty());

        // The fit button shows the whole picture.
        QTest::mouseClick(canvas->movePanel()->button("m_pButtonFull"), Qt::LeftButton);
        QVERIFY(canvas->mapRect().width() <= canvas->width() &&
                canvas->mapRect().height() <= canvas->height());
        // Taken after the fit button, which changes mapRect; points worked out earlier would lie
        // elsewhere on the picture.
        const QPointF c = canvas->mapRect().center();
        const QList<QPoint> points = {(c + QPointF(-180, -120)).toPoint(), (c + QPointF(60, -150)).toPoint(),
                                      (c + QPointF(-200, 110)).toPoint(), (c + QPointF(180, 130)).toPoint()};
        for (int i = 0; i < 4; ++i)
            QVERIFY(dropChannel(canvas, m_page->tree(), kFirstChannel + i, points.at(i)));
        QCOMPARE(canvas->objectWidgets().size(), 4);
        // A widget's position is its top left corner, and the drop point lies 20 pixels in from it
        // on both axes: a drop at (400, 300) puts the object at (380, 280). Objects are listed in
        // the order they were dropped.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(canvas->objectWidgets().at(i)->pos(), points.at(i) - QPoint(20, 20));
        // The rows are there while the map is still open, so a drop is stored at once and does not
        // wait for Back.
        QCOMPARE(rowCount("TEmapObject"), 4LL);
        QVERIFY(m_tree->channelById(kFirstChannel)->m_bOnEmap);
        QCOMPARE(m_maps->mapsOfChannel(int(kFirstChannel)).size(), 1);
        // The picture of the page: cameras on the map, one of them alarming, in preview mode.
        QTest::mouseClick(map->previewButton(), Qt::LeftButton);
        alarm_modelitem motion(nullptr, AlarmCache());
        motion.alarmType = 0;
        // The signal is emitted directly on the shared alarm model, so no device has to raise an
        // alarm. The second channel belongs to the object at index 1.
        emit alarm_tablemodel::instance()->sendAlarmInfoForEmap(&motion, qulonglong(kFirstChannel + 1));
        m_page->tree()->expandAll();
        // The icon may be blank for part of the time, so this polls for a moment at which it is
        // drawn.
        QTRY_VERIFY_WITH_TIMEOUT(
            !canvas->objectWidgets().at(1)->alarmLabel(0)->pixmap(Qt::ReturnByValue).isNull(), kWaitMs);
        QTest::mouseClick(map->button("m_pBtnClearAlarm"), Qt::LeftButton);
        // Back to edit mode, which the drag and the drop below rely on.
        QTest::mouseClick(map->previewButton(), Qt::LeftButton);

        // Zoomed in and panned, a drop still lands under the pointer and comes back there.
        canvas->movePanel()->slider()->setValue(300);
        // The drag goes from (400, 300) to (300, 250), pulling the picture 100 pixels left and 50
        // up. The visible part moves right over the picture, so viewRect().x() has to rise above
        // 0.
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(400, 300));
        // A drag of the picture (QTest would move the real pointer, which holds no button).
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(300, 250));
        QVERIFY(canvas->overview()->viewRect().x() > 0);
        const QPoint panned(500, 320);
        QVERIFY(dropChannel(canvas, m_page->tree(), kFirstChannel + 4, panned));
        // Computes the widget positions again from what the objects hold, instead of trusting
        // where the drop left them. The two pixels of slack allow for rounding between canvas and
        // picture coordinates.
        canvas->placeObjectWidgets();
        QVERIFY((canvas->objectWidgets().last()->pos() - (panned - QPoint(20, 20))).manhattanLength() <= 2);

        // Back saves; opened again, the zoom, the view and every position are as they were.
        const QRectF view = canvas->overview()->viewRect();
        const double zoom = canvas->zoom();
        QList<QPoint> where;
        for (Widget_emap_Object *object : canvas->objectWidgets())
            where << object->pos();
        QTest::mouseClick(map->button("m_pBtnBack"), Qt::LeftButton);
        // Only the map list is left on the stack once the map's page has been removed.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->stack()->count(), 1, kWaitMs);
        map = openMap("Floor");
        QVERIFY(map);
        QCOMPARE(map->canvas()->objectWidgets().size(), 5);
        QVERIFY(qAbs(map->canvas()->zoom() - zoom) < 1e-6);
        QVERIFY(qAbs(map->canvas()->overview()->viewRect().x() - view.x()) < 1e-3);
        // Positions are compared index by index, so loading has to keep the order of the objects
        // as well.
        for (int i = 0; i < where.size(); ++i)
            QVERIFY((map->canvas()->objectWidgets().at(i)->pos() - where.at(i)).manhattanLength() <= 2);
    }

    void aMovedObjectIsStoredOnlyWithTheEmapRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("without the e-map right: back to its place") << false;
        QTest::newRow("with the e-map right: stored") << true;
    }

    void aMovedObjectIsStoredOnlyWithTheEmapRight()
    {
        QFETCH(bool, right);
        addMaps(QStringLiteral("Floor"), {writeFloorPlan(m_pictures, "f.png", QSize(1600, 1200))});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Floor"), kWaitMs);
        KXConfigEmapWidget *map = openMap("Floor");
        QVERIFY(map);
        KXEditEmapWidget *canvas = map->canvas();
        QTest::mouseClick(canvas->movePanel()->button("m_pButtonFull"), Qt::LeftButton);
        const QPoint from = canvas->mapRect().center().toPoint();
        QVERIFY(dropChannel(canvas, m_page->tree(), kFirstChannel, from));
        // Read while the administrator's drop is the only row, so this one value is the place the
        // object must return to.
        const double storedX = m_store->value("SELECT CoordinateX FROM TEmapObject").toDouble();

        auto *user = new KXUser;
        user->ID = 7;
        user->Name = QStringLiteral("guard");
        user->Type = 1;
        // The right under test. The drop above was made as the administrator, so only the move
        // depends on it.
        user->EmapOP = right;
        KXCurUserRight::setCurrentUser(user);
        // Hides a notice left from before, so one that is visible at the end can only come from
        // the move.
        if (Widget_Popup *shown = Model_MsgHelper::instance()->popup())
            shown->hide();
        Widget_emap_Object *object = canvas->objectWidgets().first();
        QTest::mousePress(object, Qt::LeftButton, {}, QPoint(20, 20));
        // A drag of the object (QTest would move the real pointer, which holds no button).
        const QPoint to = from + QPoint(150, 90);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        // The press went to the object but the move goes to the canvas, in canvas coordinates. The
        // object follows the pointer with or without the right; the release decides whether the
        // new place is kept.
        QCoreApplication::sendEvent(canvas, &move);
        QCOMPARE(object->pos(), to - QPoint(20, 20));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);

        const double nowStored = m_store->value("SELECT CoordinateX FROM TEmapObject").toDouble();
        Widget_Popup *popup = Model_MsgHelper::instance()->popup();
        // There may be no popup at all, so it is tested before it is used. Text and kind are
        // checked too, as some other notice would not prove a refusal.
        const bool refusalShown = popup && popup->isVisible() &&
                                  popup->contentText() == textById(Text::YourAccountHasNoRightTo) &&
                                  popup->noticeKind() == NoticeKind::Error;
        if (right) {
            // The object moved 150 pixels to the right, so its stored X must have grown.
            QVERIFY(nowStored > storedX);
            QCOMPARE(object->pos(), to - QPoint(20, 20));
            QVERIFY(!refusalShown);
        } else {
            QCOMPARE(nowStored, storedX);
            QVERIFY((object->pos() - (from - QPoint(20, 20))).manhattanLength() <= 2);
            QVERIFY(refusalShown);
        }
        if (popup)
            popup->hide();
        // The page closes (and keeps its view) for the administrator again.
        auto *admin = new KXUser;
        admin->Name = QStringLiteral("admin");
        admin->Type = 0;
        KXCurUserRight::setCurrentUser(admin);
    }

    void hotRegionOpensLinkedMapAndBackReturns()
    {
        addMaps(QStringLiteral("Site"), {writeFloorPlan(m_pictures, "s1.png", QSize(1200, 900)),
                                         writePicture(m_pictures, "s2.png", QSize(640, 480), Qt::darkRed)});
        QTRY_COMPARE_WITH_TIMEOUT(m_page->mapList()->tiles().size(), 2, kWaitMs);
        KXConfigEmapWidget *first = openMap("Site(0)");
        QVERIFY(first);
        KXEditEmapWidget *canvas = first->canvas();
        QString shownName;
        kxtest::whenModal<Widget_emap_addHotRegion>([&](Widget_emap_addHotRegion *dialog) {
            QVERIFY(dialog);
            // There are two maps but one row: a map is not offered as a link to itself.
            QCOMPARE(dialog->mapTable()->rowCount(), 1);
            shownName = dialog->mapTable()->item(0, 1)->text();
            dialog->mapTable()->item(0, 0)->setCheckState(Qt::Checked);
            saveShotIfAsked(dialog->window(), QStringLiteral("emap-hot-region-dialog.png"));
            QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        });
        QTest::mouseClick(first->button("m_pBtnAddMap"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(canvas->objectWidgets().size(), 1, kWaitMs);
        QCOMPARE(shownName, QStringLiteral("Site(1)"));
        Widget_emap_Object *region = canvas->objectWidgets().first();
        QCOMPARE(int(region->record()->Type), int(KXEmapObject::MapLink));
        QCOMPARE(region->record()->ColorName, QStringLiteral("green"));
        const QPoint centre = canvas->mapRect().center().toPoint();
        // A new region appears at the centre of the map, with the same 20 pixel offset as a
        // dropped camera.
        QVERIFY((region->pos() - (centre - QPoint(20, 20))).manhattanLength() <= 2);
        saveShotIfAsked(m_page.get(), QStringLiteral("emap-editor.png"));

        // Preview: a double-click opens the linked map over this one; back twice returns to the list.
        QTest::mouseClick(first->previewButton(), Qt::LeftButton);
        // The button names the mode it leads to, so in preview it reads Edit.
        QCOMPARE(first->previewButton()->text(), textById(Text::Edit));
        QVERIFY(first->button("m_pBtnClearAlarm")->isVisible());
        // The crossed-out bell is no switch: it says what it does (the map shows alarms always).
        QCOMPARE(first->button("m_pBtnClearAlarm")->toolTip(), textById(Text::ClearTheAlarmsShownOnThe));
        QVERIFY(!first->button("m_pBtnBack")->isVisible());
        QTest::mouseDClick(region->iconArea(), Qt::LeftButton, {}, QPoint(30, 30));
        KXConfigEmapWidget *second = m_page->currentMapPage();
        QVERIFY(second && second != first);
        QCOMPARE(second->map()->Name, QStringLiteral("Site(1)"));
        QTest::mouseClick(second->button("m_pBtnBack"), Qt::LeftButton);
        // The very same page object has to come back to the front, not a newly opened one for the
        // same map.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->currentMapPage(), first, kWaitMs);
        // Preview hides the Back button, so this map has to return to edit mode before it can be
        // left.
        QTest::mouseClick(first->previewButton(), Qt::LeftButton);
        QTest::mouseClick(first->button("m_pBtnBack"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->stack()->count(), 1, kWaitMs);
        QCOMPARE(m_page->stack()->currentIndex(), 0);

        // Deleting the linked map takes the hot region that led to it.
        KXCruiseTaskWidget *tile = tileNamed("Site(1)");
        kxtest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { QTest::mouseClick(box->yesButton(), Qt::LeftButton); });
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rowCount("TEmapObject WHERE Type = 1"), 0LL, kWaitMs);
    }

    void alarmsBlinkAndClear()
    {
        addMaps(QStringLiteral("Yard"), {writeFloorPlan(m_pictures, "y.png", QSize(1200, 900))});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Yard"), kWaitMs);
        KXConfigEmapWidget *map = openMap("Yard");
        QVERIFY(dropChannel(map->canvas(), m_page->tree(), kFirstChannel,
                            map->canvas()->mapRect().center().toPoint()));
        Widget_emap_Object *object = map->canvas()->objectWidgets().first();
        QTest::mouseClick(map->previewButton(), Qt::LeftButton);

        alarm_modelitem motion(nullptr, AlarmCache());
        motion.alarmType = 0;
        // State 1 begins an alarm and 0, further down, ends it. Labels are looked up by alarm
        // type, hence alarmLabel(0).
        motion.state = 1;
        emit alarm_tablemodel::instance()->sendAlarmInfoForEmap(&motion, qulonglong(kFirstChannel));
        KXLabelForAlarm *label = object->alarmLabel(0);
        QVERIFY(label->isVisible());
        QVERIFY(label->isBlinking());
        QCOMPARE(label->pos(), QPoint(60, 0));
        // The icon comes and goes.
        const bool shownNow = !label->pixmap(Qt::ReturnByValue).isNull();
        // Blinking swaps the pixmap while the label itself stays visible, so the test notes
        // whether an icon is drawn now and waits for the opposite.
        QTRY_VERIFY_WITH_TIMEOUT(!label->pixmap(Qt::ReturnByValue).isNull() != shownNow, kWaitMs);
        // An alarm of a type without an icon changes nothing; another channel's alarm neither.
        alarm_modelitem other(nullptr, AlarmCache());
        other.alarmType = 3;
        emit alarm_tablemodel::instance()->sendAlarmInfoForEmap(&other, qulonglong(kFirstChannel));
        // The same item is reused for another type and sent for the neighbouring channel; label 8
        // of this object must stay hidden.
        motion.alarmType = 8;
        emit alarm_tablemodel::instance()->sendAlarmInfoForEmap(&motion, qulonglong(kFirstChannel + 1));
        QVERIFY(!object->alarmLabel(8)->isVisible());
        // The end leaves the label blank and still; the clear button hides it.
        motion.alarmType = 0;
        motion.state = 0;
        emit alarm_tablemodel::instance()->sendAlarmInfoForEmap(&motion, qulonglong(kFirstChannel));
        QVERIFY(!label->isBlinking());
        QVERIFY(label->isVisible());
        QTest::mouseClick(map->button("m_pBtnClearAlarm"), Qt::LeftButton);
        QVERIFY(!label->isVisible());
    }

    void liveWindowsAreBounded()
    {
        addMaps(QStringLiteral("Hall"),
                {writePicture(m_pictures, "h.png", QSize(1600, 1200), Qt::darkYellow)});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Hall"), kWaitMs);
        KXConfigEmapWidget *map = openMap("Hall");
        KXEditEmapWidget *canvas = map->canvas();
        const QPointF c = canvas->mapRect().center();
        // The icons stand 100 pixels apart, from 300 left of the centre (i = 0) to 300 right of it
        // (i = 6), so each double-click reaches its own object.
        for (int i = 0; i < kChannels; ++i)
            QVERIFY(dropChannel(canvas, m_page->tree(), kFirstChannel + i,
                                (c + QPointF(-300 + 100 * i, 0)).toPoint()));
        QTest::mouseClick(map->previewButton(), Qt::LeftButton);
        auto open = [&](int i) {
            QTest::mouseDClick(canvas->objectWidgets().at(i)->iconArea(), Qt::LeftButton, {}, QPoint(30, 30));
        };
        for (int i = 0; i < kChannels; ++i)
            open(i);
        // One double-click per channel is more than the limit allows; the extra ones must open
        // nothing. The shared counter and this canvas's own list have to agree.
        QCOMPARE(KXEditEmapWidget::emapLiveDialogCount, KXEditEmapWidget::kMaxLiveDialogs);
        QCOMPARE(canvas->liveDialogs().size(), KXEditEmapWidget::kMaxLiveDialogs);
        // A channel already shown raises its window instead of opening another.
        open(0);
        QCOMPARE(canvas->liveDialogs().size(), KXEditEmapWidget::kMaxLiveDialogs);
        auto *pane = qobject_cast<KXPreviewVideoForEmap *>(canvas->liveDialogs().first()->contentWidget());
        QVERIFY(pane);
        QCOMPARE(pane->size(), QSize(352, 288));
        // Closing one (Escape) lets the seventh open.
        QTest::keyClick(canvas->liveDialogs().first(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(KXEditEmapWidget::emapLiveDialogCount,
                                  KXEditEmapWidget::kMaxLiveDialogs - 1, kWaitMs);
        open(kChannels - 1);
        QCOMPARE(KXEditEmapWidget::emapLiveDialogCount, KXEditEmapWidget::kMaxLiveDialogs);
    }

    // An object's name is drawn whole under it, on two lines where one is too short; the channels of
    // one recorder stay apart.
    void objectLabels_data()
    {
        QTest::addColumn<QString>("name");
        // An upper limit rather than an exact count, since the font decides whether a name needs a
        // second line. 0 means that nothing may be shown.
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << "Entrance" << 1;
        QTest::newRow("a recorder's channel") << "IP CH1_Lobby NVR" << 2;
        QTest::newRow("a long channel name") << "IP CH12_Reception AI NVR" << 2;
        QTest::newRow("empty") << "" << 0;
    }
    void objectLabels()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        // Declared before the widget that is given its address, so it is destroyed after it.
        KXEmapObject record;
        record.Name = name;
        Widget_emap_Object object(&record, nullptr);
        const QStringList shown = object.shownLines();
        QVERIFY(shown.size() <= lines && (lines == 0) == shown.isEmpty());
        // Spaces are left out on both sides, because a line break may swallow one. Any other
        // missing character, as in a shortened name, fails.
        QCOMPARE(shown.join(QString()).remove(QLatin1Char(' ')), QString(name).remove(QLatin1Char(' ')));
        for (const QString &line : shown)
            QVERIFY(object.fontMetrics().horizontalAdvance(line) <= object.nameRect().width());
        QVERIFY(object.nameRect().bottom() < object.height());
    }

    void zoomSteps()
    {
        addMaps(QStringLiteral("Z"), {writePicture(m_pictures, "z.png", QSize(1000, 800), Qt::white)});
        QTRY_VERIFY_WITH_TIMEOUT(tileNamed("Z"), kWaitMs);
        KXEditEmapWidget *canvas = openMap("Z")->canvas();
        QSlider *slider = canvas->movePanel()->slider();
        slider->setValue(33);
        QTest::mousePress(canvas->movePanel()->button("m_pSliderBarAdd"), Qt::LeftButton);
        QTest::mouseRelease(canvas->movePanel()->button("m_pSliderBarAdd"), Qt::LeftButton);
        // From 33 the plus button goes to 35, the next multiple of five.
        QCOMPARE(slider->value(), 35);
        slider->setValue(100);
        // An angle delta of 120 is one notch of an ordinary wheel. One notch up takes 100 to 110,
        // and one down brings it back.
        QWheelEvent up(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &up);
        QCOMPARE(slider->value(), 110);
        QWheelEvent down(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &down);
        QCOMPARE(slider->value(), 100);
        slider->setValue(1000);
        // A slider limits a value to its range, so 1000 ends at the maximum, 330.
        QCOMPARE(slider->value(), 330);
    }
};

KX_TEST(TstEmapPage)
#include "tst_emap_page.moc"
