// The handle tables and the player functions (DhPlay*) of the Dahua stand-ins. A port plays our
// record files through our own player (kxplay.h).

#include "dh_engine.h"

#include "file_port_player.h"

namespace dhimpl {

namespace {

using vendorsim::FilePort;

vendorsim::EntryTable &portTable()
{
    // Created on first use. A port number is the table index itself, without the shift by one that
    // network handles have.
    static vendorsim::EntryTable t(kDhPlayMaxPorts);
    return t;
}

std::shared_ptr<FilePort> filePort(int32_t port)
{
    return portTable().getAs<FilePort>(port);
}

// The player functions over the file ports, with this library's answers.
struct Ports {
    static std::shared_ptr<FilePort> port(int32_t p) { return filePort(p); }
    static int32_t answer(bool ok) { return answerOf(ok); }
};

}  // namespace

vendorsim::EntryTable &netTable()
{
    // One table for every kind of network work, so the limit is shared between downloads, device
    // searches and the rest.
    static vendorsim::EntryTable t(1024);
    return t;
}

int64_t addNetEntry(const std::shared_ptr<vendorsim::Entry> &entry)
{
    const int32_t n = netTable().add(entry);
    // The shift keeps 0 free to mean failure: slot 0 becomes handle 1 and slot 4 becomes handle 5,
    // while a negative slot gives 0.
    return n < 0 ? 0 : int64_t(n) + 1;
}

bool removeNetEntry(int64_t handle)
{
    // The range is checked in 64 bits before the cast; otherwise a handle such as 0x100000001
    // would shrink to slot 0 and remove a stranger's entry.
    return handle > 0 && handle <= netTable().size() && netTable().remove(int32_t(handle - 1));
}

}  // namespace dhimpl

using namespace dhimpl;

int32_t DhPlayGetFreePort(int32_t *port)
{
    if (!port)
        return DH_FALSE;
    *port = portTable().add(std::make_shared<FilePort>());
    // On failure the caller's variable still changes: it then holds a negative number.
    return answerOf(*port >= 0);
}

int32_t DhPlayReleasePort(int32_t port)
{
    return answerOf(filePort(port) && portTable().remove(port));
}

VENDORSIM_FILE_PORT_FUNCTIONS(Ports, DhFileEndCallback, DhPlaySetFileEndCallback, DhPlayOpenFile,
                              DhPlayCloseFile, DhPlayPlay, DhPlayStop, DhPlayPause, DhPlayOneByOne,
                              DhPlayFast, DhPlaySlow, DhPlaySetPlayedTime, DhPlayGetPlayedTime,
                              DhPlayGetFileTotalTime, DhPlayPlaySound)

int32_t DhPlayStopSound()
{
    // The function takes no port, so it closes the sound of every open port, and it succeeds even
    // when none was playing.
    portTable().closeSoundOfAll<FilePort>();
    return DH_TRUE;
}

int32_t DhPlaySetVolume(int32_t port, int32_t volume)
{
    auto p = filePort(port);
    // The volume is checked before the player sees it; an unknown port or one without a player
    // gives DH_FALSE.
    return answerOf(p && p->player() && volume >= 0 && volume <= 100 &&
                    KXPlaySetVolume(p->player(), volume) == KXPLAY_OK);
}

int32_t DhPlayCapturePicture(int32_t port, const char *fileName, int32_t format)
{
    auto p = filePort(port);
    return answerOf(p && (format == DH_PICTURE_BMP || format == DH_PICTURE_JPEG) &&
                    vendorsim::writePicture(p->player(),
                                            QString::fromLatin1(format == DH_PICTURE_BMP ? "bmp" : "jpg"),
                                            fileName));
}

int32_t dhPlaySoundOpen(int32_t port)
{
    auto p = filePort(port);
    // Comparing with 1 makes any other answer of the player count as closed.
    return p && p->player() && KXPlayIsSoundOpen(p->player()) == 1 ? 1 : 0;
}

int32_t dhPlaySpeedStep(int32_t port)
{
    auto p = filePort(port);
    return p ? p->speedStep() : 0;
}
