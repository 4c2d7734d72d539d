#include "face/library/kx_export_face_pic_dlg.h"

#include "app/language_text_table.h"
#include "face/library/face_pictures.h"
#include "app/text_ids.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "widgets/kx_file_dialog.h"
#include "widgets/model_msg_helper.h"
#include "bounded_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using facelib::notice;

KXExportFacePicDlg::KXExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent)
    : Widget_DialogBase(parent),
      m_records(records),
      m_worker(new kxDiskWorkThreadWrap(this)),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("KXExportFacePicDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(288, 100);
    auto *root = new QVBoxLayout(this);
    auto *pathRow = new QHBoxLayout;
    auto *label = new QLabel(textById(Text::SelectPath), this);
    label->setObjectName(QStringLiteral("m_plabPlease"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("m_pLineeditPath"));
    m_path->setReadOnly(true);
    m_selPath = new QToolButton(this);
    m_selPath->setText(QStringLiteral("..."));
    pathRow->addWidget(label);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_selPath);
    root->addLayout(pathRow);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("m_pProgressBar"));
    m_progress->setValue(0);
    root->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QToolButton(this);
    m_start->setText(textById(Text::Start));
    m_cancel = new QToolButton(this);
    m_cancel->setText(textById(Text::Stop_269));
    m_cancel->setEnabled(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    root->addLayout(buttons);
    for (QToolButton *b : {m_selPath, m_start, m_cancel})
        b->setObjectName(QStringLiteral("compareOPBtn"));
    connect(m_selPath, &QToolButton::clicked, this, &KXExportFacePicDlg::selectExportPath);
    connect(m_start, &QToolButton::clicked, this, &KXExportFacePicDlg::startExport);
    connect(m_cancel, &QToolButton::clicked, this, &KXExportFacePicDlg::cancelExport);
    connect(this, &KXExportFacePicDlg::exportPicPro, this, &KXExportFacePicDlg::onPicture,
            Qt::QueuedConnection);
    connect(this, &KXExportFacePicDlg::SendStopExport, this, &KXExportFacePicDlg::onStopped,
            Qt::QueuedConnection);
    m_worker->startWork(0, {}, false);
}

KXExportFacePicDlg::~KXExportFacePicDlg()
{
    m_stop->store(true);
    m_worker->exitThread();
}

QStringList KXExportFacePicDlg::exportFileNames(const QString &path, int count)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    // Only the last dot starts the format: "visitors.2026.05.jpg" keeps its whole name.
    const int last = name.lastIndexOf(QLatin1Char('.'));
    const QString base = last < 0 ? name : name.left(last);
    const QString suffix = last < 0 ? QString() : name.mid(last + 1);
    QStringList files;
    for (int n = 0; files.size() < count && n < count + 100000; ++n) {
        const QString file =
            QStringLiteral("%1/%2.%3")
                .arg(folder, n == 0 ? base : QStringLiteral("%1_%2").arg(base).arg(n), suffix);
        if (!QFileInfo::exists(file))
            files << file;
    }
    return files;
}

void KXExportFacePicDlg::selectExportPath()
{
    KXFileDialog dialog(this);
    dialog.acceptMode = QFileDialog::AcceptSave;
    // Nothing is ever replaced: a name in use makes the pictures take the next free numbers.
    dialog.optionEnabled = true;
    dialog.option = QFileDialog::DontConfirmOverwrite;
    dialog.nameFilter = QStringLiteral("*.png *.jpg *.bmp");
    dialog.exec();
    if (dialog.selectedFile.isEmpty()) {
        notice(Text::NoFileNameWasChosen);
        return;
    }
    setExportPath(dialog.selectedFile);
}

void KXExportFacePicDlg::setExportPath(const QString &path)
{
    m_done = 0;
    m_saved = 0;
    m_progress->setValue(0);
    m_path->setText(path);
    m_path->setToolTip(path);
}

void KXExportFacePicDlg::startExport()
{
    if (m_path->text().isEmpty()) {
        notice(Text::FirstChooseWhereToSaveThe);
        return;
    }
    m_done = 0;
    m_saved = 0;
    m_stop->store(false);
    const QStringList files = exportFileNames(m_path->text(), m_records.size());
    m_files = files;
    m_firstSaved.clear();
    QList<QByteArray> pictures;
    for (const QJsonObject &r : qAsConst(m_records))
        pictures << QByteArray::fromBase64(r.value(m_pictureKey).toString().toLatin1());
    QPointer<KXExportFacePicDlg> self(this);
    auto stop = m_stop;
    m_worker->postWork([self, stop, files, pictures] {
        for (int i = 0; i < pictures.size(); ++i) {
            if (stop->load()) {
                if (self)
                    emit self->SendStopExport();
                return;
            }
            const QImage image = kxmedia::decodePicture(pictures.at(i));
            // The file was free when the export began; a file made since is not replaced either.
            const QString file = files.value(i);
            const bool ok =
                !image.isNull() && !file.isEmpty() && !QFileInfo::exists(file) && image.save(file);
            if (self)
                emit self->exportPicPro(ok);
        }
    });
    m_start->setEnabled(false);
    m_selPath->setEnabled(false);
    m_cancel->setEnabled(true);
}

void KXExportFacePicDlg::cancelExport()
{
    m_stop->store(true);
    // The job stops before its next picture and says so; then the worker thread ends.
    emit m_worker->stopWorkSig();
    m_start->setEnabled(true);
    m_selPath->setEnabled(true);
    m_cancel->setEnabled(false);
}

void KXExportFacePicDlg::onPicture(bool success)
{
    if (success) {
        ++m_saved;
        if (m_firstSaved.isEmpty())
            m_firstSaved = m_files.value(m_done);
    }
    ++m_done;
    const int total = qMax(1, m_records.size());
    m_progress->setValue(m_done * 100 / total);
    if (m_done < m_records.size())
        return;
    if (m_saved == 0)
        notice(Text::NoPictureCouldBeExported);
    else if (m_saved < m_done || m_missing > 0)
        notice(Text::SomePicturesCouldNotBeExported);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        // Where the pictures went: the first file, a link that shows it in its folder.
        helper->showTypedMessage(m_firstSaved, 4, true, false, 3000, true);
    emit doneRequest(1, nullptr);
}

void KXExportFacePicDlg::onStopped()
{
    // The pictures saved before the stop stay; the person is told the rest was not exported.
    notice(Text::TheExportWasStopped);
    emit doneRequest(1, nullptr);
}
