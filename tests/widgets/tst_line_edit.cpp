/*
 * Checks the text rules of a line edit and of a rename dialog by driving the real widgets with set
 * text, key events and button clicks. Qt Test runs the private slots in turn, and a slot ending in
 * _data supplies the rows for the slot it is named after. The filter tests compare the widget's
 * text, its signal and the static filter with one expected value. The rename tests end in a result
 * code, and refused names are also looked up in the shared message helper, whose notice must be
 * dismissed before the next row.
 */
#include "kx_test.h"
#include "widget_test_support.h"

#include "widgets/dialog_base.h"
#include "widgets/kx_line_edit.h"
#include "widgets/kx_modify_name_dialog.h"
#include "widgets/model_msg_helper.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

class TstLineEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { widgettest::loadEnglishTexts(); }

    void filtering_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << "abc123"
                               << "abc123";
        QTest::newRow("semicolon typed last") << "abc;"
                                              << "abc";
        // The cut is made at the first refused character and drops the rest of the text:
        // "pass:word" gives "pass", not "password".
        QTest::newRow("colon in the middle of a paste") << "pass:word"
                                                        << "pass";
        QTest::newRow("apostrophe") << "it's"
                                    << "it";
        QTest::newRow("double quote") << "a\"b"
                                      << "a";
        QTest::newRow("ampersand") << "x&y"
                                   << "x";
        QTest::newRow("plus") << "1+1"
                              << "1";
        QTest::newRow("blank") << "two words"
                               << "two";
        QTest::newRow("tab") << "a\tb"
                             << "a";
        QTest::newRow("other punctuation stays") << "#%@!$"
                                                 << "#%@!$";
        QTest::newRow("40 characters cut to 32") << QString(40, 'x') << QString(32, 'x');
        QTest::newRow("exactly 32") << QString(32, 'y') << QString(32, 'y');
        QTest::newRow("refused first") << ";abc"
                                       << "";
        // Both limits apply: the colon cuts the text to 35 characters, and the length limit then
        // leaves 32.
        QTest::newRow("long with a refused char past 32") << QString(35, 'k') + ":" << QString(32, 'k');
    }
    void filtering()
    {
        QFETCH(QString, input);
        QFETCH(QString, kept);
        kxLineEdit edit;
        QSignalSpy reported(&edit, &kxLineEdit::pwdChanged);
        edit.setText(input);
        QCOMPARE(edit.text(), kept);
        QCOMPARE(kxLineEdit::filtered(input), kept);
        // A signal is required only when some text is kept. Several may arrive for one setText, so
        // the last one is compared.
        QVERIFY(!reported.isEmpty() || kept.isEmpty());
        if (!reported.isEmpty())
            QCOMPARE(reported.last().at(0).toString(), kept);
    }

    void typingSemicolonKeepsText()
    {
        kxLineEdit edit;
        QSignalSpy reported(&edit, &kxLineEdit::pwdChanged);
        // The keys arrive one at a time, so the semicolon is judged against the text already
        // typed, and refusing it must leave "abc" alone.
        QTest::keyClicks(&edit, QStringLiteral("abc;"));
        QCOMPARE(edit.text(), QStringLiteral("abc"));
        QCOMPARE(reported.last().at(0).toString(), QStringLiteral("abc"));
    }

    void renameValidatorRefusesOtherCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters and digits") << "View2"
                                            << "View2";
        // Unlike the line edit, this field drops just the refused key and accepts those after it:
        // "a b" becomes "ab", not "a".
        QTest::newRow("blank refused") << "a b"
                                       << "ab";
        QTest::newRow("underscore refused") << "a_b"
                                            << "ab";
    }
    void renameValidatorRefusesOtherCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        KXModifyNameDialog body;
        QTest::keyClicks(body.nameEdit(), typed);
        QCOMPARE(body.name(), shown);
    }

    // Empty and already-used names keep the dialog open with a notice; a case variant is new.
    void renameAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("noticeText");
        QTest::newRow("new name") << "Hall" << 1 << 0;
        QTest::newRow("other letter case is new") << "lobby" << 1 << 0;
        QTest::newRow("name in use") << "Lobby" << -2 << 286;
        QTest::newRow("empty") << "" << -2 << 287;
    }
    void renameAnswers()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(int, noticeText);
        auto *body = new KXModifyNameDialog;
        body->setNames({QStringLiteral("Lobby"), QStringLiteral("Gate")}, name);
        Dialog_Base frame(body, QStringLiteral("Rename"));
        // -2 is this test's own marker for "no answer": it survives when OK emits no doneRequest,
        // which is how rows expect a refused name.
        int code = -2;
        QSignalSpy done(body, &Widget_DialogBase::doneRequest);
        body->okButton()->click();
        if (!done.isEmpty())
            code = done.first().at(0).toInt();
        QCOMPARE(code, result);
        if (noticeText) {
            Widget_Popup *popup = Model_MsgHelper::instance()->popup();
            QVERIFY(popup);
            QCOMPARE(popup->contentText(), textById(Text::Id(noticeText)));
            popup->closeResponse();
        }
    }

    void renameCancelGivesMinusOne()
    {
        auto *body = new KXModifyNameDialog;
        Dialog_Base frame(body, QStringLiteral("Rename"));
        // The click is arranged beforehand because exec() does not return until the dialog is
        // finished.
        widgettest::later(&frame, [body] { body->cancelButton()->click(); });
        QCOMPARE(frame.exec(), -1);
    }
};

KX_TEST(TstLineEdit)
#include "tst_line_edit.moc"
