/*
 * Lets the user pick maps to link as hot regions, in a table with one row per candidate holding a
 * check box, a region name and a colour. The table's own editing is off: a click on a name or
 * colour cell puts a line edit or combo box over it, and moving to another cell writes the value
 * back and removes the editor. While an editor is open, its changes also go into the current item,
 * so the table items hold the choices. The buttons only report a result code.
 */
#include "emap/page/widget_emap_add_hot_region.h"

#include "app/language_text_table.h"
#include "app/state_icons.h"
#include "emap/kx_emap.h"
#include "emap/page/emap_colours.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

Widget_emap_addHotRegion::Widget_emap_addHotRegion(KXEmap *map, const QList<KXEmap *> &candidates,
                                                   QWidget *parent)
    : Widget_DialogBase(parent), m_map(map), m_candidates(candidates)
{
    setObjectName(QStringLiteral("Widget_emap_addHotRegion"));
    resize(480, 300);
    setMinimumSize(480, 0);
    // Equal minimum and maximum widths fix the width at 480; the height stays free to grow.
    setMaximumSize(480, 16777215);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("m_pMapsList"));
    layout->addWidget(m_table);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(268, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_yes = new QPushButton(this);
    m_yes->setObjectName(QStringLiteral("m_pYes"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("m_pCancel"));
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    buttons->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);

    // Filled before the signals are connected, so filling can't set off the slots.
    fillTable();
    connect(m_yes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
    connect(m_cancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
    connect(m_table, &QTableWidget::itemClicked, this, &Widget_emap_addHotRegion::clickItemResponse);
    connect(m_table, &QTableWidget::currentItemChanged, this,
            &Widget_emap_addHotRegion::currentItemChangedResponse);
    m_yes->setText(textById(Text::OK));
    m_cancel->setText(textById(Text::Cancel_28));
}

// Builds the header and one row per candidate. Rows start unchecked, with the map's name as the
// proposed region name and green as the colour. A null candidate still gets a row, with empty
// names, so row numbers match positions in m_candidates.
void Widget_emap_addHotRegion::fillTable()
{
    m_table->setItemDelegate(new QStyledItemDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->show();
    m_table->setShowGrid(false);
    m_table->setFocusPolicy(Qt::NoFocus);
    // Keeps the built-in text editor away, so that clickItemResponse alone decides which cells can
    // be edited and how.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setColumnCount(3);
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    const QString headers[3] = {textById(Text::Map), textById(Text::HotRegionName), textById(Text::Colour)};
    for (int c = 0; c < 3; ++c) {
        auto *header = new QTableWidgetItem(headers[c]);
        header->setBackground(QColor(QStringLiteral("#DEDEDE")));
        header->setTextAlignment(int(align));
        if (c == 0)
            header->setCheckState(Qt::Unchecked);
        m_table->setHorizontalHeaderItem(c, header);
    }
    m_table->setRowCount(m_candidates.size());
    for (int r = 0; r < m_candidates.size(); ++r) {
        const QString name = m_candidates.at(r) ? m_candidates.at(r)->Name : QString();
        auto *check = new QTableWidgetItem(name);
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        auto *region = new QTableWidgetItem(name);
        auto *colour = new QTableWidgetItem(stateicons::emapColorIcon(1), textById(Text::Green));
        for (QTableWidgetItem *item : std::initializer_list<QTableWidgetItem *>{check, region, colour})
            item->setTextAlignment(int(align));
        m_table->setItem(r, 0, check);
        m_table->setItem(r, 1, region);
        m_table->setItem(r, 2, colour);
    }
    // The widths add up to 459, which leaves 21 of the dialog's 480 for margins and frame.
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(1, 150);
    m_table->setColumnWidth(2, 159);
}

// Works back from the text shown in the colour cell, so the cell must hold one of the texts that
// emapcolours knows. A row outside the table has no item and gives an empty string.
QString Widget_emap_addHotRegion::colourNameOfRow(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, 2);
    return item ? emapcolours::nameOfText(item->text()) : QString();
}

void Widget_emap_addHotRegion::yes()
{
    emit doneRequest(1, nullptr);
}

// Reports -1 where yes() reports 1; neither passes any data along.
void Widget_emap_addHotRegion::cancel()
{
    emit doneRequest(-1, nullptr);
}

// Opens the editor for a name or colour cell; column 0 needs none, as it has its check box.
// Pressing another cell first changes the current item, which closes the old editor, and the click
// then arrives here. The table owns the widget given to setCellWidget.
void Widget_emap_addHotRegion::clickItemResponse(QTableWidgetItem *item)
{
    if (!item)
        return;
    const int row = item->row();
    if (item->column() == 1) {
        auto *edit = new QLineEdit;
        connect(edit, &QLineEdit::textEdited, this, &Widget_emap_addHotRegion::getHotRegionName);
        m_table->setCellWidget(row, 1, edit);
        edit->setText(item->text());
    } else if (item->column() == 2) {
        auto *box = new QComboBox;
        int count = 0;
        const emapcolours::Colour *rows = emapcolours::hotRegionRows(&count);
        for (int i = 0; i < count; ++i)
            box->addItem(stateicons::emapColorIcon(rows[i].icon), textById(rows[i].textId));
        // Connected after the entries are added, because adding the first one already changes the
        // current text. The item is therefore set by hand below, to the text of the first entry.
        connect(box, &QComboBox::currentTextChanged, this, &Widget_emap_addHotRegion::getHotRegionColor);
        m_table->setCellWidget(row, 2, box);
        item->setText(box->currentText());
    }
}

// Relies on the edited cell being the current one. Only the text changes here; the icon follows
// when the editor is closed.
void Widget_emap_addHotRegion::getHotRegionColor(const QString &colourText)
{
    if (QTableWidgetItem *current = m_table->currentItem())
        current->setText(colourText);
}

// Runs on each keystroke, so the name is already in the item if OK is pressed with the editor
// still open.
void Widget_emap_addHotRegion::getHotRegionName(const QString &name)
{
    if (QTableWidgetItem *current = m_table->currentItem())
        current->setText(name);
}

// Closes the editor of the cell being left. After typing Gate in row 2, column 1 and pressing row
// 0, column 2, previous is the item at (2, 1): it takes the text Gate and loses its line edit.
// Cells without a visible editor are left alone, and previous is null when no cell was current
// before.
void Widget_emap_addHotRegion::currentItemChangedResponse(QTableWidgetItem *current,
                                                          QTableWidgetItem *previous)
{
    if (!previous || previous == current)
        return;
    QWidget *editor = m_table->cellWidget(previous->row(), previous->column());
    if (!editor || !editor->isVisible())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && previous->column() == 1) {
        previous->setText(edit->text());
        m_table->removeCellWidget(previous->row(), 1);
    } else if (auto *box = qobject_cast<QComboBox *>(editor); box && previous->column() == 2) {
        // The combo box carries the matching icon, so the cell's icon and text are brought into
        // line before the box is removed.
        previous->setIcon(box->itemIcon(box->currentIndex()));
        previous->setText(box->currentText());
        m_table->removeCellWidget(previous->row(), 2);
    }
}
