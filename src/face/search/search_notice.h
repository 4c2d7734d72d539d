// The face search page's transient notice: the text of an id, shown bottom right by the notices the
// page was given. The page and its compare list pane share it. GUI thread only.
#pragma once

#include "app/language_text_table.h"
#include "widgets/model_msg_helper.h"

inline void searchNotice(Model_MsgHelper &notices, Text::Id text)
{
    notices.showNoticeOf(text);
}
