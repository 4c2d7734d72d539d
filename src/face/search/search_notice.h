// The face search page's transient notice: the text of an id, shown bottom right. The page and its
// compare list pane share it. GUI thread only.
#pragma once

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

inline void searchNotice(Text::Id text)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNoticeOf(text);
}
