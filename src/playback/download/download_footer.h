#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The foot both download dialogs share: the selected and free sizes, the download folder with its
// chooser button, and the Download and Stop buttons, appended to the dialog's layout when made. The
// dialog keeps the foot and reaches those widgets through it.
class DownloadFooter {
public:
    DownloadFooter(QWidget *dialog, QBoxLayout *layout);

    QLabel *selectSize() const { return m_selectSize; }
    QLabel *freeCaption() const { return m_freeCaption; }
    QLabel *freeSize() const { return m_freeSize; }
    QLineEdit *folder() const { return m_folder; }
    QToolButton *folderButton() const { return m_folderButton; }
    QToolButton *download() const { return m_download; }
    QToolButton *stop() const { return m_stop; }

private:
    QLabel *m_selectSize = nullptr;
    QLabel *m_freeCaption = nullptr;
    QLabel *m_freeSize = nullptr;
    QLineEdit *m_folder = nullptr;
    QToolButton *m_folderButton = nullptr;
    QToolButton *m_download = nullptr;
    QToolButton *m_stop = nullptr;
};

// A size in MiB as the download dialogs show it: above gibAbove MiB in GiB (size / 1024) with the
// GiB form, else in MiB with the MiB form. Two decimals ("1.46G", "900.00M") or a whole number of
// at least two digits, truncated ("01G", "05M"). Each dialog's sizes have their own threshold and
// forms, as the dialog shows them.
enum class SizeForm { TwoDecimals, Whole };
QString downloadSizeText(double mib, double gibAbove, SizeForm gibForm, SizeForm mibForm);

// Shows the download folder from its start (a long path is cut at its end, never its leading "/"),
// the whole path in the tool tip.
void showDownloadFolder(QLineEdit *edit, const QString &folder);
