/*
 * Builds the result events directly to check how they copy, cut and terminate their payload, then
 * posts them to see who receives and who deletes them. Receivers are addressed by a ReceiverId
 * from KxReceivers, so a post from another thread names a number and not a pointer that may be
 * dead. DevEventReceiver records what arrives, and DeletionProbe tells through a bool when an
 * event is freed. A test that expects a delivery must let the event loop run first, since nothing
 * is delivered inside the post call.
 */
#include "kx_test.h"

#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_alaram_event.h"
#include "device/events/q_data_base_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/events/q_local_pb_data_event.h"
#include "device/events/q_pic_data_event.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace resultevents {

// A payload of the given size that holds no zero byte.
QByteArray filledText(int size)
{
    // Without a zero byte the cut can come from the payload bound alone; the text form would also
    // stop at the first zero.
    return QByteArray(size, 'x');
}

// The bytes of the event's buffer including its two trailing zeros.
QByteArray withTerminator(const char *data, int length)
{
    // Reads two bytes past length, so it may be used only on a buffer the event has terminated
    // itself, not on a caller's source bytes.
    return QByteArray(data, length + 2);
}

// Reports its own destruction through the caller's bool, which must therefore outlive the event,
// also while the event is still queued. Type 1099 lies in Qt's user range, which starts at 1000,
// so a delivered probe goes to customEvent.
struct DeletionProbe : QEvent {
    explicit DeletionProbe(bool *deleted) : QEvent(QEvent::Type(1099)), m_deleted(deleted) {}
    ~DeletionProbe() override { *m_deleted = true; }
    bool *m_deleted;
};

class DevEventReceiver : public QObject {
public:
    struct Seen {
        int type;
        QByteArray payload;
        int value;
        int result;
        void *context;
    };
    QList<Seen> seen;

protected:
    void customEvent(QEvent *event) override
    {
        // The cast is unchecked, so only a QDevDataEvent may be delivered here.
        // goneReceiverGetsNothing queues a DeletionProbe for such a receiver, but deletes the
        // receiver before the event loop can run.
        auto *e = static_cast<QDevDataEvent *>(event);
        // The payload is copied because Qt deletes the event after delivery. Null data is recorded
        // as a null QByteArray, which keeps it apart from an empty text.
        seen << Seen{int(e->type()), e->data ? QByteArray(e->data, e->length) : QByteArray(), e->value,
                     e->result, e->context};
    }
};

}  // namespace resultevents

using namespace resultevents;

class TstResultEvents : public QObject {
    Q_OBJECT

private slots:
    void textRule_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("length");
        // QByteArray() is null, while QByteArray("") is empty but not null: the first must give no
        // buffer at all, the second a buffer of length 0.
        QTest::newRow("null") << QByteArray() << false << 0;
        QTest::newRow("empty") << QByteArray("") << true << 0;
        QTest::newRow("json") << QByteArray("{\"status\":\"ok\"}") << true << 15;
        // This form takes a C string, so of the five bytes the two before the zero count and
        // length is 2.
        QTest::newRow("embedded zero") << QByteArray("ab\0cd", 5) << true << 2;
        QTest::newRow("exactly the bound") << filledText(kMaxEventPayload) << true << kMaxEventPayload;
        QTest::newRow("over the bound") << filledText(kMaxEventPayload + 100) << true << kMaxEventPayload;
    }
    void textRule()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hasData);
        QFETCH(int, length);
        // constData() of a null QByteArray still points at an empty string, so null is passed on
        // explicitly; otherwise the null row would repeat the empty one.
        const char *source = text.isNull() ? nullptr : text.constData();
        QDevDataEvent event(1003, source, nullptr);
        QCOMPARE(event.data != nullptr, hasData);
        QCOMPARE(event.length, length);
        QCOMPARE(event.value, 0);
        QCOMPARE(event.result, -1);
        if (hasData) {
            QCOMPARE(QByteArray(event.data, length), text.left(length));
            QCOMPARE(event.data[length], '\0');
            QCOMPARE(event.data[length + 1], '\0');
        }
    }

    void payloadIsTheEventsOwnCopy()
    {
        QByteArray text("{\"a\":1}");
        int context = 0;
        QDevDataEvent event(1000, text.data(), &context);
        // Overwrites the source in place: an event that had kept the pointer would now read
        // "zzzzzzz".
        text.fill('z');
        QCOMPARE(QByteArray(event.data), QByteArray("{\"a\":1}"));
        QCOMPARE(event.context, static_cast<void *>(&context));
    }

    void valueAndNamedForms()
    {
        QDevDataEvent valued(1027, 610, -18, "answer", nullptr);
        QCOMPARE(valued.value, 610);
        QCOMPARE(valued.result, -18);
        QCOMPARE(QByteArray(valued.data), QByteArray("answer"));
        QVERIFY(valued.name.isEmpty());

        QDevDataEvent named(1043, "KXSDKAlarmStatus", "{}", nullptr);
        QCOMPARE(named.name, QString("KXSDKAlarmStatus"));
        QCOMPARE(QByteArray(named.data), QByteArray("{}"));
        QCOMPARE(named.value, 0);
        QCOMPARE(named.result, -1);

        // The peer-to-peer progress travels in the name alone.
        QDevDataEvent progress(1050, "\xe9t\xe9 connect success", nullptr, nullptr);
        // Latin-1 turns byte E9 into one character. Read as UTF-8, an E9 followed by "t" is
        // invalid and the name would not match.
        QCOMPARE(progress.name, QString::fromLatin1("\xe9t\xe9 connect success"));
        QVERIFY(!progress.data);
        QCOMPARE(progress.length, 0);
    }

    void binaryForm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        // Here the count rules and not the first zero: all 5 bytes must arrive, where the text
        // form would stop after 1.
        QTest::newRow("with zeros") << QByteArray("\x01\0\x02\0\x03", 5) << 5 << 5;
        QTest::newRow("count zero") << QByteArray("abc") << 0 << 0;
        QTest::newRow("negative count") << QByteArray("abc") << -4 << 0;
        QTest::newRow("null bytes") << QByteArray() << 5 << 0;
    }
    void binaryForm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(int, length);
        QDevDataEvent event(1033, bytes.isNull() ? nullptr : bytes.constData(), count, nullptr);
        QCOMPARE(event.length, length);
        // A zero count, a negative count and null bytes all end as length 0 without a buffer, so
        // there is nothing more to read.
        if (length == 0) {
            QVERIFY(!event.data);
            return;
        }
        // For the 5-byte row this compares 7 bytes, the payload and both zeros, in one step.
        QCOMPARE(withTerminator(event.data, length), bytes.left(length) + QByteArray(2, '\0'));
        QCOMPARE(event.value, 0);
        QCOMPARE(event.result, -1);
    }

    void alarmRecordIsBounded_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::newRow("small") << 24 << 24;
        QTest::newRow("over the bound") << kMaxEventPayload + 8 << kMaxEventPayload;
        QTest::newRow("negative") << -1 << 0;
    }
    void alarmRecordIsBounded()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        // For the -1 row the record is merely empty, while the event still gets the raw -1 and has
        // to turn it into length 0 itself.
        const QByteArray record(qMax(count, 0), '\x07');
        int device = 0;
        QAlaramEvent event(1007, 0x4001, record.constData(), count, &device);
        QCOMPARE(event.code, 0x4001);
        QCOMPARE(event.length, length);
        // Unlike the counted form of QDevDataEvent, an alarm event of length 0 still has a buffer,
        // which holds just the two zeros.
        QVERIFY(event.data);
        QCOMPARE(withTerminator(event.data, length), record.left(length) + QByteArray(2, '\0'));
        QCOMPARE(event.context, static_cast<void *>(&device));
    }

    void pictureIsCopiedExactly()
    {
        QByteArray picture("\xff\xd8\0\0\xff\xd9", 6);
        int where = 0;
        QPicDataEvent event(1037, picture.constData(), picture.size(), nullptr, &where);
        picture.fill('\0');
        QCOMPARE(QByteArray(event.data, event.length), QByteArray("\xff\xd8\0\0\xff\xd9", 6));
        QCOMPARE(event.object, static_cast<void *>(&where));
        // A size of 10 claimed for a null pointer must not survive as length, or a reader would
        // follow null for 10 bytes.
        QPicDataEvent empty(1037, nullptr, 10, nullptr, nullptr);
        QVERIFY(!empty.data);
        QCOMPARE(empty.length, 0);
    }

    void postingHelpersDeliverOnTheReceiversThread()
    {
        DevEventReceiver receiver;
        int context = 0;
        const ReceiverId id = KxReceivers::idOf(&receiver);
        QThread *poster = QThread::create([&] {
            QByteArray text("{\"status\":\"network frame arrieved\"}");
            postRequestEvent(1003, text.constData(), id, &context);
            postValueEvent(1029, 7, "done", id, &context);
            // The poster's buffer may go as soon as the call returns.
            text.fill('\0');
        });
        poster->start();
        // wait() runs no event loop on this thread, so both events stay queued, as the size of 0
        // below shows. It also ends the poster's use of the captured locals before they can go.
        poster->wait();
        delete poster;
        QCOMPARE(receiver.seen.size(), 0);
        QTRY_COMPARE(receiver.seen.size(), 2);
        QCOMPARE(receiver.seen.at(0).type, 1003);
        QCOMPARE(receiver.seen.at(0).payload, QByteArray("{\"status\":\"network frame arrieved\"}"));
        QCOMPARE(receiver.seen.at(0).result, -1);
        QCOMPARE(receiver.seen.at(0).context, static_cast<void *>(&context));
        QCOMPARE(receiver.seen.at(1).type, 1029);
        QCOMPARE(receiver.seen.at(1).value, 7);
        // postValueEvent sends result 0, while postRequestEvent leaves it at -1.
        QCOMPARE(receiver.seen.at(1).result, 0);
        QCOMPARE(receiver.seen.at(1).payload, QByteArray("done"));
    }

    void nullReceiverDropsTheEvent()
    {
        bool deleted = false;
        postResultEvent(nullptr, new DeletionProbe(&deleted));
        // True with no event loop run in between: postResultEvent owns the event from the call on,
        // even when nobody can receive it.
        QVERIFY(deleted);
        // Id 0 names no receiver; it is also what findId answers for a withdrawn object.
        postRequestEvent(1003, "x", 0, nullptr);
        postValueEvent(1027, 1, "x", 0, nullptr);
        QCoreApplication::sendPostedEvents();
    }

    void goneReceiverGetsNothing()
    {
        bool deleted = false;
        auto *receiver = new DevEventReceiver;
        const ReceiverId id = KxReceivers::idOf(receiver);
        QCOMPARE(KxReceivers::idOf(receiver), id);
        QVERIFY(KxReceivers::isLive(id));
        // Queued before the receiver went: Qt drops it with the receiver.
        QVERIFY(KxReceivers::post(id, new DeletionProbe(&deleted)));
        ReceiverId seenByListener = 0;
        // The listener captures nothing and reaches the test's local through this static pointer.
        // It is set back to null after the delete, so a later withdrawal does not write to a
        // variable that is gone.
        static ReceiverId *listenerTarget = nullptr;
        listenerTarget = &seenByListener;
        KxReceivers::addWithdrawListener([](ReceiverId gone) {
            if (listenerTarget)
                *listenerTarget = gone;
        });
        // The delete alone must drop the queued event, end the id and call the listener; withdraw
        // is not called by hand here.
        delete receiver;
        listenerTarget = nullptr;
        QVERIFY(deleted);
        QCOMPARE(seenByListener, id);
        QVERIFY(!KxReceivers::isLive(id));
        bool lateDeleted = false;
        // A refused post answers false but still deletes the event, so a caller must not delete it
        // again.
        QVERIFY(!KxReceivers::post(id, new DeletionProbe(&lateDeleted)));
        QVERIFY(lateDeleted);

        // A new object at a reused address gets a new id; the old id stays dead.
        auto *next = new DevEventReceiver;
        QVERIFY(KxReceivers::idOf(next) != id);
        KxReceivers::withdraw(next);
        // The object still lives, but after withdraw it has no id, so events can no longer be
        // addressed to it.
        QCOMPARE(KxReceivers::findId(next), ReceiverId(0));
        postRequestEvent(1003, "x", id, nullptr);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(next->seen.size(), 0);
        delete next;
    }

    void localPlaybackDataIsFreedWhenNeverTaken()
    {
        struct Tracked {
            explicit Tracked(int *count) : count(count) {}
            ~Tracked() { ++*count; }
            int *count;
        };
        int freed = 0;
        {
            QLocalPbDataEvent event(1046, std::make_unique<Tracked>(&freed), 7, nullptr);
            QCOMPARE(event.value, qint64(7));
            QVERIFY(event.data);
        }
        QCOMPARE(freed, 1);
        {
            QLocalPbDataEvent event(1046, std::make_unique<Tracked>(&freed), 7, nullptr);
            // Declared after the event and so destroyed before it. If the event still owned the
            // object, freed would reach 3 instead of 2.
            std::unique_ptr<Tracked> taken = event.take<Tracked>();
            QVERIFY(taken);
            // take() hands over ownership but leaves the address in data, so data must not be
            // followed once the taker has freed the object.
            QCOMPARE(static_cast<void *>(taken.get()), event.data);
        }
        // Freed once, by the taker, not again by the event.
        QCOMPARE(freed, 2);
    }

    void postedEventIsDeletedAfterDelivery()
    {
        bool deleted = false;
        QObject receiver;
        postResultEvent(&receiver, new DeletionProbe(&deleted));
        // The event is still queued here; deletion has to wait until the loop has delivered it.
        QVERIFY(!deleted);
        QTRY_VERIFY(deleted);
    }
};

KX_TEST(TstResultEvents)
#include "tst_result_events.moc"
