// The live page's transient notice: the text of an id, shown bottom right.
#pragma once

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

inline void liveNotice(int textId)
{
    Model_MsgHelper::instance()->showMessage(textById(textId));
}
