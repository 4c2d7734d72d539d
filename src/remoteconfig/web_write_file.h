#pragma once

// Export of the parameter block of camera channels into files, and import of such a file back into
// channels, for the embedded configuration page. The device hands the block out and takes it back
// on its JSON channel ("getIpcParam", "setIpcParam"); a file holds the block unchanged, as raw bytes
// or as the Base64 text the device sent. An import finds out itself which of the two forms a file
// has, so a Base64 export is sent back as Base64 whatever the caller says.
//
// Use (GUI thread; the page object owns it):
//   auto *files = new webWriteFile(this);
//   connect(files, &webWriteFile::sendResultSig, this, &Page::writeFileSlot);
//   files->exportToFile(request, 140, 429, item->device());
//   files->importFromFile(request, 141, 429, item->device(), false);
// Request: {"data": {"Channel": [1, 2], "fileName": ["a.bin", "b.bin"], "filePath": "/folder"}} for
// an export, {"data": {"ChArr": [1], "fileName": "a.bin", "filePath": "/folder/a.bin"}} for an import.
// Results (sendResultSig): 140 {"Exporting": [ch]} after each file written, 140 {"Failed": [...],
// "Success": [...]} once at the end of an export, 141 the device's answer ("data") or
// {"Status": [-1 per channel]} once per import, 141 {"Error": text} when the import could not start.
// File names are plain names (no folder part, no ".."), folders and import files absolute paths.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <json/json.h>

class QTimer;
class devBase;

class webWriteFile : public QObject {
    Q_OBJECT
public:
    // The largest parameter block either way.
    static constexpr int kMaxBlockBytes = 393216;
    // How long one device request may take before it counts as failed.
    static constexpr int kRequestTimeoutMs = 30000;
    static constexpr int kExportMessage = 140;
    static constexpr int kImportMessage = 141;

    explicit webWriteFile(QObject *parent = nullptr);
    ~webWriteFile() override;

    // Starts an export of the request's channels from the device; replaces a running one.
    void exportToFile(const Json::Value &request, int msgID, int code, devBase *device);
    // Starts an import of the request's file into its channels; base64 is the caller's idea of the
    // file's form, which the file's content overrides.
    void importFromFile(const Json::Value &request, int msgID, int code, devBase *device, bool base64);
    // Gives up what is running; no result follows.
    void stopWorker();

    // The block of an export answer (the device's "data" of "getIpcParam") as a file holds it; false
    // when the answer is not a successful one, too large, or of an unknown form.
    static bool exportFileContent(const QByteArray &answer, QByteArray *content);
    // The "Info" of an import request for a file's content: Base64 text when the file is Base64 text,
    // else one integer (-128 to 127) per byte.
    static Json::Value importBlock(const QByteArray &content, bool *base64);
    // A plain file name: no folder part, not "." or "..", not empty.
    static bool isPlainFileName(const QString &name);

signals:
    void sendResultSig(int type, Json::Value root);
    void fileFishSig(int msgID);
    void chFileFishSig(int ch);

public slots:
    void fileFishSlot(int msgID);
    void chFileFishSlot(int ch);

protected:
    void customEvent(QEvent *event) override;

private:
    void requestNextChannel();
    void finishChannel(bool written);
    void onExportAnswer(int result, const QByteArray &answer);
    void onImportAnswer(const QByteArray &answer);
    void stopImportRequest();
    void onTimeout();
    void dropAnswerSink();

    QPointer<devBase> m_device;
    QTimer *m_timer = nullptr;
    // The receiver of the current channel's device answer: one per request, so that a late answer
    // of an earlier request (timed out, or of an export replaced) never counts for another channel.
    QPointer<QObject> m_answerSink;
    // Export under way.
    bool m_exporting = false;
    int m_exportCode = 429;
    QList<int> m_channels;       // channels still to request, the first one running
    QStringList m_paths;         // their files, same order
    Json::Value m_exportResult;  // {"Failed": [...], "Success": [...]}
    // Import under way.
    bool m_importing = false;
    quint32 m_importHandle = 0;
    Json::Value m_importResult;
};
