#include "playback/download/download_footer.h"

#include "app/language_text_table.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

DownloadFooter addDownloadFooter(QWidget *dialog, QBoxLayout *layout)
{
    DownloadFooter f;
    auto *sizes = new QGridLayout;
    auto *selectCaption = new QLabel(textById(Text::SelectedSize), dialog);
    selectCaption->setObjectName(QStringLiteral("m_pLabSelect"));
    f.selectSize = new QLabel(dialog);
    f.selectSize->setObjectName(QStringLiteral("m_pLabSelectSize"));
    f.freeCaption = new QLabel(textById(Text::FreeSpace), dialog);
    f.freeCaption->setObjectName(QStringLiteral("m_pLabFree"));
    f.freeSize = new QLabel(dialog);
    f.freeSize->setObjectName(QStringLiteral("m_pLabFreeSize"));
    sizes->addWidget(selectCaption, 0, 0);
    sizes->addWidget(f.selectSize, 0, 1);
    sizes->addWidget(f.freeCaption, 1, 0);
    sizes->addWidget(f.freeSize, 1, 1);
    sizes->setColumnStretch(2, 1);
    layout->addLayout(sizes);

    auto *folderRow = new QHBoxLayout;
    auto *folderCaption = new QLabel(textById(Text::DowloadDirectory), dialog);
    folderCaption->setObjectName(QStringLiteral("m_pLabDownload"));
    f.folder = new QLineEdit(dialog);
    f.folder->setObjectName(QStringLiteral("m_pLineEditDownload"));
    f.folderButton = new QToolButton(dialog);
    f.folderButton->setText(QStringLiteral("..."));
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(f.folder, 1);
    folderRow->addWidget(f.folderButton);
    layout->addLayout(folderRow);

    auto *buttons = new QHBoxLayout;
    f.download = new QToolButton(dialog);
    f.download->setText(textById(Text::Download_833));
    f.stop = new QToolButton(dialog);
    f.stop->setText(textById(Text::Stop_834));
    buttons->addStretch();
    buttons->addWidget(f.download);
    buttons->addWidget(f.stop);
    layout->addLayout(buttons);
    for (QToolButton *b : {f.folderButton, f.download, f.stop})
        b->setObjectName(QStringLiteral("tablebtn"));
    f.download->setMinimumSize(75, 25);
    f.stop->setMinimumSize(75, 25);
    return f;
}

QString downloadSizeText(double mib, double gibAbove, SizeForm gibForm, SizeForm mibForm)
{
    const bool gib = mib > gibAbove;
    const double value = gib ? mib / 1024 : mib;
    const char *unit = gib ? "G" : "M";
    if ((gib ? gibForm : mibForm) == SizeForm::Whole)
        return QString::asprintf("%02d%s", int(value), unit);
    return QString::asprintf("%0.2f%s", value, unit);
}

void showDownloadFolder(QLineEdit *edit, const QString &folder)
{
    edit->setText(folder);
    edit->setCursorPosition(0);
    edit->setToolTip(folder);
}
