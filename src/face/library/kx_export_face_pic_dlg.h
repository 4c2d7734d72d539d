// Saves the pictures of face records as image files in one folder, on a worker thread, with a
// progress bar and a cancel button. The chosen name gives the base name and the format; the first
// picture takes the name itself, the others the base name with "_1", "_2"...; a file already there
// is never overwritten: its picture takes the next free number.
#pragma once

#include "widgets/widget_dialog_base.h"

#include <QJsonObject>
#include <QList>

#include <atomic>
#include <memory>

class QLineEdit;
class QProgressBar;
class QToolButton;
class kxDiskWorkThreadWrap;

class KXExportFacePicDlg : public Widget_DialogBase {
    Q_OBJECT
public:
    KXExportFacePicDlg(const QList<QJsonObject> &records, QWidget *parent = nullptr);
    ~KXExportFacePicDlg() override;

    // The record key of the picture exported ("FaceImage", "ObjectImage", "Image", "Image1").
    void setPictureKey(const QString &key) { m_pictureKey = key; }
    // Pictures that were to be exported but never reached the owner: the end reports them missing.
    void setMissingCount(int count) { m_missing = count; }
    // Chooses the file name (what the path button does after the save dialog).
    void setExportPath(const QString &path);
    QToolButton *pathButton() const { return m_selPath; }
    QToolButton *startButton() const { return m_start; }
    QToolButton *cancelButton() const { return m_cancel; }
    QProgressBar *progressBar() const { return m_progress; }
    int savedCount() const { return m_saved; }

    // The files that an export of count pictures named after path writes, none of them existing.
    static QStringList exportFileNames(const QString &path, int count);

signals:
    void exportPicPro(bool success);
    void SendStopExport();

private slots:
    void selectExportPath();
    void startExport();
    void cancelExport();
    void onPicture(bool success);
    void onStopped();

private:
    QList<QJsonObject> m_records;
    QString m_pictureKey = QStringLiteral("FaceImage");
    kxDiskWorkThreadWrap *m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
    int m_done = 0;
    int m_saved = 0;
    int m_missing = 0;
    // The files of the running export, in record order, and the first one saved.
    QStringList m_files;
    QString m_firstSaved;
    QLineEdit *m_path;
    QToolButton *m_selPath;
    QToolButton *m_start;
    QToolButton *m_cancel;
    QProgressBar *m_progress;
};
