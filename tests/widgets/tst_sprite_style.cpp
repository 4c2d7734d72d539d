/*
 * Checks the style sheets that sprite buttons build from a strip of equal frames, and the signals
 * of a home tile. spriteFrameList cuts an image into border-image slices, and setSpriteStyle
 * assigns those slices to button states according to a state set number. The tests write small
 * strips into a shared temporary folder, set the style and compare the whole sheet as text, so
 * spacing and rule order matter as much as the numbers. Unreadable images, unknown state sets and
 * frames past the end have rows or tests of their own.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/home_tool_button.h"
#include "widgets/ss_tool_button.h"

#include <QSignalSpy>

class TstSpriteStyle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Builds one expected rule. State :hover with slice 0 96 0 48 gives
    // QToolButton:hover{border-image:url(path) 0 96 0 48;}. The extra text brings its own leading
    // space, so the other states end right after the semicolon.
    static QString rule(const QString &cls, const QString &state, const QString &path, const QString &slice)
    {
        const QString extra =
            state == QLatin1String(":pressed") ? QStringLiteral(" padding: 1px; margin: 1px;") : QString();
        // Passing all the values in one arg call fills the markers in a single pass, so a percent
        // sign in the path is not taken for a marker.
        return QStringLiteral("%1%2{border-image:url(%3) %4;%5}").arg(cls, state, path, slice, extra);
    }

private slots:
    void frameLists_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("expected");
        // Each slice lists the distances cut from the top, right, bottom and left. Frame 1 spans x
        // 48 to 96 of 192, so 96 is cut on the right and 48 on the left.
        QTest::newRow("left to right, four frames")
            << QSize(192, 48) << 3 << 48 << "0 144 0 0:0 96 0 48:0 48 0 96:0 0 0 144";
        QTest::newRow("top to bottom") << QSize(20, 60) << 1 << 20 << "0 0 40 0:20 0 20 0:40 0 0 0";
        // The same strip as the row above with the order reversed: the first frame is now the
        // lowest, with 40 cut from the top.
        QTest::newRow("bottom to top") << QSize(20, 60) << 2 << 20 << "40 0 0 0:20 0 20 0:0 0 40 0";
        QTest::newRow("right to left") << QSize(60, 20) << 4 << 20 << "0 0 0 40:0 20 0 20:0 40 0 0";
        // 100 / 48 gives 2 frames and 4 pixels over. The rest stays in the right-hand distance:
        // 100 - 48 = 52, then 100 - 96 = 4.
        QTest::newRow("remainder ignored") << QSize(100, 48) << 3 << 48 << "0 52 0 0:0 4 0 48";
        QTest::newRow("other direction is the whole image") << QSize(100, 48) << 7 << 48 << "0 0 0 0";
        QTest::newRow("unreadable image has no frames") << QSize(0, 0) << 3 << 16 << "";
        // A zero frame size gives one slice for the whole image, unlike the unreadable image,
        // which gives an empty list.
        QTest::newRow("zero frame size does not divide") << QSize(64, 16) << 3 << 0 << "0 0 0 0";
    }
    void frameLists()
    {
        QFETCH(QSize, size);
        QFETCH(int, direction);
        QFETCH(int, frame);
        QFETCH(QString, expected);
        // An empty size selects a path where no file exists, so the image cannot be read.
        const QString path =
            size.isEmpty() ? m_dir.filePath("missing.png")
                           : widgettest::writeStrip(
                                 m_dir, QStringLiteral("s%1x%2.png").arg(size.width()).arg(size.height()),
                                 size.width(), size.height());
        QCOMPARE(spriteFrameList(path, direction, frame), expected);
    }

    void toolButtonStateSets_data()
    {
        QTest::addColumn<int>("stateSet");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("rules");  // state:frame
        QTest::newRow("0") << 0 << 0 << QStringList{":0"};
        QTest::newRow("1") << 1 << 0 << QStringList{":hover:0"};
        QTest::newRow("2") << 2 << 0 << QStringList{":pressed:0"};
        QTest::newRow("3") << 3 << 0 << QStringList{":0", ":hover:1"};
        QTest::newRow("4") << 4 << 0 << QStringList{":0", ":hover:1", ":pressed:2"};
        QTest::newRow("5") << 5 << 0 << QStringList{":0", ":hover:1", ":disabled:2"};
        QTest::newRow("6") << 6 << 0 << QStringList{":0", ":hover:1", ":pressed:2", ":disabled:3"};
        // Six rules share four frames: unchecked reuses frame 0 and checked reuses the pressed
        // frame 2.
        QTest::newRow("7") << 7 << 0 << QStringList{":0",         ":unchecked:0", ":hover:1",
                                                    ":pressed:2", ":checked:2",   ":disabled:3"};
        // Disabled keeps frame 3 although frames 1 and 2 go unused, so the strip has the same
        // layout as for sets 6 and 7.
        QTest::newRow("8 skips hover and pressed") << 8 << 0 << QStringList{":0", ":disabled:3"};
        QTest::newRow("10") << 10 << 0 << QStringList{":0", ":checked:2", ":disabled:3"};
        // The first frame is added to each rule's own: base 2 + 0, hover 2 + 1.
        QTest::newRow("first frame offsets") << 3 << 2 << QStringList{":2", ":hover:3"};
        QTest::newRow("first frame past the end") << 0 << 9 << QStringList{":9"};
    }
    void toolButtonStateSets()
    {
        QFETCH(int, stateSet);
        QFETCH(int, first);
        QFETCH(QStringList, rules);
        const QString path = widgettest::writeStrip(m_dir, "strip.png", 192, 48);
        // The slices come from spriteFrameList itself, so this test checks which frame each state
        // gets; the numbers are checked in frameLists.
        const QStringList slices = spriteFrameList(path, 3, 48).split(':');
        QString expected;
        // The rules are joined in the order of the row. Order matters in a style sheet, since
        // among equally specific rules the later one wins.
        for (const QString &r : rules) {
            // Splits at the last colon, because a state starts with one too: ":hover:1" gives
            // ":hover" and 1, and ":0" gives an empty state and 0.
            const int at = r.lastIndexOf(':');
            const QString state = r.left(at);
            const int frame = r.mid(at + 1).toInt();
            // value() returns an empty string for an index past the end, so frame 9 of 4 yields a
            // rule without numbers.
            expected += rule(QStringLiteral("QToolButton"), state, path, slices.value(frame));
        }
        SSToolButton button;
        button.setSpriteStyle(path, 3, 48, stateSet, first);
        QCOMPARE(button.styleSheet(), expected);
        QCOMPARE(button.spritePath(), path);
    }

    void exactSheetOfStateSetSix()
    {
        SSToolButton button;
        const QString path = widgettest::writeStrip(m_dir, "exact.png", 192, 48);
        button.setSpriteStyle(path, 3, 48, 6, 0);
        // The sheet is written out in full here rather than through rule(), so a mistake in that
        // helper cannot hide one in the button.
        QCOMPARE(
            button.styleSheet(),
            QStringLiteral("QToolButton{border-image:url(%1) 0 144 0 0;}"
                           "QToolButton:hover{border-image:url(%1) 0 96 0 48;}"
                           "QToolButton:pressed{border-image:url(%1) 0 48 0 96; padding: 1px; margin: 1px;}"
                           "QToolButton:disabled{border-image:url(%1) 0 0 0 144;}")
                .arg(path));
    }

    void unknownStateSetsKeepTheSheet_data()
    {
        QTest::addColumn<bool>("push");
        QTest::addColumn<int>("stateSet");
        QTest::newRow("tool 9") << false << 9;
        QTest::newRow("tool 11") << false << 11;
        QTest::newRow("tool negative") << false << -1;
        // Sets 7 and 10 give rules on a tool button but are unknown to a push button.
        QTest::newRow("push 7") << true << 7;
        QTest::newRow("push 10") << true << 10;
    }
    void unknownStateSetsKeepTheSheet()
    {
        QFETCH(bool, push);
        QFETCH(int, stateSet);
        const QString path = widgettest::writeStrip(m_dir, "keep.png", 64, 16);
        const QString before = QStringLiteral("QWidget{color:red;}");
        if (push) {
            SSPushButton b;
            b.setStyleSheet(before);
            b.setSpriteStyle(path, 3, 16, stateSet, 0);
            // The earlier sheet has to survive unchanged, neither cleared nor added to.
            QCOMPARE(b.styleSheet(), before);
        } else {
            SSToolButton b;
            b.setStyleSheet(before);
            b.setSpriteStyle(path, 3, 16, stateSet, 0);
            QCOMPARE(b.styleSheet(), before);
        }
    }

    void pushButtonRules()
    {
        // 128 / 32 gives 4 frames; the pressed one spans x 64 to 96, which leaves 32 on the right
        // and 64 on the left.
        const QString path = widgettest::writeStrip(m_dir, "push.png", 128, 32);
        SSPushButton b;
        b.setSpriteStyle(path, 3, 32, 6, 0);
        QCOMPARE(
            b.styleSheet(),
            QStringLiteral("QPushButton{border-image:url(%1) 0 96 0 0;}"
                           "QPushButton:hover{border-image:url(%1) 0 64 0 32;}"
                           "QPushButton:pressed{border-image:url(%1) 0 32 0 64; padding: 1px; margin: 1px;}"
                           "QPushButton:disabled{border-image:url(%1) 0 0 0 96;}")
                .arg(path));
    }

    void unreadableStripGivesEmptySlices()
    {
        SSToolButton b;
        b.setSpriteStyle(m_dir.filePath("nothing.png"), 3, 16, 3, 0);
        // The rules are still written when no frame could be cut. The space before each semicolon
        // is where the slice would stand, and it is part of the compared text.
        QCOMPARE(
            b.styleSheet(),
            QStringLiteral("QToolButton{border-image:url(%1) ;}QToolButton:hover{border-image:url(%1) ;}")
                .arg(m_dir.filePath("nothing.png")));
    }

    void radioIndicator_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing but size") << QStringList{"", "", "", ""} << 32
                                          << "QRadioButton::indicator { width: 32px;height: 32px; "
                                             "}QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}";
        // Size 0 leaves out the width and height rule. The pressed state has no picture of its own
        // and takes the checked one, c.
        QTest::newRow("all four, no size")
            << QStringList{"u", "h", "c", "d"} << 0
            << "QRadioButton::indicator:unchecked{image: url(u);}QRadioButton::indicator:hover{image: "
               "url(h);}"
               "QRadioButton::indicator:pressed{image: url(c);padding: 1px; margin: 1px;}"
               "QRadioButton::indicator:checked{image: url(c);}QRadioButton::indicator:disabled{image: "
               "url(d);}";
    }
    void radioIndicator()
    {
        QFETCH(QStringList, paths);
        QFETCH(int, size);
        QFETCH(QString, expected);
        SSRadioButton b;
        // The order is unchecked, hover, checked, disabled, then the indicator's size in pixels.
        b.setIndicatorImages(paths[0], paths[1], paths[2], paths[3], size);
        QCOMPARE(b.styleSheet(), expected);
    }

    void homeTileSignals_data()
    {
        QTest::addColumn<bool>("inactive");
        QTest::newRow("active") << false;
        QTest::newRow("inactive") << true;
    }
    void homeTileSignals()
    {
        QFETCH(bool, inactive);
        const QString normal = widgettest::writeStrip(m_dir, "tile.png", 120, 100);
        HomeToolButton tile;
        tile.setImages(normal, normal, QString(), QString());
        tile.setText(QStringLiteral("Live view"), 42);
        tile.setInactive(inactive);
        // The tile takes its size from the picture, 120 x 100.
        QCOMPARE(tile.size(), QSize(120, 100));
        QSignalSpy enter(&tile, &HomeToolButton::mouseEnter);
        QSignalSpy leave(&tile, &HomeToolButton::mouseLeave);
        QSignalSpy clicked(&tile, &HomeToolButton::mouseClicked);
        QEvent enterEvent(QEvent::Enter);
        QApplication::sendEvent(&tile, &enterEvent);
        QCOMPARE(tile.hovered(), inactive ? 0 : 1);
        // The click is expected on the press itself; no release is sent.
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(10, 10));
        QEvent leaveEvent(QEvent::Leave);
        QApplication::sendEvent(&tile, &leaveEvent);
        // Leaving clears the hover state for both rows; an inactive tile never had it.
        QCOMPARE(tile.hovered(), 0);
        const int expected = inactive ? 0 : 1;
        QCOMPARE(enter.count(), expected);
        QCOMPARE(leave.count(), expected);
        QCOMPARE(clicked.count(), expected);
        // An inactive tile recorded no click, so there is no first entry to read. 42 is the number
        // given to setText, and the click hands it back.
        if (!inactive)
            QCOMPARE(clicked.first().at(0).toInt(), 42);
    }
};

KX_TEST(TstSpriteStyle)
#include "tst_sprite_style.moc"
