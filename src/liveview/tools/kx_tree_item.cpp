#include "liveview/tools/kx_tree_item.h"

kxTreeItem::~kxTreeItem() = default;

void kxTreeItem::addChild(kxTreeItem *child)
{
    m_children.append(child);
    child->m_parent = this;
}

kxTreeItem *kxTreeItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

void kxTreeItem::removeChild(kxTreeItem *item)
{
    const qint64 id = item->m_id;
    for (int i = m_children.size() - 1; i >= 0; --i) {
        if (m_children.at(i)->m_id == id) {
            m_children.at(i)->m_parent = nullptr;
            m_children.removeAt(i);
        }
    }
}

int kxTreeItem::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<kxTreeItem *>(this)) : 0;
}
