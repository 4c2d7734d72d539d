// What a player instance does with each picture it presents.

#include "play_presenter.h"

#include "play_overlays.h"
#include "play_recorder.h"
#include "play_util.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QBuffer>
#include <QImage>

namespace kxplay {

// Only references are kept, so the gate, the overlays and the recorder must outlive the presenter.
PlayPresenter::PlayPresenter(kxbase::CallbackGate &gate, PlayOverlays &overlays, PlayRecorder &recorder)
    : m_gate(gate), m_overlays(overlays), m_record(recorder)
{
}

PlayPresenter::~PlayPresenter() = default;

void PlayPresenter::runPictureCallbacks(const AVFrame *pic, int64_t timeUs, const PictureState &st)
{
    if (st.zoomDirty) {
        // A null view stands for the whole picture: 1920 by 1080 is then reported as 0, 0, 1920,
        // 1080.
        const QRect shown = st.view.isNull() ? QRect(0, 0, pic->width, pic->height) : st.view;
        const KXPlayZoomInfo info{pic->width,  pic->height,   shown.left(),
                                  shown.top(), shown.width(), shown.height()};
        st.zoom.through(m_gate, &info);
    }
    // The callback structure has three separate planes, so only the two planar 4:2:0 formats are
    // passed on; a picture in another format skips this callback.
    if (st.decoded && (pic->format == AV_PIX_FMT_YUV420P || pic->format == AV_PIX_FMT_YUVJ420P)) {
        KXPlayDecodedFrame f{};
        f.width = pic->width;
        f.height = pic->height;
        for (int i = 0; i < 3; ++i) {
            // The planes are borrowed from the frame, not copied, and a stride can be larger than
            // the width, so rows must be stepped by the stride.
            f.planes[i] = pic->data[i];
            f.strides[i] = pic->linesize[i];
        }
        f.timestampUs = timeUs;
        st.decoded.through(m_gate, &f);
    }
    if (st.picture && Clock::now() - m_lastPictureCb >= std::chrono::milliseconds(200)) {
        // Noted before the still is made, so the time for scaling and compressing counts towards
        // the 200 ms. At 25 pictures a second about every fifth one is sent.
        m_lastPictureCb = Clock::now();
        sendStill(pic, timeUs, st);
    }
}

void PlayPresenter::sendStill(const AVFrame *pic, int64_t timeUs, const PictureState &st)
{
    QSize size(pic->width, pic->height);
    // Only a width above 1280 triggers the scaling, but the box then bounds the height too: 1920
    // by 1080 becomes 1280 by 720, and 2000 by 4000 becomes 640 by 1280.
    if (size.width() > 1280)
        size = size.scaled(1280, 1280, Qt::KeepAspectRatio);
    const QImage still = converter().toImage(pic, size, st.view);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The compressed bytes belong to this call, so the pointer handed to the callback ends with
    // it. A picture that fails to convert or compress is skipped without a message.
    if (!still.isNull() && still.save(&buffer, "JPG", 80))
        st.picture.through(m_gate, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                           timeUs);
}

std::vector<OverlayOp> PlayPresenter::collectOverlays(const PictureState &st, KXPlayHandle player)
{
    if (st.draw && m_gate.enter()) {
        // Drops what was added outside a draw callback, so that only this call's operations land
        // on this picture. If the callback does not run, takePending hands over whatever is there.
        m_overlays.clearPending();
        st.draw(player);
        m_gate.leave();
    }
    return m_overlays.takePending();
}

void PlayPresenter::saveCoverPicture(const AVFrame *pic)
{
    // Taking the path also clears the request, so a cover that cannot be converted or saved is not
    // tried again with the next picture.
    const QString path = m_record.takePendingCover();
    if (path.isEmpty())
        return;
    const QImage cover = converter().toImage(pic, QSize());
    if (!cover.isNull())
        cover.save(path, imageFormatFor(path).constData());
}

kxmedia::PictureConverter &PlayPresenter::converter()
{
    // Built on first use and then kept for stills and covers alike. No lock guards it, which
    // relies on one thread at a time serving the instance.
    if (!m_converter)
        m_converter = std::make_unique<kxmedia::PictureConverter>();
    return *m_converter;
}

void PlayPresenter::handOver(const AVFrame *pic, const PictureState &st, std::vector<OverlayOp> overlays)
{
    // A hidden surface is handed nothing. One that keeps up gets the picture converted here,
    // while it is still in the cache; one that is behind shows the converted picture it has
    // not painted yet, or converts the newest when it paints.
    if (!st.sink)
        return;
    QSize size;
    QImage converted;
    const RenderSink::Handover handover =
        st.sink->prepareHandover(pic, st.view, overlays.empty(), &size, &converted);
    if (handover == RenderSink::Handover::Skip)
        return;
    if (handover == RenderSink::Handover::Convert) {
        if (!m_paneScaler)
            m_paneScaler = std::make_unique<PictureScaler>();
        // A failed conversion hands over a null image. The surface still receives pic itself, so
        // the picture is not lost with it.
        if (!m_paneScaler->convert(pic, st.view, size, converted))
            converted = QImage();
    }
    // Put on the screen there and then, while the surface puts straight; else its repaint.
    if (!st.sink->setPicture(pic, st.view, std::move(overlays), std::move(converted)))
        requestRepaint(st.sink);
}

}  // namespace kxplay
