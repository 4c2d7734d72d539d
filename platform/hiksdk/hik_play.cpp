// The shared handle table and the player functions (PlayM4_*) of the Hikvision stand-ins. A file
// port plays our record files through our own player (kxplay.h); live streams and remote playbacks
// of the network functions stand in the same table, so the player functions reach their pictures.

#include "hik_engine.h"

#include "file_port_player.h"

#include "base/date_time.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace hikimpl {

namespace {

using vendorsim::FilePort;

std::shared_ptr<FilePort> filePort(int32_t port)
{
    std::shared_ptr<FilePort> p = entryAs<FilePort>(port);
    setLastError(p ? HIK_ERR_NONE : HIK_ERR_PARAMETER);
    return p;
}

int32_t answer(bool ok)
{
    return ok ? HIK_TRUE : HIK_FALSE;
}

// The player functions over the file ports, with this library's last error and answers.
struct Ports {
    static std::shared_ptr<FilePort> port(int32_t p) { return filePort(p); }
    static int32_t answer(bool ok) { return hikimpl::answer(ok); }
};

}  // namespace

vendorsim::EntryTable &table()
{
    static vendorsim::EntryTable t(kHikPlayMaxPorts);
    return t;
}

int32_t addEntry(const std::shared_ptr<Entry> &entry)
{
    return table().add(entry);
}

std::shared_ptr<Entry> entry(int32_t handle)
{
    return table().get(handle);
}

bool removeEntry(int32_t handle)
{
    return table().remove(handle);
}

int64_t timeMs(const HikTime &t, bool *ok)
{
    int64_t ms = 0;
    *ok = t.year < 10000 && vendorsim::civilMs(int(t.year), int(t.month), int(t.day), int(t.hour),
                                               int(t.minute), int(t.second), &ms);
    return ms;
}

HikTime hikTime(int64_t ms)
{
    const kxbase::CivilTime c = kxbase::civilFromSeconds(ms / 1000);
    return HikTime{uint32_t(c.year), uint32_t(c.month),  uint32_t(c.day),
                   uint32_t(c.hour), uint32_t(c.minute), uint32_t(c.second)};
}

}  // namespace hikimpl

using namespace hikimpl;

uint32_t PlayM4_GetSdkVersion()
{
    return 0x07030000U;
}

int32_t PlayM4_GetPort(int32_t *port)
{
    if (!port)
        return HIK_FALSE;
    *port = addEntry(std::make_shared<FilePort>());
    return answer(*port >= 0);
}

int32_t PlayM4_FreePort(int32_t port)
{
    // Like the library it stands for: a port is freed only once its file is closed.
    const std::shared_ptr<FilePort> p = filePort(port);
    if (p && p->hasFile()) {
        setLastError(HIK_ERR_ORDER);
        return HIK_FALSE;
    }
    return answer(p && removeEntry(port));
}

VENDORSIM_FILE_PORT_FUNCTIONS(Ports, HikFileEndCallback, PlayM4_SetFileEndCallback, PlayM4_OpenFile,
                              PlayM4_CloseFile, PlayM4_Play, PlayM4_Stop, PlayM4_Pause, PlayM4_OneByOne,
                              PlayM4_Fast, PlayM4_Slow, PlayM4_SetPlayedTimeEx, PlayM4_GetPlayedTimeEx,
                              PlayM4_GetFileTime, PlayM4_PlaySoundShare)

int32_t PlayM4_GetSystemTime(int32_t port, HikPlayTime *time)
{
    auto p = filePort(port);
    const uint64_t us = p ? p->shownUs() : 0;
    if (!time || us == 0)
        return HIK_FALSE;
    const HikTime t = hikTime(int64_t(us / 1000));
    *time = HikPlayTime{t.year, t.month, t.day, t.hour, t.minute, t.second, uint32_t(us / 1000 % 1000), 0};
    return HIK_TRUE;
}

int32_t PlayM4_StopSoundShare(int32_t port)
{
    return vendorsim::FilePortPlayer<Ports>::sound(port, false);
}

int32_t PlayM4_GetJPEG(int32_t port, uint8_t *buffer, uint32_t bufferSize, uint32_t *size)
{
    std::shared_ptr<Entry> e = entry(port);
    QByteArray picture;
    if (!buffer || !e || !pictureOf(e->player(), QStringLiteral("jpg"), &picture) ||
        uint32_t(picture.size()) > bufferSize)
        return HIK_FALSE;
    std::memcpy(buffer, picture.constData(), size_t(picture.size()));
    if (size)
        *size = uint32_t(picture.size());
    return HIK_TRUE;
}

int32_t hikPlaySpeedStep(int32_t port)
{
    std::shared_ptr<Entry> e = entry(port);
    return e ? e->speedStep() : 0;
}
