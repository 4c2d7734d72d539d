/*
 * Shows the hotkey actions in a table and lets a key press replace the key of a row. The editor
 * turns the press into an index and signals it, the delegate passes the signal on, and the model
 * stores the index in its key list; the usual setData path only triggers a repaint. Saving reads
 * that list, refuses duplicates and writes the settings. Rows carry no setting of their own, so
 * loading and saving must skip the same actions in the same order.
 */
#include "widget_config_hotkey.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "shell/hotkey_table.h"
#include "widgets/model_msg_helper.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QTableView>

HotkeyItemModel::HotkeyItemModel(const Model_AppConfig &config, QObject *parent)
    : QAbstractTableModel(parent), m_config(config)
{
    m_headers << textById(Text::Action) << textById(Text::Hotkey);
    reload(false);
}

void HotkeyItemModel::reload(bool defaults)
{
    // The reset brackets tell the view to drop its indexes and any open editor, since the rows are
    // rebuilt from nothing. With defaults set, the default keys are only shown; they reach the
    // settings through saveHotkeys.
    beginResetModel();
    m_rowTexts.clear();
    m_keys.clear();
    m_actions.clear();
    const Model_AppConfig &config = m_config;
    const bool deviceLogin = deviceLoginMode() != 0;
    const QVector<kxshell::HotkeyAction> &actions = kxshell::hotkeyActions();
    for (int i = 0; i < actions.size(); ++i) {
        const kxshell::HotkeyAction &a = actions.at(i);
        // The row texts, action numbers and keys grow together, so one row number fits all three
        // lists. If action 1 of 0, 1 and 2 is not meant for device login, the rows are 0 and 1 and
        // m_actions holds 0 and 2.
        if (deviceLogin && !a.deviceLogin)
            continue;
        m_rowTexts << textById(a.rowText);
        m_actions << i;
        m_keys << (defaults ? config.defaultValue(a.setting).toInt() : config.readIntSetting(a.setting));
    }
    endResetModel();
}

int HotkeyItemModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : m_keys.size();
}

int HotkeyItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant HotkeyItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const int row = index.row();
    if (row >= m_keys.size() || row >= m_rowTexts.size())
        return QVariant();
    const QStringList &names = kxshell::hotkeyNames();
    const int key = m_keys.at(row);
    // A hand-edited index outside the table has no name.
    const QString keyName = key >= 0 && key < names.size() ? names.at(key) : QString();
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return m_rowTexts.at(row);
        if (index.column() == 1)
            return keyName;
    }
    // setEditorData asks for this role, so the editor opens with the name the cell shows.
    if (role == Qt::EditRole && index.column() == 1)
        return keyName;
    return QVariant();
}

bool HotkeyItemModel::setData(const QModelIndex &index, const QVariant &, int)
{
    if (!index.isValid() || index.row() >= m_keys.size())
        return false;
    // The passed text is ignored on purpose of this design: ModifyHotRes has already stored the
    // index. The signal makes the view redraw the cell with the new name.
    emit dataChanged(index, index);
    return true;
}

QVariant HotkeyItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

Qt::ItemFlags HotkeyItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 1)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void HotkeyItemModel::ModifyHotRes(int nRow, int HotIndex)
{
    // A row outside the list is ignored. The index is taken unchecked, and data() shows an empty
    // name for one outside the name table. No change is announced here; that follows when the
    // editor commits through setData.
    if (nRow >= 0 && nRow < m_keys.size())
        m_keys[nRow] = HotIndex;
}

HotkeyLineEdit::HotkeyLineEdit(int row, QWidget *parent) : QLineEdit(parent), m_row(row) {}

void HotkeyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The base class is not called, so the press never edits the text. A combination without an
    // index leaves both text and model as they were.
    const int index = kxshell::hotkeyIndex(event->key(), event->modifiers());
    if (index < 0)
        return;
    setText(kxshell::hotkeyNames().at(index));
    emit ModifyHot(m_row, index);
}

QWidget *HotkeyItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    if (index.column() != 1)
        return nullptr;
    // The editor remembers its row number, because the model slot it reaches through the signals
    // is given a row and not a model index.
    auto *editor = new HotkeyLineEdit(index.row(), parent);
    editor->setFocus();
    // Signal to signal: the page connects the model once to the delegate, however many editors are
    // opened. The connection ends when the editor is destroyed.
    connect(editor, &HotkeyLineEdit::ModifyHot, this, &HotkeyItemDelegate::ModifyHotReq);
    return editor;
}

void HotkeyItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast relies on createEditor, which makes only line edits and only for column 1.
    if (index.column() == 1)
        static_cast<QLineEdit *>(editor)->setText(index.model()->data(index, Qt::EditRole).toString());
}

void HotkeyItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (index.column() == 1)
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void HotkeyItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

widget_config_hotkey::widget_config_hotkey(const Model_AppConfig &config, Model_MsgHelper &notices,
                                           QWidget *parent)
    : QWidget(parent), m_config(config), m_notices(notices)
{
    setObjectName(QStringLiteral("widget_config_hotkey"));
    resize(400, 300);
    auto *grid = new QGridLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("tableView"));
    grid->addWidget(m_view);
    // The view does not take ownership of a model or delegate set on it, so both get the page as
    // parent to be deleted with it.
    m_model = new HotkeyItemModel(m_config, this);
    m_delegate = new HotkeyItemDelegate(this);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->horizontalHeader()->setFixedHeight(30);
    m_view->verticalHeader()->hide();
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setMouseTracking(true);
    m_view->horizontalHeader()->setMouseTracking(true);
    m_view->resizeColumnsToContents();
    m_view->setColumnWidth(0, 400);
    m_view->setColumnWidth(1, 100);
    m_view->setAlternatingRowColors(true);
    m_view->setShowGrid(false);
    connect(m_delegate, &HotkeyItemDelegate::ModifyHotReq, m_model, &HotkeyItemModel::ModifyHotRes);
}

bool widget_config_hotkey::saveHotkeys()
{
    const QVector<int> keys = m_model->keyIndexes();
    QMap<int, int> counts;
    // Counts how many rows use each key index. Keys 3, 5, 3 give 3 twice and 5 once, so only the
    // name of 3 goes into the notice, and only once.
    for (int key : keys)
        ++counts[key];
    QString names;
    const QStringList &table = kxshell::hotkeyNames();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // An index outside the name table is skipped, so two rows with such an index do not block
        // the save.
        if (it.value() > 1 && it.key() >= 0 && it.key() < table.size())
            names += table.at(it.key()) + QLatin1Char(' ');
    }
    if (!names.isEmpty()) {
        m_notices.showNotice(QStringLiteral("%1%2").arg(names, textById(Text::IsUsedByMoreThanOne)),
                             NoticeKind::Warning);
        return false;
    }
    const Model_AppConfig &config = m_config;
    const bool deviceLogin = deviceLoginMode() != 0;
    const QVector<kxshell::HotkeyAction> &actions = kxshell::hotkeyActions();
    // The row advances only for actions that pass the filter, matching reload. With action 1 of 0,
    // 1 and 2 left out, action 2 gets the key of row 1. A changed filter here must be changed
    // there too, or keys land on the wrong settings.
    int row = 0;
    for (const kxshell::HotkeyAction &a : actions) {
        if (deviceLogin && !a.deviceLogin)
            continue;
        config.writeSetting(a.setting, keys.value(row++));
    }
    return true;
}
