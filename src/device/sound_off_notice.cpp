#include "device/sound_off_notice.h"

#include "app/language_text_table.h"
#include "app/user_notices.h"

#include "kxplay.h"

#include <QDebug>

namespace soundoff {

namespace {

bool &told()
{
    static bool shown = false;
    return shown;
}

}  // namespace

void noteSoundWanted()
{
    if (told() || KXPlayIsSoundAvailable() == 1)
        return;
    told() = true;
    qInfo("sound: no audio output on this computer, sound is off");
    usernotice::show(textById(Text::NoSoundOutputIsAvailableOn), NoticeKind::Warning);
}

void forget()
{
    told() = false;
}

}  // namespace soundoff
