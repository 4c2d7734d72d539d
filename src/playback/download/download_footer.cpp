/*
 * Builds the rows at the foot of a dialog and formats the texts shown there. The constructor
 * appends three rows to the layout it is given, so the moment the caller makes the object decides
 * where they sit. The widgets are children of the dialog, which deletes them; the object holds
 * plain pointers to them, valid only while the dialog lives. The two free functions keep no state.
 */
#include "playback/download/download_footer.h"

#include "app/language_text_table.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

DownloadFooter::DownloadFooter(QWidget *dialog, QBoxLayout *layout)
{
    auto *sizes = new QGridLayout;
    auto *selectCaption = new QLabel(textById(Text::SelectedSize), dialog);
    selectCaption->setObjectName(QStringLiteral("m_pLabSelect"));
    m_selectSize = new QLabel(dialog);
    m_selectSize->setObjectName(QStringLiteral("m_pLabSelectSize"));
    m_freeCaption = new QLabel(textById(Text::FreeSpace), dialog);
    m_freeCaption->setObjectName(QStringLiteral("m_pLabFree"));
    m_freeSize = new QLabel(dialog);
    m_freeSize->setObjectName(QStringLiteral("m_pLabFreeSize"));
    sizes->addWidget(selectCaption, 0, 0);
    sizes->addWidget(m_selectSize, 0, 1);
    sizes->addWidget(m_freeCaption, 1, 0);
    sizes->addWidget(m_freeSize, 1, 1);
    // The empty third column takes the spare width, which keeps the captions and sizes together at
    // the left.
    sizes->setColumnStretch(2, 1);
    layout->addLayout(sizes);

    auto *folderRow = new QHBoxLayout;
    auto *folderCaption = new QLabel(textById(Text::DowloadDirectory), dialog);
    folderCaption->setObjectName(QStringLiteral("m_pLabDownload"));
    m_folder = new QLineEdit(dialog);
    m_folder->setObjectName(QStringLiteral("m_pLineEditDownload"));
    m_folderButton = new QToolButton(dialog);
    m_folderButton->setText(QStringLiteral("..."));
    folderRow->addWidget(folderCaption);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);
    layout->addLayout(folderRow);

    auto *buttons = new QHBoxLayout;
    m_download = new QToolButton(dialog);
    m_download->setText(textById(Text::Download_833));
    m_stop = new QToolButton(dialog);
    m_stop->setText(textById(Text::Stop_834));
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);
    for (QToolButton *b : {m_folderButton, m_download, m_stop})
        b->setObjectName(QStringLiteral("tablebtn"));
    m_download->setMinimumSize(75, 25);
    m_stop->setMinimumSize(75, 25);
}

QString downloadSizeText(double mib, double gibAbove, SizeForm gibForm, SizeForm mibForm)
{
    // The comparison is strict. With a threshold of 1000, a size of 1000 stays "1000.00M", while
    // 1010 becomes 1010 / 1024 and reads "0.99G" with two decimals.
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
    // setText leaves the cursor at the end, which scrolls a long path to its tail, so the move to
    // 0 has to come after it.
    edit->setCursorPosition(0);
    edit->setToolTip(folder);
}
