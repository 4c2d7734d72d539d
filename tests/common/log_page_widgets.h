// The log page's widgets as a person finds them on the screen: the page keeps its widgets private,
// and a test reaches each one by its object name.
#pragma once

#include "logs/page/kx_log_page.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace logpage {

template <typename T>
T *named(const KXLogPage *page, const char *objectName)
{
    return page->findChild<T *>(QString::fromLatin1(objectName));
}

// The form.
inline QComboBox *userCombo(const KXLogPage *page)
{
    return named<QComboBox>(page, "m_pComUser");
}
inline QComboBox *kindCombo(const KXLogPage *page)
{
    return named<QComboBox>(page, "m_pComMainType");
}
inline QComboBox *subTypeCombo(const KXLogPage *page)
{
    return named<QComboBox>(page, "m_pComSubType");
}
inline QDateTimeEdit *startEdit(const KXLogPage *page)
{
    return named<QDateTimeEdit>(page, "m_pDateStart");
}
inline QDateTimeEdit *endEdit(const KXLogPage *page)
{
    return named<QDateTimeEdit>(page, "m_pDateEnd");
}
inline QPushButton *searchButton(const KXLogPage *page)
{
    return named<QPushButton>(page, "m_pBtnSearch");
}
inline QPushButton *backupButton(const KXLogPage *page)
{
    return named<QPushButton>(page, "m_pBtnBackup");
}
inline QPushButton *importButton(const KXLogPage *page)
{
    return named<QPushButton>(page, "m_pBtnImport");
}
inline QProgressBar *backupProgress(const KXLogPage *page)
{
    return named<QProgressBar>(page, "m_pBackupProgress");
}

// The local and the device tab, the channel tree of the first and the device list of the second.
inline QTabWidget *tabs(const KXLogPage *page)
{
    return named<QTabWidget>(page, "m_pTabWidget");
}
inline QLineEdit *filterEdit(const KXLogPage *page)
{
    return named<QLineEdit>(page, "m_FilterEdit");
}
inline QTreeView *channelTree(const KXLogPage *page)
{
    return named<QTreeView>(page, "m_pTreeGrp");
}
inline QListWidget *deviceList(const KXLogPage *page)
{
    return named<QListWidget>(page, "m_pListDev");
}

// The result table and its pager.
inline QTableView *table(const KXLogPage *page)
{
    return named<QTableView>(page, "m_pTableLog");
}
inline QLabel *rowCountLabel(const KXLogPage *page)
{
    return named<QLabel>(page, "m_pLabItems");
}
inline QLabel *pageCountLabel(const KXLogPage *page)
{
    return named<QLabel>(page, "m_pLabPages");
}
inline QLineEdit *pageEdit(const KXLogPage *page)
{
    return named<QLineEdit>(page, "m_pEditPage");
}
inline QToolButton *firstButton(const KXLogPage *page)
{
    return named<QToolButton>(page, "m_pBtnFrist");
}
inline QToolButton *prevButton(const KXLogPage *page)
{
    return named<QToolButton>(page, "m_pBtnPrev");
}
inline QToolButton *nextButton(const KXLogPage *page)
{
    return named<QToolButton>(page, "m_pBtnNext");
}
inline QToolButton *lastButton(const KXLogPage *page)
{
    return named<QToolButton>(page, "m_pBtnLast");
}

}  // namespace logpage
