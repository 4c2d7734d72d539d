/*
 * Checks the look rules in KXStyleSheet (title bars, day cells, edition colours, scheme
 * backgrounds) and the display-adapter probe that decides on hardware decoding. Most tests come in
 * pairs: the _data slot fills a table and the slot of the same name runs once per row. Edition
 * tests build a local Model_AppConfig and hand it to the function under test, so nothing carries
 * over between rows. The skin test changes the application's style sheet and the probe tests
 * redirect the DRM and device roots; all of these are process-wide, so the tests put the usual
 * values back when they are done.
 */
#include "kx_test.h"
#include "window_pixels.h"

#include "app/model_app_config.h"
#include "os/display_adapter.h"
#include "widgets/dialog_title_bar.h"
#include "widgets/kx_style_sheet.h"

#include <QColor>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

class TstStyleSheet : public QObject {
    Q_OBJECT

private slots:
    void titleBarLooks_data()
    {
        // QFETCH finds a column by name and type at run time, so these declarations have to match
        // the QFETCH lines in titleBarLooks; the compiler does not notice a mismatch.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("info") << 0 << "background: rgb(15,76,178);color: white;";
        QTest::newRow("urgent alarm") << 1 << "background: rgb(196, 38, 38);font-size:20px;color: white;";
        QTest::newRow("notice") << 2 << "background: rgb(15,76,178);color: white;";
        QTest::newRow("failed notice has no large font") << 3 << "background: rgb(196, 38, 38);color: white;";
        // The expected sheet is the one titleBarLooks puts on the bar beforehand, so this row says
        // that a kind outside 0 to 3 leaves the bar as it was.
        QTest::newRow("kind 4 keeps its sheet") << 4 << "QFrame{color:pink;}";
    }
    void titleBarLooks()
    {
        QFETCH(int, kind);
        QFETCH(QString, sheet);
        Dialog_TitleBar bar(kind);
        // A known starting sheet replaces whatever the constructor may have set, so that the
        // comparison shows the effect of setTitleBarStyle alone.
        bar.setStyleSheet(QStringLiteral("QFrame{color:pink;}"));
        KXStyleSheet::setTitleBarStyle(QStringLiteral("SetStyle"), &bar);
        QCOMPARE(bar.styleSheet(), sheet);
        // A second marker sheet that no row expects: if the lower-case key were accepted, kinds 0
        // to 3 would overwrite it and the comparison would fail.
        bar.setStyleSheet(QStringLiteral("x{}"));
        KXStyleSheet::setTitleBarStyle(QStringLiteral("setstyle"), &bar);  // keys are case-sensitive
        QCOMPARE(bar.styleSheet(), QStringLiteral("x{}"));
    }

    void dayCellLooks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("contains");
        QTest::newRow("weekday") << 0 << "color:black;";
        QTest::newRow("weekend") << 1 << "color:rgb(196,0,0);";
        QTest::newRow("selected") << 2 << "background-color: rgb(36,113,163);";
        QTest::newRow("neighbour month") << 3 << "color:rgb(105,98,112);";
    }
    void dayCellLooks()
    {
        QFETCH(int, kind);
        QFETCH(QString, contains);
        QPushButton cell;
        KXStyleSheet::setButtonStyle(QStringLiteral("select_true"), &cell, kind);
        // Only the fragment that tells the kinds apart is compared, so other rules in the sheet
        // may change freely; on failure the whole sheet is printed.
        QVERIFY2(cell.styleSheet().contains(contains), qPrintable(cell.styleSheet()));
    }

    // The first edition flag of the look table that is set chooses the title-bar, day-cell and mark
    // colours; the framed dialog's own title style and the hidden icon follow the same flags.
    void editionLooks_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QColor>("mark");
        QTest::addColumn<bool>("frameSheet");
        QTest::addColumn<bool>("iconHidden");
        // A name that switches on none of the look flags: its colours are the same ones
        // titleBarLooks and dayCellLooks expect.
        QTest::newRow("default") << "nobody"
                                 << "background: rgb(15,76,178);color: white;"
                                 << "background: rgb(196, 38, 38);color: white;"
                                 << "rgb(36,113,163)" << QColor(255, 85, 0) << false << false;
        QTest::newRow("green") << "Pellam"
                               << "background: rgb(0, 180, 80);color: white;"
                               << "background: rgb(196, 38, 38);color: white;"
                               << "rgb(0, 180, 80)" << QColor(0, 180, 80) << true << false;
        QTest::newRow("white text, icon hidden") << "Fennick"
                                                 << "background: rgb(22, 39, 47);color: rgb(245, 247, 248);"
                                                 << "background: rgb(196, 38, 38);color: rgb(245, 247, 248);"
                                                 << "rgb(22, 39, 47)" << QColor(22, 39, 47) << true << true;
        QTest::newRow("alert colour too") << "Rosk"
                                          << "background: rgb(139, 0, 0);color: white;"
                                          << "background: rgb(90, 0, 0);color: white;"
                                          << "rgb(139, 0, 0)" << QColor(139, 0, 0) << true << false;
        // Default colours and no frame sheet, yet the icon is hidden: hiding the icon must not
        // depend on an edition having its own colours.
        QTest::newRow("icon hidden only") << "Garrow"
                                          << "background: rgb(15,76,178);color: white;"
                                          << "background: rgb(196, 38, 38);color: white;"
                                          << "rgb(36,113,163)" << QColor(255, 85, 0) << false << true;
    }
    void editionLooks()
    {
        QFETCH(QString, company);
        QFETCH(QString, title);
        QFETCH(QString, alert);
        QFETCH(QString, selected);
        QFETCH(QColor, mark);
        QFETCH(bool, frameSheet);
        QFETCH(bool, iconHidden);
        Model_AppConfig edition;
        edition.applyBrand(company, QStringLiteral("v1.0.0"), false, false);
        QCOMPARE(KXStyleSheet::titleBarSheet(0, edition), title);
        QCOMPARE(KXStyleSheet::titleBarSheet(3, edition), alert);
        // Kind 1 keeps its large font in every edition tried here, while its colours are left to
        // the exact comparisons of kinds 0 and 3.
        QVERIFY(KXStyleSheet::titleBarSheet(1, edition).contains(QStringLiteral("font-size:20px;")));
        QVERIFY(KXStyleSheet::dayCellSheet(2, edition).contains("background-color: " + selected + ";"));
        QCOMPARE(KXStyleSheet::calendarMarkColour(edition), mark);
        // The test is for a null string, not an empty one: null means that the edition has no
        // title style of its own for the framed dialog.
        QCOMPARE(!KXStyleSheet::frameTitleSheet(0, edition).isNull(), frameSheet);
        QCOMPARE(KXStyleSheet::hidesTitleIcon(edition), iconHidden);
    }

    // Pages and panels that fill their background by the colour scheme: the dark scheme wins over the
    // light-grey one; other editions keep the default.
    void schemeBackgrounds_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("default edition") << QString() << QColor(245, 247, 248);
        QTest::newRow("dark scheme") << "Rosk" << QColor(119, 119, 119);
        QTest::newRow("light-grey scheme") << "Tarrow" << QColor(185, 185, 185);
        QTest::newRow("green scheme keeps the default") << "Pellam" << QColor(245, 247, 248);
        QTest::newRow("both schemes: dark wins") << "Rosk+Tarrow" << QColor(119, 119, 119);
    }
    void schemeBackgrounds()
    {
        QFETCH(QString, company);
        QFETCH(QColor, colour);
        Model_AppConfig edition;
        // Each name is applied to the same configuration, so "Rosk+Tarrow" has to end with both
        // schemes set and give 119, not 185. The empty name of the default row yields no parts,
        // and applyBrand is not called at all.
        for (const QString &name : company.split('+', Qt::SkipEmptyParts))
            edition.applyBrand(name, QStringLiteral("v1.0.0"), false, false);
        QCOMPARE(KXStyleSheet::schemeBackground(edition), colour);
        QWidget page;
        KXStyleSheet::fillSchemeBackground(&page, edition);
        QVERIFY(page.autoFillBackground());
        // A palette keeps separate colours for each group. If only the active one were set, the
        // page would change colour when its window loses focus or is disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(page.palette().color(group, QPalette::Window), colour);
        page.resize(40, 30);
        // Having the colour in the palette does not prove that it is painted, so the page is
        // rendered and its centre pixel read: (20, 15) in a 40 by 30 page.
        QCOMPARE(page.grab().toImage().pixelColor(20, 15), colour);
    }

    // Under the skin, as the client shows it, the live page's frame (named as the skin's rule for
    // it) keeps its edition's ground on the screen; the default edition takes the skin's.
    void schemeGroundShowsUnderTheSkin_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QColor>("colour");
        // Without the skin the default edition fills with (245, 247, 248), as schemeBackgrounds
        // shows; under the skin that fill must give way to this darker colour.
        QTest::newRow("default edition: the skin's") << QString() << QColor(0x2b, 0x2e, 0x32);
        QTest::newRow("dark scheme") << "Rosk" << QColor(119, 119, 119);
        QTest::newRow("light-grey scheme") << "Tarrow" << QColor(185, 185, 185);
    }
    void schemeGroundShowsUnderTheSkin()
    {
        QFETCH(QString, company);
        QFETCH(QColor, colour);
        QVERIFY(KXStyleSheet::applyApplicationStyleSheet());
        // A failed QVERIFY returns from the test at once, so a scope guard clears the
        // application's sheet on every way out. Without it the skin would stay on for the tests
        // that follow.
        const auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Model_AppConfig edition;
        if (!company.isEmpty())
            edition.applyBrand(company, QStringLiteral("v1.0.0"), false, false);
        QFrame page;
        page.setObjectName(QStringLiteral("Mainview"));
        KXStyleSheet::fillSchemeBackground(&page, edition);
        page.resize(60, 40);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QColor seen;
        // An exposed window need not have its final content on the screen yet, so the centre pixel
        // is read again and again until it matches or five seconds have passed.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         seen = kxtest::windowPixels(&page).pixelColor(30, 20);
                         return seen == colour;
                     },
                     5000),
                 qPrintable(seen.name()));
    }

    void unknownCellKindClearsTheSheet()
    {
        QPushButton cell;
        cell.setStyleSheet(QStringLiteral("QPushButton{color:blue;}"));
        // Kind 5 is not a known cell kind. Unlike a title bar, which keeps its sheet for an
        // unknown kind, the button loses the blue sheet it was given.
        KXStyleSheet::setButtonStyle(QStringLiteral("select_true"), &cell, 5);
        QCOMPARE(cell.styleSheet(), QString());
    }

    void largeAdapterThreshold_data()
    {
        QTest::addColumn<QVector<quint64>>("adapters");
        QTest::addColumn<bool>("large");
        // Sizes are in bytes, so each row multiplies its MiB count by 2^20.
        const quint64 mib = 1ull << 20;
        QTest::newRow("8192 MiB") << QVector<quint64>{8192 * mib} << true;
        QTest::newRow("6000 MiB exactly") << QVector<quint64>{6000 * mib} << false;
        // One byte short of 6001 MiB must still count as 6000: the part below a whole MiB is
        // dropped, and 6000 is not above the limit. The next row, at exactly 6001 MiB, is the
        // first size that passes.
        QTest::newRow("6000 MiB and a little") << QVector<quint64>{6000 * mib + mib - 1} << false;
        QTest::newRow("6001 MiB") << QVector<quint64>{6001 * mib} << true;
        // The first entry has no memory, so this row fails if the answer rests on the first
        // adapter instead of on any adapter in the list.
        QTest::newRow("software adapter first, then 12 GiB") << QVector<quint64>{0, 12288 * mib} << true;
        QTest::newRow("no adapter") << QVector<quint64>{} << false;
    }
    void largeAdapterThreshold()
    {
        QFETCH(QVector<quint64>, adapters);
        QFETCH(bool, large);
        QCOMPARE(displayadapter::anyLargeAdapter(adapters), large);
    }

    // Which adapter hardware decoding would use, as the kernel describes it: the card's driver and
    // ids, and its render node, which must be there for this user; without one decoding stays in
    // software.
    void probeFindsTheRenderNodeOfACard()
    {
        // Two temporary folders take the place of the kernel's class folder and the device folder,
        // so the result does not depend on the graphics card of the machine running the test.
        QTemporaryDir drm, dev;
        const auto write = [](const QString &path, const QByteArray &text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        QVERIFY(QDir().mkpath(drm.filePath("devices/pci0")));
        // The files end in a newline, as the kernel's own do, while the values expected below have
        // none, so the probe has to trim them. The driver name comes from the DRIVER= line among
        // the other keys.
        QVERIFY(write(drm.filePath("devices/pci0/uevent"), "DRIVER=i915\nPCI_CLASS=30000\n"));
        QVERIFY(write(drm.filePath("devices/pci0/vendor"), "0x8086\n"));
        QVERIFY(write(drm.filePath("devices/pci0/device"), "0x46a6\n"));
        for (const QString &node : {QStringLiteral("card0"), QStringLiteral("renderD128")}) {
            QVERIFY(QDir().mkpath(drm.filePath(node)));
            // As in sysfs, both nodes link to one device folder; that common target is what ties
            // renderD128 to card0.
            QVERIFY(QFile::link(drm.filePath("devices/pci0"), drm.filePath(node + "/device")));
        }
        // A connector's folder sits beside the card's and also begins with "card0"; the list must
        // still hold one adapter.
        QVERIFY(QDir().mkpath(drm.filePath("card0-eDP-1")));

        QVector<displayadapter::Adapter> list = displayadapter::adapters(drm.path(), dev.path());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().card, QStringLiteral("card0"));
        QCOMPARE(list.first().driver, QStringLiteral("i915"));
        QCOMPARE(list.first().vendorId, QStringLiteral("0x8086"));
        QCOMPARE(list.first().deviceId, QStringLiteral("0x46a6"));
        QCOMPARE(list.first().renderNode, dev.filePath("renderD128"));
        // The kernel names the node, but the device file is not there: no hardware decoding.
        QVERIFY(!list.first().renderNodeUsable);
        QVERIFY(!displayadapter::decodingAdapter(list));

        // An empty ordinary file is enough for the node to count as usable, which lets the test
        // run without a graphics card.
        QVERIFY(write(dev.filePath("renderD128"), QByteArray()));
        // The list is a snapshot of the moment it was read, so the folders must be probed again
        // for the new file to show.
        list = displayadapter::adapters(drm.path(), dev.path());
        QVERIFY(list.first().renderNodeUsable);
        QCOMPARE(displayadapter::decodingAdapter(list)->card, QStringLiteral("card0"));
        // hardwareDecodingPossible takes no paths and works from these two roots, so both must be
        // set before it is called.
        displayadapter::setDrmRoot(drm.path());
        displayadapter::setDevRoot(dev.path());
        QString which;
        QVERIFY(displayadapter::hardwareDecodingPossible(&which));
        QVERIFY2(which.contains("i915") && which.contains(dev.filePath("renderD128")), qPrintable(which));

        // A machine without a DRM class (a virtual machine, this container): software only.
        displayadapter::setDrmRoot(drm.filePath("missing"));
        // On failure the same string carries the reason instead of the adapter's description.
        QVERIFY(!displayadapter::hardwareDecodingPossible(&which));
        QCOMPARE(which, QStringLiteral("no display adapter"));
        // The roots outlive this test, and the temporary folders are deleted when it ends, so the
        // system's paths are put back.
        displayadapter::setDrmRoot(QStringLiteral("/sys/class/drm"));
        displayadapter::setDevRoot(QStringLiteral("/dev/dri"));
    }

    // The probe reads the cards (not their connectors) of a DRM class folder.
    void probeReadsTheDrmFolder()
    {
        QTemporaryDir root;
        // A null array creates the card without a memory file, which differs from a file with
        // unusable text; the test needs both cases.
        auto card = [&](const QString &name, const QByteArray &vram) {
            QDir().mkpath(root.filePath(name + "/device"));
            if (!vram.isNull()) {
                QFile f(root.filePath(name + "/device/mem_info_vram_total"));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(vram);
            }
        };
        card(QStringLiteral("card0"), QByteArray());  // integrated: no memory of its own
        // The huge figure is bait: if connectors were read as cards, it would appear in the list
        // compared below.
        card(QStringLiteral("card0-HDMI-A-1"), QByteArray("99999999999999\n"));
        card(QStringLiteral("card1"), QByteArray("12884901888\n"));
        // A two-digit number is still a card, and text that is not a number gives 0 instead of
        // dropping the card or failing the query. The expected list is therefore 0, 12884901888
        // (12 GiB) and 0.
        card(QStringLiteral("card10"), QByteArray("garbage"));
        bool ok = false;
        const QVector<quint64> found = displayadapter::dedicatedVideoMemory(root.path(), &ok);
        QVERIFY(ok);
        QCOMPARE(found, (QVector<quint64>{0, 12884901888ull, 0}));

        displayadapter::setDrmRoot(root.path());
        QVERIFY(hasLargeVideoMemoryAdapter());
        // Without its file card1 reports 0 like the other two, so no adapter is large. The query
        // itself still succeeds, so the fallback, which is true at this point as the check further
        // down shows, must not be used.
        QFile::remove(root.filePath("card1/device/mem_info_vram_total"));
        QVERIFY(!hasLargeVideoMemoryAdapter());

        // No query at all: the fallback answers.
        displayadapter::setDrmRoot(root.filePath("missing"));
        QVERIFY(hasLargeVideoMemoryAdapter());
        displayadapter::setFallbackAnswer(false);
        QVERIFY(!hasLargeVideoMemoryAdapter());
        // The fallback answer is kept between calls too, so it goes back to true along with the
        // root.
        displayadapter::setFallbackAnswer(true);
        displayadapter::setDrmRoot(QStringLiteral("/sys/class/drm"));
    }
};

KX_TEST(TstStyleSheet)
#include "tst_style_sheet.moc"
