#include "user_notices.h"

#include "app/text_ids.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace usernotice {

namespace {
Sink &sink()
{
    static Sink installed;
    return installed;
}
}  // namespace

void setSink(Sink s)
{
    sink() = std::move(s);
}

void show(const QString &text, NoticeKind kind)
{
    if (sink().notice)
        sink().notice(text, kind);
    else
        qInfo() << "notice:" << text;
}

NoticeKind kindOf(Text::Id textId)
{
    // What was done as asked.
    static const Text::Id successes[] = {
        Text::Refreshed,
        Text::RightsCopied,
        Text::Saved_1281,
        Text::Saved_225,
        Text::TheFaceWasAddedToThe,
        Text::TheFaceWasModified,
        Text::TheFactorySettingsWereRestored,
        Text::TheFilesWereDeleted,
        Text::ThePasswordWasReset,
        Text::ThePersonWasAddedToThe,
        Text::TheRecordDisksAreSaved,
        Text::RecordingStarted,
        Text::UserModified,
        Text::ThePicturesWereExported,
    };
    // What was tried and failed, or what the device or the computer refused.
    static const Text::Id failures[] = {
        Text::AutomaticLoginFailedLogInAgain,  Text::ChannelNotOpened,
        Text::EveryRecordDiskIsFullLocal,      Text::NotEnoughBandwidthPlaybackStopped,
        Text::RecordingCouldNotBeStarted,      Text::SomeChannelsWereNotOpened,
        Text::T1PictureSWereRefusedBy,         Text::TalkCouldNotBeStartedThe,
        Text::TheAlarmRecordingCouldNotBe,     Text::TheBackupFileCouldNotBe,
        Text::TheCameraCouldNotBePlaced,       Text::TheChangeCouldNotBeSaved,
        Text::TheChannelCouldNotBeSaved,       Text::TheChannelsCouldNotBeDeleted,
        Text::TheChannelsCouldNotBeStored,     Text::TheDeviceDidNotAcceptThe,
        Text::TheDeviceDidNotAnswerThe,        Text::TheDeviceIsNotAvailable,
        Text::TheDeviceListCouldNotBe_9478,    Text::TheDeviceRefusedTheFaceRequest,
        Text::TheDownloadFailedTheDeviceDid,   Text::TheEMapFolderCannotBe,
        Text::TheFactorySettingsCouldNotBe,    Text::TheFileCannotBeOpened,
        Text::TheHotRegionCouldNotBe,          Text::TheItemCouldNotBeRemoved,
        Text::TheMapCouldNotBeSaved,           Text::TheMonthSearchCouldNotBe,
        Text::TheObjectCouldNotBeSaved,        Text::TheOperationFailed,
        Text::ThePersonCouldNotBeAdded,        Text::ThePictureCouldNotBeCopied,
        Text::ThePictureCouldNotBeSaved,       Text::TheRecordingCouldNotBeConverted,
        Text::TheRecordingCouldNotBeStopped,   Text::TheSettingsCouldNotBeSaved,
        Text::TheSnapshotCouldNotBeSaved,      Text::TheSnapshotCouldNotBeSaved_851,
        Text::TheseFilesCouldNotBeCopied,      Text::TheseFilesCouldNotBeDeleted,
        Text::TheDeviceIsPlayingBackThis,      Text::TheDeviceServesNoMoreLive,
        Text::NotEnoughBandwidthForThisStream, Text::TheFaceGroupCouldNotBe,
        Text::TheFileCannotBeReadOr,           Text::TheDeviceStoppedTheTransfer,
        Text::TheDeviceRefusedTheFaceDatabase, Text::NoPictureCouldBeExported,
        Text::SomePicturesCouldNotBeExported,  Text::TheBackupFileCannotBeCreated,
        Text::TheDeviceSentAFaceDatabase,      Text::TheBackupDoesNotMatchThe,
        Text::TheDeviceAccountHasNoPermission, Text::TheFile1DoesNotExist,
    };
    if (std::find(std::begin(successes), std::end(successes), textId) != std::end(successes))
        return NoticeKind::Success;
    if (std::find(std::begin(failures), std::end(failures), textId) != std::end(failures))
        return NoticeKind::Error;
    return NoticeKind::Warning;
}

void showState(const QString &text, bool success, bool defaultFailureText)
{
    if (sink().state)
        sink().state(text, success, defaultFailureText);
    else
        qInfo() << "notice:" << text << (success ? "(success)" : "(failure)");
}

}  // namespace usernotice
