// What the configuration page's command messages need beyond the bridge: the upgrade channel list,
// the e-mail relay account of the remote test, the table workbook, and the rule that keeps page script to
// files the user chose.
#pragma once

#include <json/json.h>

#include <QByteArray>
#include <QSet>
#include <QString>

namespace webrequests {

// The zero-based channels selected by "Channelmask" (0..31) and "Channelmask_EX" (element k for
// channels 32k..32k+31, element 0 unused), as "0 2 33"; "0" when none is selected.
QString upgradeChannelList(const Json::Value &data);

// The e-mail relay account that a test naming "Auto" for server, user and password is sent with.
// It is this computer's, set on the General tab of the local settings; empty by default.
struct RelayAccount {
    QString host;
    QString user;
    QString password;
    QString sender;
    bool isComplete() const { return !host.isEmpty() && !user.isEmpty() && !password.isEmpty(); }
    // Read from the settings file ("WebConfig/SmtpRelayHost", ...User, ...Password, ...Sender).
    static RelayAccount fromSettings();
};

enum class RelayOutcome {
    Unchanged,    // the test names its own account
    Substituted,  // "Auto" was replaced by the relay account
    NoRelay,      // the test asks for the relay account and none is configured
};
// Puts the relay account into a remote test's values where it asks for it, and completes a sender
// without an at sign with the relay's sender address (at most 255 characters).
RelayOutcome applyRelayAccount(Json::Value &test, const RelayAccount &relay);

// Writes the page's table ("FileRow", "FileCol", "ExcelType", "FileData") as a workbook; false when
// it cannot be saved.
bool writeTableWorkbook(const Json::Value &data, const QString &file);

// A name the page may give to a file inside a folder the user chose: not empty, no folder
// separators, not "." or "..".
bool isPlainFileName(const QString &name);

// Whether a direct query's request ({"msgType": ..., "data": ...}) only reads: its type, after an
// optional upper-case area prefix ("LOG_"), begins with "get". Anything else may change the device.
bool isReadQuery(const Json::Value &request);

// The files and folders the user picked in this page's dialogs: page script may name only those.
class ChosenPaths {
public:
    void addFile(const QString &path);
    void addFolder(const QString &path);
    bool isChosenFile(const QString &path) const;
    bool isChosenFolder(const QString &path) const;

private:
    static QString normalised(const QString &path);
    QSet<QString> m_files;
    QSet<QString> m_folders;
};

}  // namespace webrequests
