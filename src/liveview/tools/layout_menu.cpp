#include "liveview/tools/layout_menu.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"
#include "liveview/panes/custom_screen.h"
#include "liveview/panes/grid_layout.h"
#include "liveview/tools/custom_layout_editor.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

namespace {

struct LayoutButton {
    int panes;
    const char *icon;
};
// In layout-index order: 0..18.
const LayoutButton kButtons[] = {
    {1, "preview/fullscreen_2"}, {4, "preview/layout4_2"}, {6, "preview/layout6"},
    {8, "preview/layout8"},      {9, "preview/layout9"},   {10, "preview/layout10"},
    {10, "preview/layout10_1"},  {13, "preview/layout13"}, {13, "preview/layout13_1"},
    {14, "preview/layout14"},    {16, "preview/layout16"}, {17, "preview/layout17"},
    {19, "preview/layout19"},    {22, "preview/layout22"}, {25, "preview/layout25"},
    {32, "preview/layout32"},    {48, "preview/layout48"}, {64, "preview/layout64"},
    {128, "preview/layout128"}};
constexpr int kFirstCustomIndex = 21;

QToolButton *makeButton(const QString &text, const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("toolbutton"));
    button->setText(text);
    button->setIcon(QIcon(pngResourcePath(icon)));
    button->setIconSize(QSize(36, 36));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

}  // namespace

KXVideoScreenLayoutMenu::KXVideoScreenLayoutMenu(Model_MsgHelper &notices,
                                                 KXVideoScreenLayoutManager *layouts, QWidget *parent)
    : QFrame(parent), m_notices(&notices), m_layouts(layouts)
{
    setObjectName(QStringLiteral("KXVideoScreenLayoutMenu"));
    resize(270, 132);
    auto *grid = new QGridLayout(this);
    // Six buttons share the pop-up's 290 pixels: narrow margins and gaps leave each the room of a
    // short custom layout name ("Gate"), which would be cut to "G...e" otherwise.
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(1);
    const int count = int(sizeof kButtons / sizeof kButtons[0]);
    for (int index = 0; index < count; ++index) {
        QToolButton *button = makeButton(QString::number(kButtons[index].panes),
                                         QString::fromLatin1(kButtons[index].icon), this);
        grid->addWidget(button, index / 6, index % 6);
        m_paneCounts.insert(button, kButtons[index].panes);
        m_buttons.insert(index, button);
        connect(button, &QToolButton::clicked, this, [this, index] { emit currentIndexChanged(index); });
    }
    m_edit = makeButton(textById(Text::Edit), QStringLiteral("preview/CustomEdit"), this);
    m_edit->setObjectName(QStringLiteral("m_pBtnEdit"));
    grid->addWidget(m_edit, 4, 0);
    connect(m_edit, &QToolButton::clicked, this, &KXVideoScreenLayoutMenu::CustomEdit);
    for (int k = 0; k < 5; ++k) {
        QToolButton *button = makeButton(QString(), QStringLiteral("preview/CustomLayout"), this);
        grid->addWidget(button, 4, k + 1);
        m_custom << button;
        m_buttons.insert(kFirstCustomIndex + k, button);
        connect(button, &QToolButton::clicked, this, [this, k] { customClicked(k); });
    }
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    m_edit->hide();
    hideCustomButtons();
}

void KXVideoScreenLayoutMenu::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QFrame::paintEvent(event);
}

QToolButton *KXVideoScreenLayoutMenu::buttonOf(int layoutIndex) const
{
    return m_buttons.value(layoutIndex);
}

void KXVideoScreenLayoutMenu::limitLayouts(int maxPanes)
{
    int hidden = 0;
    for (auto it = m_paneCounts.cbegin(); it != m_paneCounts.cend(); ++it) {
        if (it.value() > maxPanes) {
            it.key()->hide();
            ++hidden;
        }
    }
    const int n = int(m_paneCounts.size()) - hidden;
    const int w = n >= 6 ? 6 * 45 + 20 : n * 45 + 20;
    const int h = n <= 6 ? 120 : (n / 6) * 80 + 120;
    setFixedSize(w, h);
}

void KXVideoScreenLayoutMenu::hideCustomButtons()
{
    for (QToolButton *b : qAsConst(m_custom))
        b->hide();
}

void KXVideoScreenLayoutMenu::showCustomLayouts()
{
    hideCustomButtons();
    m_edit->show();
    const auto &records = customScreenList();
    for (int k = 0; k < 5 && k < records.size(); ++k) {
        m_custom.at(k)->setText(records.at(k)->name());
        m_custom.at(k)->setToolTip(records.at(k)->name());
        m_custom.at(k)->show();
    }
}

void KXVideoScreenLayoutMenu::customClicked(int index)
{
    const auto &records = customScreenList();
    if (index >= records.size())
        return;
    if (KXVideoScreenLayout *layout = m_layouts ? m_layouts->layoutAt(kFirstCustomIndex + index) : nullptr) {
        int rows = 0;
        int cols = 0;
        records.at(index)->gridSize(rows, cols);
        layout->setCustomCells(records.at(index)->cells(), rows, cols);
    }
    emit currentIndexChanged(kFirstCustomIndex + index);
}

void KXVideoScreenLayoutMenu::CustomEdit()
{
    hide();
    auto *editor = new kxcustomcutwidget;
    {
        Dialog_Base frame(editor, textById(Text::CustomLayouts));
        frame.exec();
        editor->commitCurrentLayout();
        QString error;
        if (!saveCustomLayouts(&error))
            m_notices->showNotice(error, NoticeKind::Error);
    }
}
