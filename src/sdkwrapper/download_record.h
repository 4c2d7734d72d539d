// Download job: copies one recording of a device (by file) or everything a channel recorded in a
// span (by time) into a file on this computer. The network library writes the file; the job starts
// and stops the transfer and reports its progress and end as {"status", "percent"}.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <cstdint>

// What a download request found in the session's record index: the channel, the stream kind and
// the stored search record (28 bytes in the classic form, 48 in the newer form). The record's type
// sits at offset 20 of the record.
struct download_source {
    static constexpr int kClassicRecordSize = 28;
    static constexpr int kNewerRecordSize = 48;

    uint32_t channel = 0;
    uint32_t streamKind = 0;
    unsigned char record[kNewerRecordSize] = {};
    bool newerForm = false;

    uint32_t recordType() const;
    void setRecordType(uint32_t type);
};

class download_record : public base_instance {
public:
    enum : int { kFormClassic = 1, kFormNewer = 2 };

    // Builds the job on the session, starts it and, when it runs, enters it into the session's job
    // set. Null for a null session or any failed start (the reason is in the log line).
    static download_record *create(connection *session, const download_source &source, const char *json,
                                   wrapper_text_callback callback, void *context, bool byFile, int recordForm,
                                   uint64_t expectedSize);

    explicit download_record(connection *session);
    ~download_record() override;

    // 0 started, -1 the SDK refused or a time text is unreadable, -3 unreadable JSON.
    int start(const download_source &source, const char *json, wrapper_text_callback callback, void *context,
              bool byFile, int recordForm, uint64_t expectedSize);
    int stop() override;

    // Status code -> text of the report ("unknown error" for codes without one).
    static const char *statusText(int code);

private:
    static void sdkStatusCallback(int32_t status, int32_t percent, int32_t extra, void *context);
    static void sdkPassThrough(void *pointer, void *context);

    void *m_sdkHandle = nullptr;
    void *m_downloadHandle = nullptr;
    wrapper_text_callback m_callback = nullptr;
    void *m_context = nullptr;
    int m_channel = 0;
    // Filled by the start and kept while the transfer runs: the library may read the names and the
    // search record until the transfer is stopped.
    char m_fileName[512] = {};
    unsigned char m_record[download_source::kNewerRecordSize] = {};
};
