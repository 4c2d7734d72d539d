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
