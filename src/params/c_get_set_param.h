// Page 161121: exports the device's whole parameter backup into a file and imports such a file
// into the device. Files are only written and read where the program itself decided: inside its
// own export folder (the "config" data folder unless set otherwise), or a file the program chose
// through its own file dialog and announced with allowFile. Any other path is refused before the
// device is asked.
#pragma once

#include "params/c_param_base.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CGetSetParam : public CParamBase {
public:
    static constexpr size_t kBlockSize = 393256;
    static constexpr size_t kHeadSize = 40;
    static constexpr size_t kMaxPayload = 393216;
    static constexpr size_t kNameWidth = 32;

    CGetSetParam();
    ~CGetSetParam() override;

    // {"filePath": folder, "fileName": name}: "suc" or "err".
    std::string queryWithRequest(const std::string &request) override;
    // {"filePath": full path of the file, "fileName": name}: 1 or 0.
    int setAll(const std::string &text) override;

    // The folder exports go to and imports come from (created when missing).
    static void setExportFolder(const QString &folder);
    static QString exportFolder();
    // A file the program chose itself (its own save or open dialog) may be used once more.
    static void allowFile(const QString &path);
    static void clearAllowedFiles();
    // True when the path lies inside the export folder or is an allowed file.
    static bool pathAllowed(const QString &path);

    // 40-byte head + payload, kept between requests.
    std::vector<uint8_t> backupBlock;

private:
    static void exportData(const void *data, int32_t length, void *context);
    bool m_blockFilled = false;
};
