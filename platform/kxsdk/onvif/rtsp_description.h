#pragma once

// A look at a camera's RTSP session description before the stream reader trusts it: one DESCRIBE
// (answering a 401 with Digest, or Basic when nothing else is offered), read within fixed bounds on
// the answer's head, its length and the number of media it describes, and within a time limit.
// A camera whose description is out of bounds is not opened at all.

#include <QString>

#include <atomic>
#include <cstdint>

namespace kxonvif {

constexpr int kMaxRtspHeadBytes = 16 * 1024;
constexpr int kMaxDescriptionBytes = 64 * 1024;
constexpr int kMaxMediaSections = 16;

// Why a stream was not opened when the camera asked for its password by Basic only (the guard and
// the description refuse it alike; the stream reports it with KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED).
QString rtspClearPasswordRefusal();

// `url` without the account. False with the reason when the camera's answer is unusable or late.
bool checkDescription(const QString &url, const QString &user, const QString &password, int64_t deadlineMs,
                      const std::atomic<bool> *cancel, QString *error);

}  // namespace kxonvif
