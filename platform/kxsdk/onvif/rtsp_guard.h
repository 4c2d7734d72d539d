#pragma once

// The RTSP connection of a live stream passes through a guard of ours: libavformat talks to the
// guard on the loopback address, the guard to the camera. Every message the camera sends is
// checked as it passes, before any of it reaches libavformat (which would allocate whatever body
// length a camera names): its head must end within kMaxRtspHeadBytes and its body (Content-Length)
// be at most kMaxRtspBodyBytes; interleaved packets ("$", channel, 16-bit length) pass as they are.
// A redirection elsewhere is refused too (libavformat would follow it around the guard). A message
// out of bounds ends both connections with the reason, so the reader fails with it at once and
// the guard never holds more than its fixed buffers.
// RTP and RTCP over UDP do not pass the guard: libavformat would send its receiver reports (and the
// packets that open a firewall's way back) to the host it was given, the guard's loopback address.
// So each UDP transport of the camera's answers names the camera's own address (the one the guard
// connected to) as its source, in place of any source the camera names.
// When libavformat closes its side, what it sent last (its TEARDOWN) still goes to the camera: the
// guard sends what waits, half-closes, and reads the camera's answer until the camera closes or a
// short time passed, so the camera ends the session at once instead of at its time-out (a camera
// that allows few sessions would refuse the next stream meanwhile).
// libavformat addresses its requests to the guard (rtsp://127.0.0.1:<guard port>/...): they reach
// the camera with the camera's own address, and Digest credentials made for the guard's address
// are made again for the camera's, from the challenge the camera sent as the camera wrote it
// (libavformat writes the challenge's values back in quotes without escaping them, so a realm or
// nonce holding a quote or a backslash cannot be read back from its credentials). A camera that offers Basic
// and Digest in one challenge is shown to libavformat with its Digest alone (libavformat would take the first
// scheme, Basic, whose credentials the guard refuses).

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace kxonvif {

constexpr int kMaxRtspBodyBytes = 64 * 1024;

// The camera as its requests name it: "rtsp://host[:port]" as the guard reaches it, and the account
// the Digest credentials are made with again for that address (held by the guard only).
struct RtspGuardCamera {
    QString address;
    QString user;
    QString password;
};

class RtspGuard {
public:
    RtspGuard() = default;
    ~RtspGuard();
    RtspGuard(const RtspGuard &) = delete;
    RtspGuard &operator=(const RtspGuard &) = delete;

    // Listens on 127.0.0.1 for the one connection of libavformat, which it then joins to the
    // camera at host:port (reached within connectTimeoutMs). False with the reason when no port
    // could be had.
    // Requests keep the address libavformat gave them when `camera.address` is empty.
    bool start(const QString &host, int port, int connectTimeoutMs, QString *error,
               const RtspGuardCamera &camera = RtspGuardCamera());
    // The loopback port libavformat connects to.
    int port() const { return m_port; }
    // Why the guard ended the connection; empty while it has not (or the camera ended it).
    QString refusal() const;
    // Bytes taken from the camera so far.
    int64_t bytesFromCamera() const { return m_fromCamera.load(); }
    // After libavformat closed its connection: waits up to waitMs for what it sent to reach the
    // camera and the camera to answer, then stops.
    void finish(int waitMs);
    void stop();

private:
    void run(QString host, int port, int connectTimeoutMs);
    void refuse(const QString &why);
    void farewell(int camera, std::string &toCamera, size_t &sentToCamera);

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    bool m_ended = false;  // under m_mutex: run() returned
    std::condition_variable m_endedChanged;
    std::atomic<int64_t> m_fromCamera{0};
    RtspGuardCamera m_camera;  // set before the thread starts
    mutable std::mutex m_mutex;
    QString m_refusal;
};

}  // namespace kxonvif
