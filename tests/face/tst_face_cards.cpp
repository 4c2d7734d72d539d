// The face picture cards under the program's skin: what each mode shows, the looks of hover, press,
// highlight and "not uploaded" as the skin draws them, the shortened title, the signals of clicks,
// double clicks and ticks, and the play mark of the picture area; the search grid's cards frame
// themselves the same way.
#include "kx_test.h"

#include "face/search/kx_search_pic_widget.h"
#include "face/widgets/kx_face_image_widget.h"
#include "widgets/kx_style_sheet.h"
#include "widgets/ss_tool_button.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

namespace facecardtest {

// The cards take encoded picture bytes rather than a QImage. PNG is lossless, so a flat colour can
// be compared exactly after it has been drawn.
QByteArray pngOf(const QColor &colour)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour of the card's left border, half way down.
QColor borderOf(QWidget *card)
{
    // grab renders the card with its style sheet applied, so this reads the colour really drawn,
    // not a property. Column 0 is the border itself.
    return card->grab().toImage().pixelColor(0, card->height() / 2);
}

}  // namespace facecardtest

using namespace facecardtest;

// The tests share nothing but the application's style sheet; each builds its own widgets on the
// stack.
class TstFaceCards : public QObject {
    Q_OBJECT
private slots:
    // The expected border and strip colours come from this style sheet. If it can't be applied, Qt
    // Test skips the tests instead of reporting wrong colours one by one.
    void initTestCase() { QVERIFY(KXStyleSheet::applyApplicationStyleSheet()); }
    // The style sheet belongs to the application object and would otherwise outlive this class.
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    void modesHideWhatTheyDoNotUse_data()
    {
        // The mode is passed as a plain number, and the other columns say which parts must be
        // visible. Modes 1 and 2 differ only in the similarity label, and mode 5 is the one
        // without a check box.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("similarity");
        QTest::addColumn<bool>("check");
        QTest::newRow("compare") << 0 << false << false << true;
        QTest::newRow("result") << 1 << true << true << true;
        QTest::newRow("result in a picker") << 2 << true << false << true;
        QTest::newRow("group face") << 3 << false << false << true;
        QTest::newRow("object") << 4 << true << true << true;
        QTest::newRow("editor compare") << 5 << true << true << false;
    }
    void modesHideWhatTheyDoNotUse()
    {
        QFETCH(int, mode);
        KXFaceImageWidget card(QByteArray(), mode);
        // isVisible is true only when the parents are shown too, so without this every part would
        // count as hidden.
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTEST(card.bottomFrame()->isVisible(), "bottom");
        QTEST(card.similarityLabel()->isVisible(), "similarity");
        QTEST(card.checkBox()->isVisible(), "check");
        // This card is built without the fourth constructor argument that tickSignalsOnlyOnChange
        // passes, and its info button stays hidden.
        QVERIFY(!card.infoButton()->isVisible());
        QVERIFY(!card.pictureWidget()->hasPicture());
    }

    void looksFollowTheMouse()
    {
        KXFaceImageWidget card(pngOf(Qt::yellow), KXFaceImageWidget::Result);
        // The card hands m_id on as the first argument of its signals. It can hold text, as here,
        // or a number, as in tickSignalsOnlyOnChange.
        card.m_id = QStringLiteral("uuid-7");
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QColor plain = borderOf(&card);
        QCOMPARE(plain, QColor(0x9f, 0xc3, 0xd6));
        QSignalSpy clicks(&card, &KXFaceImageWidget::picIsClick);
        QSignalSpy clicked(&card, &KXFaceImageWidget::LeftbtnClicked);
        QSignalSpy doubles(&card, &KXFaceImageWidget::DoubleClicked);
        // A right click does nothing.
        QTest::mouseClick(&card, Qt::RightButton, {}, QPoint(70, 100));
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(card.property("pressed").toBool(), false);
        // Pressed: framed until the release.
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(70, 100));
        // picIsClick comes with the press; LeftbtnClicked is checked after the release.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toString(), QStringLiteral("uuid-7"));
        QCOMPARE(borderOf(&card), QColor(0x33, 0x6e, 0xd3));
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(70, 100));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(card.property("pressed").toBool(), false);
        // mouseDClick also sends ordinary presses, so the single click counts are checked before
        // it.
        QTest::mouseDClick(&card, Qt::LeftButton, {}, QPoint(70, 100));
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.first().first().toString(), QStringLiteral("uuid-7"));
        // Hover and highlight.
        QEvent enter(QEvent::Enter);
        // The event goes straight to the card, so the real pointer's position doesn't matter.
        // sendEvent returns after delivery, and the border can be read at once.
        QApplication::sendEvent(&card, &enter);
        QCOMPARE(borderOf(&card), QColor(0x33, 0x6e, 0xd3));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&card, &leave);
        // The border is plain again although the card was clicked before: a click leaves no
        // lasting frame here, unlike on the search grid's cards.
        QCOMPARE(borderOf(&card), plain);
        card.setSelected(true);
        QCOMPARE(borderOf(&card), QColor(0x33, 0x6e, 0xd3));
        // setSelected is read back through isHighlighted. isSelected is what follows the tick, see
        // tickSignalsOnlyOnChange.
        QVERIFY(card.isHighlighted());
        card.setSelected(false);
        QCOMPARE(borderOf(&card), plain);
    }

    void uploadShowsOnlyOnComparePictures()
    {
        KXFaceImageWidget result(pngOf(Qt::green), KXFaceImageWidget::Result);
        KXFaceImageWidget compare(pngOf(Qt::green), KXFaceImageWidget::Compare);
        for (KXFaceImageWidget *card : {&result, &compare}) {
            card->show();
            QVERIFY(QTest::qWaitForWindowExposed(card));
            // Both cards are told the same thing, but only the compare card may turn its title
            // strip red.
            card->setUploaded(false);
        }
        auto stripColour = [](KXFaceImageWidget *card) {
            // The sample lies in the middle of the title strip, three pixels below its top edge.
            // The frame's geometry is relative to its parent, so the point is right only while the
            // frame is a direct child of the card.
            return card->grab().toImage().pixelColor(card->titleFrame()->geometry().center().x(),
                                                     card->titleFrame()->geometry().top() + 3);
        };
        QCOMPARE(stripColour(&result), QColor(0xd5, 0xe6, 0xef));
        QCOMPARE(stripColour(&compare), QColor(0xe4, 0x33, 0x33));
        // The red must go again once the picture counts as uploaded.
        compare.setUploaded(true);
        QCOMPARE(stripColour(&compare), QColor(0xd5, 0xe6, 0xef));
    }

    void titleShortenedButKept()
    {
        KXFaceImageWidget card(QByteArray(), KXFaceImageWidget::Result);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QString name = QStringLiteral("Maximilian Alexander von Hohenberg-Lichtenstein");
        card.setTitleText(name);
        // The label holds the shortened text, ending in an ellipsis (U+2026), while titleText
        // keeps the full name. Code that needs the name must therefore not read the label.
        QVERIFY(card.isTitleElided());
        QVERIFY(card.titleLabel()->text() != name);
        QVERIFY(card.titleLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(card.titleText(), name);
        // A short title must also clear the shortened state left by the long one.
        card.setTitleText(QStringLiteral("3Tom"));
        QVERIFY(!card.isTitleElided());
        QCOMPARE(card.titleText(), QStringLiteral("3Tom"));
    }

    void tickSignalsOnlyOnChange()
    {
        KXFaceImageWidget card(QByteArray(), KXFaceImageWidget::Result, nullptr, true);
        QSignalSpy states(&card, &KXFaceImageWidget::sendChkStatus);
        QSignalSpy withCard(&card, &KXFaceImageWidget::SendCurPicStatus);
        card.setChecked(true);
        QCOMPARE(states.count(), 1);
        // 2 is the value of Qt::Checked; the signal carries the check state, not a bool.
        QCOMPARE(states.first().first().toInt(), 2);
        QCOMPARE(withCard.first().first().value<KXFaceImageWidget *>(), &card);
        // Setting the state it already has sends nothing, so the count stays at 1.
        card.setChecked(true);
        QCOMPARE(states.count(), 1);
        // Nothing called setSelected here: the tick alone makes isSelected true.
        QVERIFY(card.isSelected());
        card.m_id = 42;
        QSignalSpy info(&card, &KXFaceImageWidget::OpenInfo);
        card.show();
        // show sets the visible state at once, so no wait for exposure is needed before this
        // check.
        QVERIFY(card.infoButton()->isVisible());
        QTest::mouseClick(card.infoButton(), Qt::LeftButton);
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toInt(), 42);
    }

    void playMark()
    {
        KXFacePicWidget area;
        area.resize(150, 140);
        area.m_bPlayMark = true;
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // No picture: filled dark.
        QCOMPARE(area.grab().toImage().pixelColor(5, 5), QColor(18, 27, 35));
        area.setPicture(pngOf(Qt::white));
        // The area is 150 by 140, so its centre is (75, 70). Half of the 38 pixel mark is 19,
        // which puts its corner at (56, 51), well away from the pixel (5, 5) sampled here.
        QCOMPARE(area.playMarkRect(), QRect(75 - 19, 70 - 19, 38, 38));
        const QImage shown = area.grab().toImage();
        // The picture covers the whole area. Kept in proportion, 60 by 80 would become 105 by 140
        // and leave x = 5 outside it.
        QCOMPARE(shown.pixelColor(5, 5), QColor(Qt::white));
        // The mark's picture lies inside its square and changes it.
        bool marked = false;
        // QRect's bottom and right are the last pixels inside, here 88 and 93, hence the <=. Both
        // loops stop at the first pixel that isn't white.
        for (int y = area.playMarkRect().top(); y <= area.playMarkRect().bottom() && !marked; ++y)
            for (int x = area.playMarkRect().left(); x <= area.playMarkRect().right() && !marked; ++x)
                marked = shown.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(marked);
        area.m_bPlayMark = false;
        // Bytes that can't be decoded leave the area without a picture, even though it held a
        // valid one before.
        area.setPicture(QByteArray("not a picture"));
        QVERIFY(!area.hasPicture());
    }

    // The search grid's cards: framed on hover, while pressed and once picked.
    void resultCardsFrameThemselves()
    {
        KXSearchPicWidget grid;
        // The cards follow the order of the records, so card 0 is u1 and card 1 is u2.
        grid.showSnapedFaces({QJsonObject{{"Chn", 0}, {"StartTime", 1000}, {"UUId", "u1"}},
                              QJsonObject{{"Chn", 1}, {"StartTime", 2000}, {"UUId", "u2"}}},
                             QStringLiteral("Reception AI"));
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        KXFacePicCard *first = grid.cards().at(0);
        KXFacePicCard *second = grid.cards().at(1);
        const QColor plain = borderOf(first);
        QCOMPARE(plain, QColor(0x9f, 0xc3, 0xd6));
        QTest::mousePress(first, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(borderOf(first), QColor(0x33, 0x6e, 0xd3));
        QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(40, 40));
        // Picked: stays framed; the other is plain.
        QCOMPARE(borderOf(first), QColor(0x33, 0x6e, 0xd3));
        QCOMPARE(borderOf(second), plain);
        // Hovering frames the second card while the first stays the picked one, and leaving makes
        // it plain again.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(second, &enter);
        QCOMPARE(borderOf(second), QColor(0x33, 0x6e, 0xd3));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(second, &leave);
        QCOMPARE(borderOf(second), plain);
        QSignalSpy doubles(second, &KXFacePicCard::doubleClicked);
        QTest::mouseDClick(second, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(doubles.count(), 1);
        // A double click names the card by the UUId of its record.
        QCOMPARE(doubles.first().first().toString(), QStringLiteral("u2"));
    }
};

KX_TEST(TstFaceCards)
#include "tst_face_cards.moc"
