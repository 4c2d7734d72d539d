#include "alarms/config/kx_copy_alarm_config.h"

#include "app/language_text_table.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/kx_tree_view.h"

#include "widgets/tree_width.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

KXCopyAlarmConfig::KXCopyAlarmConfig(kxTreeModel *tree, QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(220, 400);
    setMinimumSize(210, 400);
    m_tree = new KxTreeView(this);
    m_tree->setObjectName(QStringLiteral("CopytreeView"));
    m_tree->setMinimumSize(200, 400);
    m_tree->setHeaderHidden(true);
    m_yes = new QPushButton(textById(Text::OK_754), this);
    m_cancel = new QPushButton(textById(Text::Cancel_755), this);
    for (QPushButton *button : {m_yes, m_cancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumWidth(75);
    }
    m_yes->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    auto *column = new QVBoxLayout;
    column->addWidget(m_tree);
    column->addLayout(buttons);
    auto *grid = new QGridLayout(this);
    grid->addLayout(column, 0, 0);

    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setLevel3Draggable(false);
    m_proxy = new kxTreeModelProxy(true);
    m_proxy->setMode(1);
    m_proxy->setSourceModel(tree);
    m_proxy->setDynamicSortFilter(true);
    m_tree->setModel(m_proxy);
    m_tree->setProxyModel(m_proxy);
    m_delegate = new KXAlarmConfigDelege(1);
    m_tree->setItemDelegate(m_delegate);
    connect(m_delegate, &KXAlarmConfigDelege::UpDateConfigView, m_tree->viewport(),
            qOverload<>(&QWidget::update));
    m_tree->expandAll();
    // Channel names show whole: the tree, and with it the dialog, widens with them.
    treewidth::followNames(m_tree, 200, 600);
    connect(m_yes, &QPushButton::clicked, this, &KXCopyAlarmConfig::ConfirmCopyConfig);
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

KXCopyAlarmConfig::~KXCopyAlarmConfig()
{
    m_tree->setModel(nullptr);
    delete m_proxy;
    delete m_delegate;
}

void KXCopyAlarmConfig::ConfirmCopyConfig()
{
    emit doneRequest(1, nullptr);
}
