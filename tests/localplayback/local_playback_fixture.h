// Fixture of the local playback tests: the playback tests' simulated recorder logged in (channels
// 1000 to 1003 in the shared tree), a fresh store, record files of real video (or of no video at
// all) with their rows in the record-file index, and the rights of an operator.
#pragma once

#include "app_context_fixture.h"
#include "files_fixture.h"
#include "playback_fixture.h"
#include "rights_source_fixture.h"
#include "store_test_fixture.h"

#include "database/kx_user.h"
#include "localrecord/kx_local_record_file_info_table.h"
#include "users/kx_channel_right.h"
#include "localplayback/local_playback_page.h"
#include "liveview/panes/grid_layout.h"
#include "localplayback/local_playback_video.h"
#include "tree/kx_tree_model.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace lpbtest {

// An operator who may play back every channel locally except those listed; the device account
// (one that may do everything on every channel) leaves the local rights to decide.
inline void useOperatorWithout(kxtest::DeviceGrantsAll *device, const QList<qint64> &denied,
                               const QList<qint64> &allowed)
{
    KXCurUserRight *rights = kxtest::logInAs(device, 1, QStringLiteral("operator"));
    KXChannelRight none;
    none.setFlag(KXChannelRight::LocalPlayBack, false);
    for (qint64 id : denied)
        rights->setChannelRight(id, none);
    for (qint64 id : allowed)
        rights->setChannelRight(id, KXChannelRight());
}

// A record file of the channel from begin, with its complete index row: `seconds` of encoded video,
// or, with seconds 0, a file of bytes no player reads.
inline bool recordFile(const QString &root, qint64 channel, const QDateTime &begin, int seconds)
{
    const QString folder = root + QStringLiteral("/rec/") + begin.date().toString(QStringLiteral("yyyyMMdd"));
    QDir().mkpath(folder);
    const QString path =
        folder + QStringLiteral("/%1_cam_%2.rf").arg(channel).arg(begin.toString(QStringLiteral("HHmmss")));
    if (seconds > 0) {
        if (!filestest::writeRecordFile(path, begin, seconds, QStringLiteral("ch %1").arg(channel)))
            return false;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArray(64, 'x'));
    }
    KXLocalRecordFileInfo row;
    row.ChannelId = channel;
    row.filePath = path;
    row.StartTime = begin;
    row.EndTime = begin.addSecs(seconds > 0 ? seconds : 600);
    row.SaveStartTime = row.StartTime;
    row.SaveTime = row.EndTime;
    return KXLocalRecordFileInfoTable().insertFileInfo(&row);
}

// What each test of the page starts from: a fresh store, the English texts, an administrator and the
// playback tests' recorder logged in. False when the store or the world did not start.
inline bool startRecorderWorld(std::unique_ptr<storetest::TempStore> &store,
                               std::unique_ptr<panetest::World> &world)
{
    store.reset(new storetest::TempStore);
    if (!store->ok)
        return false;
    widgettest::loadEnglishTexts();
    panetest::useAdministrator();
    world.reset(new panetest::World);
    return pbtest::startWorld(*world, {pbtest::recorder()});
}

// A new page, 1280 x 800 at the screen's corner, shown; false when it was never exposed.
inline bool showPage(std::unique_ptr<Widget_LocalPlayback> &page)
{
    page.reset(new Widget_LocalPlayback(kxtest::appContext(nullptr, kxTreeModel::instance()),
                                        KXVideoScreenLayoutManager::instance()));
    page->resize(1280, 800);
    page->move(0, 0);
    page->show();
    return QTest::qWaitForWindowExposed(page.get());
}

// The channel given to the page's pane as a drop from the page's tree does; whether its files
// arrived. A drop starts the pane once its files are there; unless told to leave it playing, the
// pane is then selected and stopped with the page's stop button, so that a test starts from a pane
// that holds files and plays nothing.
inline bool dropChannel(Widget_LocalPlayback *page, int pane, qint64 channel, bool leavePlaying = false)
{
    QSignalSpy found(page, &Widget_LocalPlayback::searchFinished);
    Widget_LocalPlayback_Video *target = page->pane(pane);
    emit target->treeDrop({quint64(channel)}, 0, target->windowIndex());
    if (!found.wait(10000) || target->fileList()->isEmpty())
        return false;
    if (leavePlaying || !target->isPlaying())
        return true;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(page->button(QStringLiteral("m_pBtnStop")), Qt::LeftButton);
    return !target->isPlaying();
}

// A minute of video from 00:05 today for channels 1000 to 1000 + count - 1, the page shown and pane i
// given channel 1000 + i as a drop from the page's tree does; false when anything of it failed.
inline bool showFilledPage(std::unique_ptr<Widget_LocalPlayback> &page, const QString &root, int count)
{
    const QDateTime begin(QDate::currentDate(), QTime(0, 5));
    for (int i = 0; i < count; ++i) {
        if (!recordFile(root, 1000 + i, begin, 60))
            return false;
    }
    if (!showPage(page))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!dropChannel(page.get(), i, 1000 + i))
            return false;
    }
    return true;
}

// The pane played as a person does: a click selects it, then the page's play button. The pane when
// it plays, else null.
inline Widget_LocalPlayback_Video *playPane(Widget_LocalPlayback *page, int pane)
{
    Widget_LocalPlayback_Video *target = page->pane(pane);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(page->button(QStringLiteral("m_pBtnPlay")), Qt::LeftButton);
    return target->isPlaying() ? target : nullptr;
}

// What the page tests share: a recorder world with its store, the page they make, and the notices
// the page gave. Each test starts the world in init() and ends it in cleanup().
struct PageFixture {
    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<panetest::World> m_world;
    std::unique_ptr<Widget_LocalPlayback> m_page;
    Model_MsgHelper m_helper;
    QStringList m_notices;

    bool startPageWorld()
    {
        m_notices.clear();
        Widget_LocalPlayback::noticeHook() = [this](const QString &text) { m_notices << text; };
        return startRecorderWorld(m_store, m_world);
    }
    void endPageWorld()
    {
        m_page.reset();
        m_world.reset();
        m_store.reset();
        Widget_LocalPlayback::noticeHook() = nullptr;
    }
};

}  // namespace lpbtest
