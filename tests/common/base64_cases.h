// The Base64 inputs every encoder of the tree is checked against (column "input").
#pragma once

#include <QByteArray>
#include <QTest>

namespace kxtest {

inline void addBase64Cases()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("f");
    QTest::newRow("two bytes") << QByteArray("fo");
    QTest::newRow("three bytes") << QByteArray("foo");
    QTest::newRow("binary") << QByteArray::fromHex("00ff10e7fb7f80");
    QTest::newRow("32 bytes") << QByteArray(32, '\xA5');
}

}  // namespace kxtest
