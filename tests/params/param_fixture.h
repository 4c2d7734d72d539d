// Fixture of the parameter page tests: a small simulated world of two recorders, logged-in
// sessions, device records put into the world by page code, the get and set entry points, and the
// records the world's journal shows a set sent.
#pragma once

#include "sdkwrapper/connection.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <json/json.h>

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QMetaType>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace paramtest {

extern const char *const kPassword;
// dev1: 4 channels (2 analog), interface generation 0, 4 alarm outputs; dev2: 2 channels,
// interface generation 50.
extern const char *const kDev1;
extern const char *const kDev2;
// dev3: a camera without alarm outputs; dev4: a hybrid recorder of interface generation '1' with
// 20 alarm outputs; dev5: a hybrid recorder of interface generation '4'.
extern const char *const kDev3;
extern const char *const kDev4;
extern const char *const kDev5;

void loadWorld();

// A session logged in to a device; destroyed with the object.
class Session {
public:
    explicit Session(const char *address, const char *password = nullptr);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    bool ok() const { return m_ok; }
    connection *get() const { return m_session; }

private:
    connection *m_session = nullptr;
    bool m_ok = false;
    std::atomic<bool> m_loggedIn{false};
};

// The test class of the parameter page tests: the world loaded and dev1 logged in once, the
// journal cleared before every test; other devices log in on first use.
class ParamTestCase : public QObject {
    Q_OBJECT
protected:
    connection *dev1() const { return m_dev1->get(); }
    // The session of a device of the world, logged in on first use (null when the login failed).
    connection *session(const char *address);

protected slots:
    void initTestCase();
    void init();

private:
    std::unique_ptr<Session> m_dev1;
    std::map<std::string, std::unique_ptr<Session>> m_others;
};

// A record of `size` bytes: its size in the first field, the channel word of `channel` next when
// channel >= 0, and upper-case letters from `seed` on (every text fills its field, every number
// stays below 2^31).
QByteArray patterned(int size, int seed, int channel = -1);
// Writes a 32-bit or 8-bit value into a record.
void putU32(QByteArray &record, int offset, uint32_t value);
void putBytes(QByteArray &record, int offset, const QByteArray &bytes);
void putS16(QByteArray &record, int offset, int value);
void putFloat(QByteArray &record, int offset, float value);
// Reads a little-endian 32-bit value or float of a record.
uint32_t u32At(const QByteArray &record, int offset);
float floatAt(const QByteArray &record, int offset);

// Puts the page's records into a device of the world ("dev1" / "dev2").
void setPage(const char *device, int32_t code, const QByteArray &lead, const QVector<QByteArray> &list = {});
void setDefaults(const char *device, int32_t code, const QByteArray &lead,
                 const QVector<QByteArray> &list = {});

struct Answer {
    int result = 0;
    std::string text;
    Json::Value json;
};
Answer get(connection *s, int32_t code, int type, const std::string &data = std::string());
int set(connection *s, int32_t code, int type, const std::string &text);
int set(connection *s, int32_t code, int type, const Json::Value &value);

// Sets the world recorded, oldest first.
struct SentSet {
    QString device;
    int32_t page = 0;
    int leadSize = 0;
    int records = 0;
    QByteArray data;  // lead, then the list records
};
QVector<SentSet> sentSets();
SentSet lastSet();
int setCount();
// List record `index` of `size` bytes of the last set.
QByteArray sentRecord(int index, int size);

// A week of 7 day objects {lo, hi}, all off but day 0.
Json::Value week(const char *lo, const char *hi, uint32_t firstLo, uint32_t firstHi);

std::string write(const Json::Value &v);
Json::Value parse(const std::string &text);

// One page round trip: patterned records put into a device, a get, a set of the get's answer,
// and the records the device must receive back.
struct PageRecords {
    int32_t code;
    int leadSize;
    int listSize;
    int listCount;
};
struct RoundTrip {
    const char *name;
    QVector<PageRecords> pages;  // the first is the page asked
    int getType = 1000;
    std::string getData;
    // Per set sent: index into pages and what of it: 'L' the lead, 'R' the list records, 'B' both.
    QVector<QPair<int, char>> sent;
    // The member of the get answer that is the set text; null: the whole answer.
    const char *setFrom = nullptr;
    // Changes the records before they go into the world (bytes a set writes by itself).
    std::function<void(QByteArray &lead, QVector<QByteArray> &list)> adjust;
    // The page asked, when it is not the first page's own code (a page of another device page).
    int32_t askCode = 0;
};
RoundTrip makeTrip(const char *name, const QVector<PageRecords> &pages, const QVector<QPair<int, char>> &sent,
                   const char *setFrom = nullptr);
// Empty when the device received its own bytes back; else what differed.
QString roundTripProblem(connection *s, const char *device, const RoundTrip &trip);

}  // namespace paramtest

Q_DECLARE_METATYPE(std::string)
