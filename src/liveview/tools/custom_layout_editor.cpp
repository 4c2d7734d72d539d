/*
 * Edits the shared records of customScreenList through one canvas that holds a single layout at a
 * time. Selecting another list row commits the canvas into the record of the row being left, then
 * loads the new row's record; merges, splits and grid changes stay on the canvas until such a
 * commit. List rows and records share their indexes, so adding and deleting must change both. A
 * second dialog asks for a new layout's name and accepts it only if it is non-empty and unused.
 */
#include "liveview/tools/custom_layout_editor.h"

#include "app/language_text_table.h"
#include "app/text_ids.h"
#include "liveview/panes/custom_screen.h"
#include "widgets/dialog_base.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/widget_confirm_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QPushButton *tableButton(const char *name, Text::Id text, QWidget *parent)
{
    auto *button = new QPushButton(textById(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(90);
    return button;
}

}  // namespace

kxcustomcutwidget::kxcustomcutwidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("kxcustomcutwidget"));
    resize(896, 582);
    auto *grid = new QGridLayout(this);

    auto *top = new QHBoxLayout;
    m_addBtn = tableButton("addBtn", Text::Add, this);
    m_deleteBtn = tableButton("deleteBtn", Text::Delete_771, this);
    top->addWidget(m_addBtn);
    top->addWidget(m_deleteBtn);
    top->addStretch(1);
    grid->addLayout(top, 0, 0, 1, 2);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedSize(200, 500);
    grid->addWidget(m_list, 1, 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    auto *nameLabel = new QLabel(textById(Text::Name_1289), this);
    nameLabel->setObjectName(QStringLiteral("CutName"));
    nameLabel->setMinimumWidth(100);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("CutNameEdit"));
    m_nameEdit->setReadOnly(true);
    m_gridBox = new KXXPComboBox(this);
    m_gridBox->setObjectName(QStringLiteral("CutLayOutBox"));
    m_gridBox->setMinimumWidth(150);
    m_mergeBtn = tableButton("mergebtn", Text::Merge, this);
    m_unmergeBtn = tableButton("Unmergebtn", Text::Split, this);
    row->addWidget(nameLabel);
    row->addWidget(m_nameEdit);
    row->addWidget(m_gridBox);
    row->addWidget(m_mergeBtn);
    row->addWidget(m_unmergeBtn);
    right->addLayout(row);
    m_canvas = new kxCustomScreen(this);
    m_canvas->setObjectName(QStringLiteral("CustomWidget"));
    right->addWidget(m_canvas);
    right->addStretch(1);
    grid->addLayout(right, 1, 1);
    for (QPushButton *b : {m_addBtn, m_deleteBtn, m_mergeBtn, m_unmergeBtn})
        b->setObjectName(QStringLiteral("tablebtn"));

    {
        const QSignalBlocker blocker(m_gridBox);
        // Index 0 is a grid of kMinCells a side, so the side is the index plus kMinCells;
        // selectGridSilently and AddLayout rely on this.
        for (int n = kxCustomScreen::kMinCells; n <= kxCustomScreen::kMaxCells; ++n)
            m_gridBox->addItem(QStringLiteral("%1*%1").arg(n));
        m_gridBox->setCurrentIndex(0);
    }
    connect(m_gridBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &kxcustomcutwidget::SwitchScreen);
    connect(m_mergeBtn, &QPushButton::clicked, this, &kxcustomcutwidget::MergeScreen);
    connect(m_unmergeBtn, &QPushButton::clicked, this, &kxcustomcutwidget::UnmergeScreen);
    connect(m_addBtn, &QPushButton::clicked, this, &kxcustomcutwidget::AddLayout);
    connect(m_deleteBtn, &QPushButton::clicked, this, &kxcustomcutwidget::DelLayout);
    connect(m_list, &QListWidget::currentItemChanged, this, &kxcustomcutwidget::onCurrentItemChanged);

    m_canvas->resizePicture();
    const auto &records = customScreenList();
    // With no layouts there is nothing to commit into, so editing stays off until AddLayout makes
    // the first record.
    if (records.isEmpty()) {
        setEditingEnabled(false);
        m_canvas->resetGrid(0);
        return;
    }
    {
        // Keeps onCurrentItemChanged from running while the list is filled; the first layout is
        // loaded once, by the direct ChangeLayout call below.
        const QSignalBlocker blocker(m_list);
        for (const kxCustomScreen *record : records) {
            auto *item = new QListWidgetItem(record->name(), m_list);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setSizeHint(QSize(0, 25));
        }
        m_list->setCurrentRow(0);
    }
    ChangeLayout(0);
    if (m_list->count() >= kMaxLayouts)
        m_addBtn->setEnabled(false);
}

// The grid box is left out because AddLayout takes the size of a new layout from it, even when the
// list is empty.
void kxcustomcutwidget::setEditingEnabled(bool enabled)
{
    m_mergeBtn->setEnabled(enabled);
    m_unmergeBtn->setEnabled(enabled);
    m_deleteBtn->setEnabled(enabled);
    m_canvas->setEnabled(enabled);
}

void kxcustomcutwidget::selectGridSilently(int rows)
{
    if (rows < kxCustomScreen::kMinCells || rows > kxCustomScreen::kMaxCells)
        return;
    // A signalled change would run SwitchScreen and reset the canvas, which onCurrentItemChanged
    // has yet to commit at that point.
    const QSignalBlocker blocker(m_gridBox);
    m_gridBox->setCurrentIndex(rows - kxCustomScreen::kMinCells);
}

void kxcustomcutwidget::commitInto(int row)
{
    auto &records = customScreenList();
    // Row -1, the list's value for no current item, ends here, so commitCurrentLayout can be
    // called with an empty list.
    if (row < 0 || row >= records.size())
        return;
    int rows = 0;
    int cols = 0;
    m_canvas->gridSize(rows, cols);
    records.at(row)->loadLayout(m_canvas->cells(), m_canvas->name(), rows, cols, m_canvas->merges());
}

void kxcustomcutwidget::commitCurrentLayout()
{
    commitInto(m_list->currentRow());
}

void kxcustomcutwidget::SwitchScreen(int index)
{
    m_canvas->resizePicture();
    // resetGrid takes the box index, not the number of cells a side. The record keeps its old grid
    // until the next commit.
    m_canvas->resetGrid(index);
}

void kxcustomcutwidget::MergeScreen()
{
    m_canvas->mergeSelection();
}

void kxcustomcutwidget::UnmergeScreen()
{
    m_canvas->unmergeSelection();
}

// Replaces the canvas content without saving it, so a caller that wants to keep the edits must
// commit first. An index without a record changes nothing.
void kxcustomcutwidget::ChangeLayout(int index)
{
    const auto &records = customScreenList();
    if (index < 0 || index >= records.size())
        return;
    const kxCustomScreen *record = records.at(index);
    int rows = 0;
    int cols = 0;
    record->gridSize(rows, cols);
    selectGridSilently(rows);
    m_canvas->loadLayout(record->cells(), record->name(), rows, cols, record->merges());
    m_nameEdit->setText(record->name());
}

// The old row must be committed before the new one is loaded. Going from row 0 to row 2 writes the
// canvas into record 0, then loads record 2; in the other order record 0 would receive layout 2.
void kxcustomcutwidget::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (previous) {
        const int row = m_list->row(previous);
        if (row >= 0 && row < customScreenList().size()) {
            int rows = 0;
            int cols = 0;
            m_canvas->gridSize(rows, cols);
            selectGridSilently(rows);
            commitInto(row);
        }
    }
    if (current) {
        const int row = m_list->row(current);
        if (row >= 0)
            ChangeLayout(row);
    }
}

void kxcustomcutwidget::AddLayout()
{
    auto *ask = new KXAddCustomLayout;
    Dialog_Base frame(ask, textById(Text::NewLayout), this);
    if (frame.exec() != 1)
        return;
    const QString name = ask->layoutName();
    commitCurrentLayout();
    auto *record = new kxCustomScreen;
    record->resizePicture();
    const int base = m_gridBox->currentIndex();
    // Starts with no cells or merges and the side now chosen in the grid box: index 2 gives
    // kMinCells + 2 rows and as many columns.
    record->loadLayout({}, name, base + kxCustomScreen::kMinCells, base + kxCustomScreen::kMinCells, {});
    // The record must be in the list before the item becomes current: setCurrentItem runs
    // onCurrentItemChanged, and ChangeLayout ignores a row that has no record yet.
    customScreenList() << record;
    auto *item = new QListWidgetItem(name, m_list);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 25));
    m_list->setCurrentItem(item);
    setEditingEnabled(true);
    if (m_list->count() >= kMaxLayouts)
        m_addBtn->setEnabled(false);
}

void kxcustomcutwidget::DelLayout()
{
    const int row = m_list->currentRow();
    {
        Dialog_Base frame(new Widget_ConfirmBox(textById(Text::DeleteThisLayout)),
                          textById(Text::DeleteLayout), this);
        // Here 0 means confirmed, unlike the name dialog, where it is 1. The inner block destroys
        // the frame before the layout is removed.
        if (frame.exec() != 0)
            return;
    }
    auto &records = customScreenList();
    if (row >= 0 && row < records.size()) {
        {
            // The record goes before the list moves on, so the move commits into no other record.
            kxCustomScreen *record = records.takeAt(row);
            delete record;
        }
        // By now row is the index of the record that followed the deleted one. Unblocked, removing
        // the current item would run onCurrentItemChanged and write the deleted layout into it:
        // with records A, B and C, deleting B leaves C at index 1, where B's canvas would land.
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(row);
    }
    if (m_list->count() > 0) {
        m_addBtn->setEnabled(true);
        if (m_list->currentRow() < 0)
            m_list->setCurrentRow(0);
        // Loads the new current layout directly, because the blocked signals did not; the canvas
        // still held the deleted one, which is dropped without a commit.
        ChangeLayout(m_list->currentRow());
    } else {
        m_nameEdit->clear();
        m_addBtn->setEnabled(true);
        setEditingEnabled(false);
    }
}

void kxcustomcutwidget::MoveWindow(QPoint offset)
{
    move(pos() + offset);
}

void kxcustomcutwidget::closeDialog()
{
    // Hiding commits nothing; edits stay on the canvas until commitCurrentLayout or a row change.
    hide();
}

// ---- name of a new layout ---------------------------------------------------------------------------

KXAddCustomLayout::KXAddCustomLayout(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KXAddCustomLayout"));
    resize(400, 241);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(30);
    nameRow->addStretch(1);
    nameRow->addWidget(new QLabel(textById(Text::Name_1289), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("LayName"));
    m_name->setMinimumSize(150, 20);
    nameRow->addWidget(m_name);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    column->addSpacing(40);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(textById(Text::Yes), this);
    m_cancel = new QPushButton(textById(Text::Cancel_755), this);
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setMinimumSize(75, 20);
        buttons->addWidget(b);
    }
    m_ok->setObjectName(QStringLiteral("tablebtn"));
    m_cancel->setObjectName(QStringLiteral("tablebtn"));
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // Typed or pasted text keeps its first four characters.
    connect(
        m_name, &QLineEdit::textChanged, this,
        [this](const QString &text) {
            // setText emits textChanged again from inside this handler; the shortened text is
            // within the limit, so the second call does nothing. Typing "abcde" gives "abcd" and
            // stops there.
            if (text.size() > kMaxNameLength)
                m_name->setText(text.left(kMaxNameLength));
        },
        Qt::DirectConnection);
    connect(m_ok, &QPushButton::clicked, this, &KXAddCustomLayout::checkName);
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

QString KXAddCustomLayout::layoutName() const
{
    return m_name->text();
}

// A refused name leaves the dialog open with a tooltip at the field. The comparison is exact, so
// "Hall" and "hall" are two names.
void KXAddCustomLayout::checkName()
{
    const QString text = m_name->text();
    const QPoint at = m_name->mapToGlobal(QPoint(0, 0));
    if (text.isEmpty()) {
        QToolTip::showText(at, textById(Text::EnterANameForTheLayout), m_name);
        return;
    }
    for (const kxCustomScreen *record : customScreenList()) {
        if (record->name() == text) {
            QToolTip::showText(at, textById(Text::ALayoutOfThisNameAlready), m_name);
            return;
        }
    }
    emit doneRequest(1, nullptr);
}
