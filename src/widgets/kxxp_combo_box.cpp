/*
 * Sets up a combo box with black highlighted text and its own list view, and a variant whose left
 * click runs a modal file dialog instead of opening the popup. The picked path is inserted,
 * selected and announced.
 */
#include "kxxp_combo_box.h"

#include "widgets/kx_file_dialog.h"

#include <QFileInfo>
#include <QListView>
#include <QMouseEvent>

KXXPComboBox::KXXPComboBox(QWidget *parent) : QComboBox(parent)
{
    QPalette pal = palette();
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        pal.setBrush(QPalette::ColorGroup(g), QPalette::HighlightedText, QBrush(Qt::black));
    setPalette(pal);
    setView(new QListView());
}

KxFileComboBox::KxFileComboBox(QWidget *parent) : KXXPComboBox(parent) {}

void KxFileComboBox::setDirectory(const QString &folder)
{
    if (folder != m_folder)
        m_folder = folder;
}

void KxFileComboBox::setOption(int option)
{
    m_option = option;
    m_optionSet = true;
}

void KxFileComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    KXFileDialog picker;
    picker.fileMode = QFileDialog::FileMode(m_fileMode);
    picker.directory = m_folder;
    if (m_optionSet) {
        picker.optionEnabled = true;
        picker.option = QFileDialog::Option(m_option);
    }
    if (!m_nameFilter.isEmpty())
        picker.nameFilter = m_nameFilter;
    picker.exec();
    const QString path = picker.selectedFile;
    if (path.isEmpty())
        return;
    insertItem(0, QIcon(), path);
    // Inserting above the current entry leaves the old entry selected, so the new one is chosen
    // explicitly.
    setCurrentIndex(0);
    const QFileInfo info(path);
    // The next dialog starts here: picking /data/a.txt stores /data, while picking the folder
    // /data stores /data itself.
    m_folder = info.isDir() ? path : info.absolutePath();
    emit currentTextChanged();
}
