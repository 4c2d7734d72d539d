// The player functions that the stand-ins of the vendor players share over their record-file ports
// (vendorsim::FilePort): open, play, pause, step, speed, seek, times and sound. `Sdk` names how the
// stand-in finds a port (`static std::shared_ptr<FilePort> port(int32_t)`, setting its last error
// as its library does) and how it answers (`static int32_t answer(bool)`: its TRUE or FALSE).
#pragma once

#include "vendor_sim_entries.h"

#include <cstdint>
#include <memory>

namespace vendorsim {

template <class Sdk>
struct FilePortPlayer {
    static int32_t setFileEndCallback(int32_t port, FileEndCallback callback, void *user)
    {
        auto p = Sdk::port(port);
        if (p)
            p->setEndCallback(callback, user, port);
        return Sdk::answer(bool(p));
    }
    static int32_t openFile(int32_t port, const char *path)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->openFile(path));
    }
    static int32_t closeFile(int32_t port)
    {
        auto p = Sdk::port(port);
        if (p)
            p->closeFile();
        return Sdk::answer(bool(p));
    }
    static int32_t play(int32_t port, uintptr_t window)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->play(window));
    }
    static int32_t stop(int32_t port)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->stopPlay());
    }
    static int32_t pause(int32_t port, uint32_t pause)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->pause(pause != 0));
    }
    static int32_t oneByOne(int32_t port)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->mode(KXPLAY_MODE_SINGLE_FRAME));
    }
    // One speed step faster (1) or slower (-1).
    static int32_t step(int32_t port, int delta)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->stepSpeed(delta));
    }
    static int32_t seek(int32_t port, uint32_t milliseconds)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->seek(milliseconds));
    }
    static uint32_t playedMs(int32_t port)
    {
        auto p = Sdk::port(port);
        return p ? p->playedMs() : 0;
    }
    static uint32_t fileMs(int32_t port)
    {
        auto p = Sdk::port(port);
        return p ? p->fileMs() : 0;
    }
    static int32_t sound(int32_t port, bool open)
    {
        auto p = Sdk::port(port);
        return Sdk::answer(p && p->player() &&
                           (open ? KXPlayOpenSound(p->player()) : KXPlayCloseSound(p->player())) ==
                               KXPLAY_OK);
    }
};

}  // namespace vendorsim

// Defines a stand-in's exported player functions over FilePortPlayer<Sdk>, each under the name its
// library gives it (declared in the stand-in's own player header), in this order: set the file-end
// callback, open, close, play, stop, pause, one frame, faster, slower, seek, played time, file
// length, sound on.
// clang-format off
#define VENDORSIM_FILE_PORT_FUNCTIONS(Sdk, EndCallback, SetFileEndCallback, OpenFile, CloseFile, Play, Stop,  \
                                      Pause, OneByOne, Fast, Slow, SetPlayedTime, GetPlayedTime, GetFileTime, \
                                      PlaySound)                                                              \
    int32_t SetFileEndCallback(int32_t port, EndCallback callback, void *user)                                \
    {                                                                                                         \
        return vendorsim::FilePortPlayer<Sdk>::setFileEndCallback(port, callback, user);                      \
    }                                                                                                         \
    int32_t OpenFile(int32_t port, const char *path) { return vendorsim::FilePortPlayer<Sdk>::openFile(port, path); } \
    int32_t CloseFile(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::closeFile(port); }               \
    int32_t Play(int32_t port, uintptr_t window) { return vendorsim::FilePortPlayer<Sdk>::play(port, window); } \
    int32_t Stop(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::stop(port); }                         \
    int32_t Pause(int32_t port, uint32_t pause) { return vendorsim::FilePortPlayer<Sdk>::pause(port, pause); } \
    int32_t OneByOne(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::oneByOne(port); }                 \
    int32_t Fast(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::step(port, 1); }                      \
    int32_t Slow(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::step(port, -1); }                     \
    int32_t SetPlayedTime(int32_t port, uint32_t ms) { return vendorsim::FilePortPlayer<Sdk>::seek(port, ms); } \
    uint32_t GetPlayedTime(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::playedMs(port); }           \
    uint32_t GetFileTime(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::fileMs(port); }               \
    int32_t PlaySound(int32_t port) { return vendorsim::FilePortPlayer<Sdk>::sound(port, true); }
// clang-format on
