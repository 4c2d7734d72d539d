#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// The foot both download dialogs share: the selected and free sizes, the download folder with its
// chooser button, and the Download and Stop buttons, appended to the dialog's layout.
struct DownloadFooter {
    QLabel *selectSize = nullptr;
    QLabel *freeCaption = nullptr;
    QLabel *freeSize = nullptr;
    QLineEdit *folder = nullptr;
    QToolButton *folderButton = nullptr;
    QToolButton *download = nullptr;
    QToolButton *stop = nullptr;
};

DownloadFooter addDownloadFooter(QWidget *dialog, QBoxLayout *layout);

// A size in MiB as the download dialogs show it: above gibAbove MiB in GiB (size / 1024) with the
// GiB form, else in MiB with the MiB form. Two decimals ("1.46G", "900.00M") or a whole number of
// at least two digits, truncated ("01G", "05M"). Each dialog's sizes have their own threshold and
// forms, as the dialog shows them.
enum class SizeForm { TwoDecimals, Whole };
QString downloadSizeText(double mib, double gibAbove, SizeForm gibForm, SizeForm mibForm);

// Shows the download folder from its start (a long path is cut at its end, never its leading "/"),
// the whole path in the tool tip.
void showDownloadFolder(QLineEdit *edit, const QString &folder);
