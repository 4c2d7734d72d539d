/*
 * Checks when a command line argument of the form name:number sets the scale factor. Each row
 * gives a full argument list, whether the factor applies, and the text that must be handed back.
 * The text is returned exactly as typed, while the value goes through single precision, and that
 * decides the cases at the limits.
 */
#include "kx_test.h"

#include "app/scale_factor.h"

class TstScaleFactor : public QObject {
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("1.25") << QByteArrayList{"kx", "a:1.25"} << true << QByteArray("1.25");
        // Single precision puts 1.1 and 0.1 just above the limits, and 0.8 just above the upper one.
        QTest::newRow("1.1") << QByteArrayList{"kx", "a:1.1"} << true << QByteArray("1.1");
        // As a float 0.1 is about 0.1000000015, just over the lower limit, so it applies. In the
        // next row 0.8 becomes about 0.800000012, just over the upper limit of the small range,
        // and is refused.
        QTest::newRow("0.1") << QByteArrayList{"kx", "a:0.1"} << true << QByteArray("0.1");
        QTest::newRow("0.8") << QByteArrayList{"kx", "a:0.8"} << false << QByteArray();
        QTest::newRow("0.5 text unchanged") << QByteArrayList{"kx", "a:0.50"} << true << QByteArray("0.50");
        // Lies in the gap between the two accepted ranges, too close to 1 to apply.
        QTest::newRow("0.9") << QByteArrayList{"kx", "a:0.9"} << false << QByteArray();
        QTest::newRow("0.05") << QByteArrayList{"kx", "a:0.05"} << false << QByteArray();
        QTest::newRow("no colon") << QByteArrayList{"kx", "1.5"} << false << QByteArray();
        QTest::newRow("two arguments") << QByteArrayList{"kx", "a:1.5", "b"} << false << QByteArray();
        QTest::newRow("no argument") << QByteArrayList{"kx"} << false << QByteArray();
        // Only the second field counts; whatever follows another colon is ignored.
        QTest::newRow("three fields") << QByteArrayList{"kx", "a:1.5:9"} << true << QByteArray("1.5");
        QTest::newRow("not a number") << QByteArrayList{"kx", "a:big"} << false << QByteArray();
        // Splitting "a::2" leaves the second field empty, and the 2 in the third is not used in
        // its place.
        QTest::newRow("empty field") << QByteArrayList{"kx", "a::2"} << false << QByteArray();
    }
    void arguments()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(bool, applies);
        QFETCH(QByteArray, text);
        // The pointers refer to the bytes held by args, which must stay alive and unchanged until
        // the call below returns.
        QVector<const char *> argv;
        for (const QByteArray &a : args)
            argv << a.constData();
        QByteArray got;
        double value = 0;
        QCOMPARE(scaleFactorFromArguments(argv.size(), argv.constData(), &got, &value), applies);
        // For a refused row this also proves that the output text was left empty.
        QCOMPARE(got, text);
        // The expected value takes the same route through float. For "1.1" that is about
        // 1.1000000238, far enough from the double 1.1 for QCOMPARE to tell them apart.
        if (applies)
            QCOMPARE(value, double(text.toFloat()));
    }
};

KX_TEST(TstScaleFactor)
#include "tst_scale_factor.moc"
