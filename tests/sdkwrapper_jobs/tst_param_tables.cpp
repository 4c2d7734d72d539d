/*
 * Checks the tables that tie the bytes of binary parameter records to JSON keys. One walker takes
 * a table and a record size and returns a text naming the first problem it meets, or an empty
 * text. It is tried on small hand-made tables whose outcome is known, and then run over the
 * registered pages that are built on a table.
 */
#include "kx_test.h"

#include "params/c_param_base.h"
#include "params/param_fields.h"
#include "params/param_registry.h"

#include <vector>

using namespace kxparam;

namespace tabletest {

// Walks one page table: every field inside the record, no two fields sharing a byte, and a
// record -> JSON -> record round trip that gives back every byte the table writes. Empty when
// the table is sound.
QString tableProblem(const FieldDesc *table, size_t count, size_t recordSize)
{
    std::string outside;
    // Has to come first: owner is indexed by field offset below, and a field reaching past
    // recordSize would write beyond the vector.
    if (!tableFits(table, count, recordSize, &outside))
        return QStringLiteral("field outside the record: %1").arg(QString::fromStdString(outside));
    std::vector<int> owner(recordSize, -1);
    for (size_t i = 0; i < count; ++i) {
        for (uint32_t b = table[i].offset; b < table[i].offset + fieldSpan(table[i]); ++b) {
            // Fields are taken in table order, so the text names the earlier one first: with A on
            // bytes 4 to 7 and B on byte 5, B finds byte 5 taken.
            if (owner[b] >= 0)
                return QStringLiteral("fields %1 and %2 share byte %3")
                    .arg(QString::fromUtf8(table[owner[b]].key), QString::fromUtf8(table[i].key))
                    .arg(b);
            owner[b] = int(i);
        }
    }
    // Letters only: every text fills its field, every number stays below 2^31.
    std::vector<uint8_t> record(recordSize);
    for (size_t b = 0; b < recordSize; ++b)
        record[b] = uint8_t('A' + b % 26);
    Json::Value json;
    recordToJson(table, count, record.data(), record.size(), json);
    // Zero differs from every letter, so a field that is not written back shows up as a mismatch.
    std::vector<uint8_t> back(recordSize, 0);
    jsonToRecord(table, count, json, back.data(), back.size());
    for (size_t b = 0; b < recordSize; ++b) {
        // Bytes that belong to no field are not compared, and neither are read-only fields.
        if (owner[b] >= 0 && table[owner[b]].rule != FieldRule::ReadOnly && back[b] != record[b])
            return QStringLiteral("field %1 does not round-trip at byte %2")
                .arg(QString::fromUtf8(table[owner[b]].key))
                .arg(b);
    }
    return QString();
}

}  // namespace tabletest

using namespace tabletest;

class TstParamTables : public QObject {
    Q_OBJECT
private slots:
    void walkerFindsBrokenTables_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("problem");
        QTest::newRow("sound") << 0 << QString();
        QTest::newRow("overlap") << 1 << "fields A and B share byte 5";
        QTest::newRow("outside") << 2 << "field outside the record: Far";
        QTest::newRow("int conversion of a 32-bit field") << 3 << QString();
    }
    void walkerFindsBrokenTables()
    {
        QFETCH(int, which);
        QFETCH(QString, problem);
        static const FieldDesc sound[] = {fU32("A", 0), fText("B", 4, 8), fIpv4("C", 12),
                                          fArrU16("D", 16, 2)};
        static const FieldDesc overlap[] = {fU32("A", 4), fU8("B", 5)};
        static const FieldDesc outside[] = {fU8("A", 0), fU32("Far", 18)};
        // The top byte of the test value is a letter, at most 0x5A, so the value stays positive as
        // a signed int and comes back unchanged.
        static const FieldDesc intConv[] = {fU32("A", 0, FieldConv::Int)};
        const FieldDesc *tables[] = {sound, overlap, outside, intConv};
        const size_t counts[] = {std::size(sound), std::size(overlap), std::size(outside),
                                 std::size(intConv)};
        // A record of 20 bytes just holds the sound table, whose last field takes bytes 16 to 19,
        // while Far would need 18 to 21.
        QCOMPARE(tableProblem(tables[which], counts[which], 20), problem);
    }

    // Every page built on a field table, whoever registered it, passes the walk.
    void everyRegisteredTableIsSound()
    {
        int walked = 0;
        for (int32_t code : paramPageCodes()) {
            CParamBase *page = paramPage(code);
            QString problem;
            // A page of neither kind leaves problem empty, passes, and is not counted.
            if (auto *list = dynamic_cast<CParamListPage *>(page)) {
                const auto &l = list->layout();
                problem = tableProblem(l.table, l.tableCount, l.recordSize);
                ++walked;
            } else if (auto *single = dynamic_cast<CParamRecordPage *>(page)) {
                const auto &l = single->layout();
                problem = tableProblem(l.table, l.tableCount, l.recordSize);
                ++walked;
            }
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(code).arg(problem)));
        }
        qInfo("walked %d table pages", walked);
    }
};

KX_TEST(TstParamTables)
#include "tst_param_tables.moc"
