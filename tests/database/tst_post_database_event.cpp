#include "kx_test.h"
#include "sql_test_fixture.h"

#include "database/data_base_wrap.h"
#include "database/post_database_event.h"
#include "device/events/q_data_base_event.h"

#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace tableevents {

struct ReceivedTableEvent {
    int type = 0;
    int op = 0;
    bool success = false;
    QString text;
    QObject *receiver = nullptr;
    QThread *thread = nullptr;
};

class TableEventReceiver : public QObject {
public:
    QList<ReceivedTableEvent> events;

protected:
    void customEvent(QEvent *event) override
    {
        auto *e = static_cast<QDataBaseEvent *>(event);
        events << ReceivedTableEvent{int(e->type()), e->op,       e->success,
                                     e->text,        e->receiver, QThread::currentThread()};
    }
};

}  // namespace tableevents

using namespace tableevents;

class TstPostDatabaseEvent : public QObject {
    Q_OBJECT

private slots:
    void eventCarriesItsFields_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("no text") << 1 << QByteArray() << true << QString();
        QTest::newRow("digits") << 0 << QByteArray("12") << false << QString("12");
        QTest::newRow("utf-8") << 1 << QByteArray("Kamera \xc3\xa4\xe2\x82\xac") << true
                               << QString::fromUtf8("Kamera \xc3\xa4\xe2\x82\xac");
    }
    void eventCarriesItsFields()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, text);
        QFETCH(bool, success);
        QFETCH(QString, expectedText);
        TableEventReceiver receiver;
        postDatabaseEvent(1032, QDataBaseEvent::Insert, value, &receiver,
                          text.isNull() ? nullptr : text.constData());
        QCOMPARE(receiver.events.size(), 0);  // posted, not sent
        QTRY_COMPARE(receiver.events.size(), 1);
        const ReceivedTableEvent &e = receiver.events.first();
        QCOMPARE(e.type, 1032);
        QCOMPARE(e.op, 4);
        QCOMPARE(e.success, success);
        QCOMPARE(e.text, expectedText);
        QCOMPARE(e.receiver, &receiver);
    }

    void nullReceiverIsIgnored()
    {
        // Handing a null receiver to the event queue would be refused with a warning.
        sqltest::MessageCapture capture;
        postDatabaseEvent(1030, QDataBaseEvent::Select, 1, nullptr, "x");
        QCoreApplication::sendPostedEvents();
        QVERIFY2(capture.lines().isEmpty(), qPrintable(capture.all()));
    }

    void postedFromTheSqlThreadArrivesOnTheReceiversThread()
    {
        QTemporaryDir dir;
        auto wrap = std::make_unique<DataBaseWrap>(dir.filePath("events.db"), 3600 * 1000);
        TableEventReceiver receiver;
        wrap->postSql(QStringLiteral("SELECT nothing FROM Missing"), [&receiver](QSqlQuery *, bool ok) {
            // A failed select still reports that it finished.
            postDatabaseEvent(1030, QDataBaseEvent::Select, ok ? 1 : 0, &receiver);
        });
        QTRY_COMPARE(receiver.events.size(), 1);
        QCOMPARE(receiver.events.first().op, 3);
        QVERIFY(!receiver.events.first().success);
        QCOMPARE(receiver.events.first().thread, QThread::currentThread());
        wrap->quitThread();
    }
};

KX_TEST(TstPostDatabaseEvent)
#include "tst_post_database_event.moc"
