// The live page's transient notice: the text of an id, shown bottom right.
#pragma once

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

// Refusals are warnings; pass the kind for a success or a failure.
inline void liveNotice(Model_MsgHelper &notices, Text::Id textId, NoticeKind kind = NoticeKind::Warning)
{
    notices.showNotice(textById(textId), kind);
}
