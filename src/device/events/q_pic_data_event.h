#pragma once

#include <QEvent>

// A decoded picture for the picture server and the live settings pages; exactly the picture's bytes.
class QPicDataEvent : public QEvent {
public:
    // Copies count bytes (no terminator, no upper limit); a null picture or count <= 0 copies nothing.
    QPicDataEvent(int type, const char *bytes, int count, void *context, void *object);
    ~QPicDataEvent() override;

    char *data = nullptr;
    int length = 0;
    // The poster's user pointer: where the receiving object is kept.
    void *object = nullptr;
    // The picture description that came with the picture.
    void *context = nullptr;
    // The time of the frame the picture shows, microseconds since the epoch; 0 when unknown.
    qint64 timeUs = 0;

private:
    Q_DISABLE_COPY(QPicDataEvent)
};
