// Conversion of a record file to another container on a thread of its own.

#include "play_convert.h"

#include "audio_codec.h"
#include "frame_source.h"
#include "play_util.h"
#include "local_recorder.h"
#include "world_control.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kxplay {

// The life mutex belongs to the caller and must outlive the converter.
PlayConverter::PlayConverter(int kind, kxbase::CallbackGate &gate, std::mutex &lifeMutex)
    : m_kind(kind), m_gate(gate), m_lifeMutex(lifeMutex)
{
}

// Joins nothing: destroying a joinable std::thread terminates the program, so stop() must come
// first, even after a conversion that ended by itself.
PlayConverter::~PlayConverter() = default;

int PlayConverter::start(const QString &source, const QString &target, void *ctx,
                         KXPlayConvertProgressCallback cb)
{
    if (m_kind != KXPLAY_KIND_FILE || target.isEmpty() || m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A finished worker stays joinable until stop() collects it, so a second start() fails
        // until then.
        if (m_converting || m_convertThread.joinable())
            return KXPLAY_ERR_FAIL;
    }
    kxmedia::OpenResult rc = kxmedia::OpenResult::AccessError;
    // Opened only to give the caller the reason for a failure at once; run() opens the source
    // again for itself.
    if (!kxmedia::FrameSource::open(source, &rc))
        return int(rc);
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return KXPLAY_ERR_FAIL;
    // stop() takes the two mutexes in this same order; reversing it in one place could deadlock.
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_convertCb = cb;
    m_convertCtx = ctx;
    m_converting = true;
    m_convertStopRequested = false;
    m_convertTarget = target;
    m_gate.open();
    m_convertThread = std::thread(&PlayConverter::run, this, source, target);
    return KXPLAY_OK;
}

int PlayConverter::stop()
{
    // Inside a progress callback this is the worker thread, which cannot wait for its own end.
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::thread worker;
    bool unfinished;
    QString target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_convertThread.joinable())
            return KXPLAY_ERR_FAIL;
        // Read before it is cleared: run() has already set it to false if the conversion ended by
        // itself, and then the target is kept.
        unfinished = m_converting;
        m_converting = false;
        m_convertStopRequested = true;
        worker = std::move(m_convertThread);
        target = m_convertTarget;
    }
    // m_mutex is released by now, because run() locks it in stopped() and report() and could
    // otherwise never finish.
    joinThread(worker);
    m_gate.close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_convertCb = nullptr;
        m_convertCtx = nullptr;
    }
    // A conversion cut short leaves no half-written target behind.
    if (unfinished)
        QFile::remove(target);
    return KXPLAY_OK;
}

void PlayConverter::run(QString sourcePath, QString targetPath)
{
    auto report = [this](int progress) {
        KXPlayConvertProgressCallback cb;
        void *ctx;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            cb = m_convertCb;
            ctx = m_convertCtx;
        }
        if (cb && m_gate.enter()) {
            cb(progress, ctx);
            m_gate.leave();
        }
    };
    kxmedia::OpenResult rc;
    std::unique_ptr<kxmedia::FrameSource> source = kxmedia::FrameSource::open(sourcePath, &rc);
    LocalRecorder writer;
    bool ok = source && writer.openFile(targetPath);
    if (ok) {
        // The target gets a sound track when the source has sound near its start.
        std::unique_ptr<kxmedia::FrameSource> probe = kxmedia::FrameSource::open(sourcePath, &rc);
        std::vector<uint8_t> unit;
        kxmedia::KxFrameHeader h{};
        for (int n = 0; probe && n < 500 && probe->readNext(unit); ++n) {
            if (parseHeader(unit, h) && h.kind == kxmedia::FrameKind::Audio) {
                writer.expectAudio(int(h.codec), kxmedia::audioRateOf(h));
                break;
            }
        }
    }
    int last = -1;
    std::vector<uint8_t> frame;
    auto stopped = [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_convertStopRequested;
    };
    while (ok && !stopped() && source->readNext(frame)) {
        if (!writer.write(frame.data(), frame.size())) {
            ok = false;
            break;
        }
        // Capped at 99 because 100 is kept for the end report: 0.427 gives 42, and 1.0 gives 99.
        // Repeated values are not reported.
        const int progress = std::min(99, int(source->progress() * 100.0));
        if (progress != last) {
            last = progress;
            report(progress);
        }
    }
    // No end report follows a stop; stop() removes the target after the join.
    if (stopped()) {
        writer.closeFile();
        return;
    }
    // Asked before closeFile(), which drops the writers and makes hasStarted() false. A source
    // without a key frame thus counts as failed.
    ok = ok && writer.hasStarted();
    // closeFile() stands first so that it also runs when ok is already false.
    ok = writer.closeFile() && ok;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before the end report, so a stop() prompted by that report keeps the finished
        // file.
        m_converting = false;
    }
    if (!ok)
        QFile::remove(targetPath);
    // The world may lose the end report (a conversion that never says it ended).
    if (!kxsim::WorldControl::instance().awaitAnswer(kxsim::Call::Convert))
        return;
    report(ok ? 100 : -1);
}

}  // namespace kxplay
