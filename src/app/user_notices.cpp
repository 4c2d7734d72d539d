/*
 * Passes notices from code without widgets to whatever sink is installed, and writes them to the
 * log while there is none. setSink() fills one process-wide pair of callbacks, and show() and
 * showState() each look at their own callback at the moment of the call. Nothing is queued, so a
 * notice sent before the sink is installed reaches the log and is not shown later. kindOf() stands
 * apart from the sink: a caller uses it to choose the kind that it then hands to show().
 */
#include "user_notices.h"

#include "app/text_ids.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace usernotice {

namespace {
// The one installed sink, made empty on first use. It is returned by reference so that setSink()
// can replace it in place. No lock guards it, which is why installing and showing have to stay on
// one thread.
Sink &sink()
{
    static Sink installed;
    return installed;
}
}  // namespace

// Replaces both callbacks together. A sink that sets only one of them leaves the other kind of
// message to the log, even if an earlier sink handled it.
void setSink(Sink s)
{
    sink() = std::move(s);
}

void show(const QString &text, NoticeKind kind)
{
    // An empty std::function tests false; calling it would throw std::bad_function_call, so the
    // test has to come before the call. The log line leaves out the kind.
    if (sink().notice)
        sink().notice(text, kind);
    else
        qInfo() << "notice:" << text;
}

// Looks the identifier up in two fixed tables, made once. Identifiers are compared, not wording,
// so variants such as Saved, Saved_225 and Saved_1281 each need an entry of their own. A new text
// that reports a success or a failure has to be added to its table, or it shows as a warning.
NoticeKind kindOf(Text::Id textId)
{
    // What was done as asked.
    static const Text::Id successes[] = {
        Text::RecordingStarted,
        Text::Refreshed,
        Text::RightsCopied,
        Text::Saved,
        Text::Saved_1281,
        Text::Saved_225,
        Text::TheAlarmSettingsWereSaved,
        Text::TheFaceDatabaseWasBackedUp,
        Text::TheFaceDatabaseWasImported,
        Text::TheFaceWasAddedToThe,
        Text::TheFaceWasModified,
        Text::TheFactorySettingsWereRestored,
        Text::TheFilesWereDeleted,
        Text::ThePasswordWasReset,
        Text::ThePersonWasAddedToThe,
        Text::ThePictureWasDeleted,
        Text::ThePicturesWereAdded,
        Text::TheRecordDisksAreSaved,
        Text::TheUSBFunctionWasSwitchedOff,
        Text::TheUSBFunctionWasSwitchedOn,
        Text::UserModified,
        Text::ThePicturesWereExported,
    };
    // What was tried and failed, or what the device or the computer refused.
    static const Text::Id failures[] = {
        Text::AVideoCouldNotBeDecoded,
        Text::AutomaticLoginFailedLogInAgain,
        Text::DiskIsFull,
        Text::EveryRecordDiskIsFullLocal,
        Text::NoPictureCouldBeExported,
        Text::NotEnoughBandwidthForThisStream,
        Text::NotEnoughBandwidthPlaybackStopped,
        Text::RecordingCouldNotBeStarted,
        Text::RecordingsOfDeletedChannelsCannotBe,
        Text::SavingFailed,
        Text::SomePicturesCouldNotBeExported,
        Text::T1PictureSWereRefusedBy,
        Text::T1WasAddedButItIs,
        Text::T1WasSavedButItIs,
        Text::TalkCouldNotBeStartedThe,
        Text::TheAVIFileCannotBePlayed,
        Text::TheAlarmRecordingCouldNotBe,
        Text::TheBackupDoesNotMatchThe,
        Text::TheBackupFileCannotBeCreated,
        Text::TheBackupFileCouldNotBe,
        Text::TheCameraCouldNotBePlaced,
        Text::TheChangeCouldNotBeSaved,
        Text::TheChannelCouldNotBeSaved,
        Text::TheChannelsCouldNotBeDeleted,
        Text::TheChannelsCouldNotBeStored,
        Text::TheDeviceAccountHasNoPermission,
        Text::TheDeviceAsksForThePassword,
        Text::TheDeviceDidNotAcceptThe,
        Text::TheDeviceDidNotAnswerThe,
        Text::TheDeviceDidNotAnswerThe_987,
        Text::TheDeviceGaveSnapshotAndFeature,
        Text::TheDeviceIsNotAvailable,
        Text::TheDeviceIsPlayingBackThis,
        Text::TheDeviceListCouldNotBe_9478,
        Text::TheDeviceRefusedTheFaceDatabase,
        Text::TheDeviceRefusedTheFaceRequest,
        Text::TheDeviceRefusedToAddThe,
        Text::TheDeviceRefusedToChangeThe,
        Text::TheDeviceSentAFaceDatabase,
        Text::TheDeviceServesNoMoreLive,
        Text::TheDeviceStoppedTheTransfer,
        Text::TheDeviceWasNotModifiedIts,
        Text::TheDownloadFailedTheDeviceDid,
        Text::TheEMapFolderCannotBe,
        Text::TheFaceGroupCouldNotBe,
        Text::TheFactorySettingsCouldNotBe,
        Text::TheFile1DoesNotExist,
        Text::TheFileCannotBeOpened,
        Text::TheFileCannotBeReadOr,
        Text::TheHotRegionCouldNotBe,
        Text::TheItemCouldNotBeRemoved,
        Text::TheLiveVideoCouldNotBe,
        Text::TheMainStreamCouldNotBe,
        Text::TheMapCouldNotBeSaved,
        Text::TheMobileStreamCouldNotBe,
        Text::TheMonthSearchCouldNotBe,
        Text::TheNewChannelNamesOf1,
        Text::TheObjectCouldNotBeSaved,
        Text::TheOperationFailed,
        Text::ThePersonCouldNotBeAdded,
        Text::ThePictureCouldNotBeCopied,
        Text::ThePictureCouldNotBeDeleted,
        Text::ThePictureCouldNotBeSaved,
        Text::ThePicturesCouldNotBeAdded,
        Text::TheRecordFileCannotBePlayed,
        Text::TheRecordingCouldNotBeConverted,
        Text::TheRecordingCouldNotBeStopped,
        Text::TheRepeatVisitorSearchCouldNot,
        Text::TheSettingsCouldNotBeSaved,
        Text::TheSnapshotCouldNotBeSaved,
        Text::TheSnapshotCouldNotBeSaved_851,
        Text::TheSnapshotCouldNotBeSaved_682,
        Text::ThePicturesCouldNotBeFetched,
        Text::TheStartUpDidNotFinish,
        Text::TheStrategyCannotBeCreated,
        Text::TheStrategyCannotBeDeleted,
        Text::TheSubStreamCouldNotBe,
        Text::TheTimeSettingsWereNotRead,
        Text::TheUSBFunctionCouldNotBe,
        Text::TheUSBFunctionCouldNotBe_1262,
        Text::TheVideoCouldNotBeDecoded,
        Text::TheVideoCouldNotBeOpened,
        Text::TheseDevicesCouldNotBeStored,
        Text::TheseDevicesWereNotDeletedBecause,
        Text::TheseFilesCouldNotBeCopied,
        Text::TheseFilesCouldNotBeDeleted,
        Text::YourAccountHasNoRightTo,
    };
    // The successes are searched first, so an identifier listed in both tables would count as a
    // success. Text::DiskIsFull is not found here, is found among the failures below and gives
    // Error.
    if (std::find(std::begin(successes), std::end(successes), textId) != std::end(successes))
        return NoticeKind::Success;
    if (std::find(std::begin(failures), std::end(failures), textId) != std::end(failures))
        return NoticeKind::Error;
    // Reached by every identifier in neither table, so a forgotten entry still gives a usable
    // notice, only in the warning look.
    return NoticeKind::Warning;
}

// The text goes on as it is, even when empty: replacing an empty one by the generic failure text
// is left to the sink, which is told so by defaultFailureText.
void showState(const QString &text, bool success, bool defaultFailureText)
{
    // Tested apart from the notice callback. The log line names the outcome but not
    // defaultFailureText, so an empty text is logged empty.
    if (sink().state)
        sink().state(text, success, defaultFailureText);
    else
        qInfo() << "notice:" << text << (success ? "(success)" : "(failure)");
}

}  // namespace usernotice
