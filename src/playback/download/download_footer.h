#pragma once

class QBoxLayout;
class QString;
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

// Shows the download folder from its start (a long path is cut at its end, never its leading "/"),
// the whole path in the tool tip.
void showDownloadFolder(QLineEdit *edit, const QString &folder);
