// Message identifiers between the configuration web page and the program.
#pragma once

namespace webmsg {

// Command messages of the page ("msgID").
enum Command : int {
    kMsgPageReady = 0,
    kMsgLogin = 1,
    kMsgCloseVideo = 2,
    kMsgUpgrade = 36,
    kMsgRemoteTest = 41,
    kMsgBackupChooser = 54,
    kMsgAutoUpgrade = 105,
    kMsgExcel = 109,
    kMsgSimpleCommand = 125,
    kMsgFace = 136,
    kMsgDirectQuery = 138,
    kMsgChannelFile = 139,
};

// Event messages of the program ("MainType").
enum Main : int {
    kMainLink = 0,
    kMainReport = 3,
    kMainParam = 5,
    kMainUpgrade = 6,
    kMainRemoteTest = 7,
    kMainFaceLink = 17,
    kMainFaceReply = 18,
    kMainDirectQuery = 19,
    kMainChooser = 54,
    kMainChannelFile = 55,
    kMainExcel = 56,
    kMainSize = 57,
};

// Envelope messages of the program ("msgID").
enum Envelope : int {
    kEnvPageLoad = 0,
    kEnvPicture = 2,
};

}  // namespace webmsg
