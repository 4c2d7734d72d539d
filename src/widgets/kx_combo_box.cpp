/*
 * Builds a combo box whose rows are widgets with a caption and a remove button, each known by an
 * id. The QListWidget is both model and popup; its items carry no text, so captions are read from
 * the row widgets and written to the edit field by hand. A row's signals lead to SlotShowItem,
 * which makes it current, or to SlotRemoveItem, which asks first and then announces and deletes
 * it.
 */
#include "kx_combo_box.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/dialog_base.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_confirm_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

KXComboBoxItem::KXComboBoxItem(const QString &text, qint64 id, QWidget *parent)
    : QWidget(parent), m_id(id), m_caption(new QLabel(text, this)), m_remove(new SSToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(5);
    row->addWidget(m_caption);
    row->addStretch(1);
    row->addWidget(m_remove);
    m_remove->setIconSize(QSize(16, 16));
    m_remove->setSpriteStyle(pngResourcePath(QStringLiteral("common/tab_close")), 3, 16, 6, 0);
    connect(m_remove, &QToolButton::clicked, this, [this] { emit SignalRemoveItem(m_id); });
}

QString KXComboBoxItem::text() const
{
    return m_caption->text();
}

void KXComboBoxItem::mousePressEvent(QMouseEvent *event)
{
    emit SignalShowItem(m_id);
    QWidget::mousePressEvent(event);
}

KXComboBox::KXComboBox(QWidget *parent) : QComboBox(parent), m_list(new QListWidget(this))
{
    // The model has to be set before the view: setView gives the view the box's model, and a
    // QListWidget works only with its own.
    setModel(m_list->model());
    setView(m_list);
}

KXComboBoxItem *KXComboBox::rowWidget(int row) const
{
    // Null for a row out of range or without a row widget, so callers test the result.
    QListWidgetItem *item = m_list->item(row);
    return item ? qobject_cast<KXComboBoxItem *>(m_list->itemWidget(item)) : nullptr;
}

void KXComboBox::addRemovableItem(const QString &text, qint64 id)
{
    auto *row = new KXComboBoxItem(text, id, this);
    connect(row, &KXComboBoxItem::SignalRemoveItem, this, &KXComboBox::SlotRemoveItem);
    connect(row, &KXComboBoxItem::SignalShowItem, this, &KXComboBox::SlotShowItem);
    // The item must be in the list before a widget can be set for it; the list then owns the
    // widget.
    auto *item = new QListWidgetItem(m_list);
    m_list->setItemWidget(item, row);
}

QString KXComboBox::itemText(qint64 id) const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (KXComboBoxItem *row = rowWidget(i); row && row->id() == id)
            return row->text();
    }
    return QString();
}

void KXComboBox::setCurrentItem(int index)
{
    if (index == -1) {
        // QComboBox clears an editable box's text with the selection; the typed text stays here.
        const QString typed = currentText();
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed);
        return;
    }
    // Selecting a row puts the item's empty text in the edit field, so the caption has to be
    // written afterwards.
    setCurrentIndex(index);
    KXComboBoxItem *row = rowWidget(index);
    if (row && isEditable()) {
        setEditText(row->text());
        hidePopup();
    }
}

void KXComboBox::SlotShowItem(qlonglong data)
{
    int found = 0;
    QString text;
    for (int i = 0; i < m_list->count(); ++i) {
        if (KXComboBoxItem *row = rowWidget(i); row && row->id() == data) {
            found = i;
            text = row->text();
            break;
        }
    }
    m_list->setCurrentRow(found);
    setCurrentIndex(found);
    setEditText(text);
    hidePopup();
}

void KXComboBox::SlotRemoveItem(qlonglong id)
{
    // The popup closes first so that it does not hold the mouse while the modal question is open.
    hidePopup();
    auto *box = new Widget_ConfirmBox(textById(Text::RemoveThisEntryFromTheList), nullptr, false);
    Dialog_Base frame(box, textById(Text::Confirm), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.activateWindow();
    // Here 0 is the result that lets the removal go on; any other keeps the entry.
    if (frame.exec() != 0)
        return;
    // The row is looked up after the dialog, whose event loop may have changed the list.
    // removeItemReq goes out while the row still exists, so a directly connected receiver can
    // still call itemText with the id.
    for (int i = 0; i < m_list->count(); ++i) {
        if (KXComboBoxItem *row = rowWidget(i); row && row->id() == id) {
            emit removeItemReq(id);
            // The row widget may be the sender of this slot: delete it later, not here.
            m_list->removeItemWidget(m_list->item(i));
            delete m_list->takeItem(i);
            break;
        }
    }
}

void KXComboBox::showPopup()
{
    QComboBox::showPopup();
    m_list->scrollToTop();
    // Follows scrollToTop, so a current row further down is brought back into view; -1 leaves no
    // row current.
    m_list->setCurrentRow(currentIndex());
}

void KXComboBox::hidePopup()
{
    m_list->scrollToTop();
    QComboBox::hidePopup();
}
