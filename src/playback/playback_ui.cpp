/*
 * Passes notices to the shared message helper and builds the mode cursors from PNG resources.
 */
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/model_msg_helper.h"

#include <QPixmap>

namespace pbui {

void notice(Text::Id textId)
{
    Model_MsgHelper::instance()->showNoticeOf(textId);
}

QCursor centredCursor(const char *pictureName)
{
    const QPixmap picture(pngResourcePath(QString::fromLatin1(pictureName)));
    if (picture.isNull())
        return QCursor(Qt::CrossCursor);
    // Integer halves: a 33 by 33 picture gets its hot spot at 16, 16.
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

}  // namespace pbui
