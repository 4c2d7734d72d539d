/*
 * Shows one page of picture records as fixed-size cards and lets the user select, tick, open or
 * save each picture. showPictures decodes the base64 "Image" of each record, builds a card from it
 * and keeps the cards twice: in a list for their order and in a map from card to record, so that
 * ticked cards can be turned back into records. A card's tick signal is passed on by the grid as
 * its own signal. The selected card and the viewer function are held in function statics, shared
 * by all cards of the process.
 */
#include "playback/pictures/kx_pic_playback_widget.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "files/media_file_names.h"
#include "playback/viewers/playback_snapshot_viewers.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_flowlayout.h"
#include "widgets/model_msg_helper.h"
#include "widgets/ss_tool_button.h"
#include "bounded_picture.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const char kPictureTimeFormat[] = "yyyy-MM-dd hh-mm-ss";
// The rule names the card's class, so the border falls on the card and not on the labels inside
// it.
const QString kPlainBorder = QStringLiteral("KXPlayBackImageWidget {border:2px solid #f5f7f8;}");

// The QPointer turns null when the selected card is deleted, so replacing a page leaves no
// dangling selection behind.
QPointer<KXPlayBackImageWidget> &selectedImage()
{
    static QPointer<KXPlayBackImageWidget> image;
    return image;
}

}  // namespace

// The DarkRed flag is tested first and wins when several edition flags are set; an edition with
// none of the three gets the blue border.
QString KXPlayBackImageWidget::selectedBorder() const
{
    const Model_AppConfig &config = m_context.config();
    if (config.editionFlag(EditionFlag::DarkRed))
        return QStringLiteral("KXPlayBackImageWidget {border:2px solid #1b2026;}");
    if (config.editionFlag(EditionFlag::GreenSchemeA) || config.editionFlag(EditionFlag::GreenSchemeB))
        return QStringLiteral("KXPlayBackImageWidget {border:2px solid #00b450;}");
    return QStringLiteral("KXPlayBackImageWidget {border:2px solid #336ed3;}");
}

namespace {

// exec() runs its own event loop, so the call returns only after the dialog has closed.
void runViewer(const QByteArray &picture, const QString &title)
{
    auto *body = new kxOpenPlayBackPic;
    body->setImage(picture);
    Dialog_Base frame(body, title, nullptr);
    frame.exec();
}

KXPlayBackImageWidget::Viewer &viewer()
{
    static KXPlayBackImageWidget::Viewer v = runViewer;
    return v;
}

}  // namespace

// The channel counts from 0 and is shown from 1: channel 0 reads "[CH1]". An empty time array
// leaves m_time invalid and the time label blank.
KXPlayBackImageWidget::KXPlayBackImageWidget(const AppContext &context, const QByteArray &picture,
                                             int channel, const QJsonArray &time, QWidget *parent)
    : QFrame(parent), m_context(context), m_picture(picture), m_channel(channel)
{
    setObjectName(QStringLiteral("KXPlayBackImageWidget"));
    setWindowTitle(QStringLiteral("Frame"));
    // The size is fixed before the overlays are placed, because their positions come from width()
    // and height(). The picture takes 150 of the 196 pixels in height, which leaves 46 for the row
    // with the time and the check box.
    setFixedSize(154, 196);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabTime = new QLabel(this);
    m_pLabTime->setObjectName(QStringLiteral("m_pLabTime"));
    m_pLabTime->setMinimumWidth(70);
    // The cards are light whatever the skin: their time is written dark so that it can be read.
    m_pLabTime->setStyleSheet(QStringLiteral("color: #1b2026;"));
    m_CheSelbox = new QCheckBox(this);
    m_CheSelbox->setObjectName(QStringLiteral("m_CheSelbox"));
    top->addWidget(m_pLabTime, 1);
    top->addWidget(m_CheSelbox);
    layout->addLayout(top);
    m_pPlayBackPic = new QLabel(this);
    m_pPlayBackPic->setObjectName(QStringLiteral("m_pPlayBackPic"));
    m_pPlayBackPic->setFixedSize(154, 150);
    m_pPlayBackPic->setAlignment(Qt::AlignCenter);
    // The limits are taken from the label's size, as the card needs no more detail. Bytes that do
    // not decode give a null image and the card stays without a picture. A 16:9 picture ends up
    // about 154 by 86, centred in the label.
    const QImage image =
        kxmedia::decodePicture(m_picture, kxmedia::PictureLimits::fitting(m_pPlayBackPic->size()));
    if (!image.isNull())
        m_pPlayBackPic->setPixmap(QPixmap::fromImage(image).scaled(
            m_pPlayBackPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(m_pPlayBackPic);

    // "Time": years since 2000, month, day, hour, minute, second; a missing element counts as 0.
    auto at = [&time](int i) { return i < time.size() ? time.at(i).toInt() : 0; };
    // A first element of 24 gives the year 2024. An array holding only that element has month 0
    // and day 0, which is no valid date, so the label stays empty.
    if (!time.isEmpty()) {
        // The device's clock time as it gives it (held as UTC, which no clock change moves).
        m_time = QDateTime(QDate(at(0) + 2000, at(1), at(2)), QTime(at(3), at(4), at(5)), Qt::UTC);
        m_pLabTime->setText(m_time.toString(QLatin1String(kPictureTimeFormat)));
    }

    // The channel label and the download button are in no layout: they lie over the picture, and
    // are created after it so that they stack above it. The label lands at x (154 - 50) / 2 = 52,
    // y 146; the button at x 104, y 126.
    m_channelLabel = new QLabel(QStringLiteral("[CH%1]").arg(channel + 1), this);
    m_channelLabel->setObjectName(QStringLiteral("channelLabel"));
    m_channelLabel->setFixedSize(50, 20);
    m_channelLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_channelLabel->move((width() - 50) / 2, height() - 50);
    m_download = new SSToolButton(this);
    m_download->setObjectName(QStringLiteral("downloadButton"));
    m_download->setFixedSize(48, 48);
    m_download->setSpriteStyle(pngResourcePath(QStringLiteral("playback/Download")), 3, 48, 6, 0);
    m_download->move(width() - 50, height() - 70);
    setStyleSheet(kPlainBorder);
    connect(m_CheSelbox, &QCheckBox::stateChanged, this, &KXPlayBackImageWidget::sendImageChkStatus);
    connect(m_download, &SSToolButton::clicked, this, &KXPlayBackImageWidget::DownLoadPic);
}

KXPlayBackImageWidget::~KXPlayBackImageWidget() = default;

KXPlayBackImageWidget *KXPlayBackImageWidget::selected()
{
    return selectedImage();
}

// The old card gets its plain border back before the shared pointer moves on. Selecting the
// selected card again only sets its border anew.
void KXPlayBackImageWidget::select()
{
    KXPlayBackImageWidget *before = selectedImage();
    if (before && before != this)
        before->setStyleSheet(kPlainBorder);
    selectedImage() = this;
    setStyleSheet(selectedBorder());
}

bool KXPlayBackImageWidget::isChecked() const
{
    return m_CheSelbox->isChecked();
}

void KXPlayBackImageWidget::setChecked(bool on)
{
    m_CheSelbox->setChecked(on);
}

void KXPlayBackImageWidget::setViewer(Viewer v)
{
    viewer() = v ? std::move(v) : Viewer(runViewer);
}

void KXPlayBackImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        select();
    // Ignoring the event lets it travel on to the parent widget as well.
    event->ignore();
}

// The first press of the double-click has already gone through mousePressEvent, so the card is
// selected by the time the viewer opens.
void KXPlayBackImageWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    viewer()(m_picture, m_time.toString(QLatin1String(kPictureTimeFormat)));
}

// Decodes the picture afresh from its stored bytes, without the card's size limits, and writes it
// in the format that the file extension names. m_lastSaved is cleared first, so a failed save
// leaves no old path standing.
void KXPlayBackImageWidget::DownLoadPic()
{
    select();
    m_lastSaved.clear();
    const QImage pixmap = kxmedia::decodePicture(m_picture);
    const QString folder = m_context.config().pictureDirectory() + QStringLiteral("/Download Capture");
    // The current milliseconds in the name keep apart two pictures of the same second, and two
    // downloads of the same picture.
    const QString path = folder + QLatin1Char('/') + m_time.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                         QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         captureFileExtension();
    // The tests run in this order: a picture that does not decode creates no folder, and mkpath
    // also succeeds when the folder already exists.
    if (pixmap.isNull() || !QDir().mkpath(folder) || !pixmap.save(path)) {
        m_context.notices().showNoticeOf(Text::ThePictureCouldNotBeSaved);
        return;
    }
    m_lastSaved = path;
    m_context.notices().showTypedMessage(path, 1, true, false, 3000, false);
}

KXPicPlayBackWidget::KXPicPlayBackWidget(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("KXPicPlayBackWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new KXFlowlayout(this, -1, -1, -1);
}

// The old cards are deleted at once, so pointers taken from imageWidgets() end here, and a call
// from within a card's own signal would destroy its sender.
void KXPicPlayBackWidget::showPictures(const QList<QJsonObject> &pictures)
{
    for (KXPlayBackImageWidget *w : qAsConst(m_order)) {
        m_layout->removeWidget(w);
        delete w;
    }
    m_order.clear();
    m_records.clear();
    for (const QJsonObject &record : pictures) {
        const QByteArray picture = QByteArray::fromBase64(record.value("Image").toString().toLatin1());
        auto *w = new KXPlayBackImageWidget(m_context, picture, record.value("Channel").toInt(),
                                            record.value("Time").toArray(), this);
        connect(w, &KXPlayBackImageWidget::sendImageChkStatus, this, &KXPicPlayBackWidget::picSelImageReq);
        // The list is still empty only for the first record, so this test has to come before the
        // append.
        if (m_order.isEmpty())
            w->select();
        m_layout->addWidget(w);
        m_order.append(w);
        m_records.insert(w, record);
        // Shown now, not at the next turn of the event loop: the page is on the screen at once.
        w->show();
    }
    // Laid out at once as well, so that the first page stands where it belongs when it first paints.
    updateGeometry();
    // Activates the layouts from the grid outwards, up to and including the window.
    for (QWidget *w = this; w; w = w->parentWidget()) {
        if (w->layout())
            w->layout()->activate();
        if (w->isWindow())
            break;
    }
    // Sent for an empty page too, so a listener waiting for the page is always released.
    emit addPicPlayBackFinish();
}

// Walks the list and not the map, because the map is sorted by pointer and would give the records
// in no useful order.
void KXPicPlayBackWidget::checkedPictures(QList<QJsonObject> &out) const
{
    for (KXPlayBackImageWidget *w : m_order) {
        if (w->isChecked())
            out.append(m_records.value(w));
    }
}

// Each box that really changes sends its own signal, so picSelImageReq can come once per card
// during this call.
void KXPicPlayBackWidget::setAllChecked(bool on)
{
    for (KXPlayBackImageWidget *w : qAsConst(m_order))
        w->setChecked(on);
}
