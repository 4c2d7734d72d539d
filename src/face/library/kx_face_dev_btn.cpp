#include "face/library/kx_face_dev_btn.h"
#include "widgets/style_look.h"

#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {

QString labelStyle(bool selected)
{
    const Model_AppConfig &config = Model_AppConfig::instance();
    if (config.editionFlag(EditionFlag::GreenSchemeA))
        return selected ? QStringLiteral("color: #1B2026;") : QStringLiteral("color: #414345;");
    if (config.editionFlag(EditionFlag::GreenSchemeB))
        return QStringLiteral("color: rgb(246,247,248);border-radius: 5px;padding: 5px;background-color: %1")
            .arg(selected ? QStringLiteral("#971b2f") : QStringLiteral("#BC8F8F"));
    // The chosen tab in blue, the others in a quieter shade; both read on the ground the tabs stand on:
    // light shades on the dark skin's dialogs, dark ones on the plain light ground (above 4.5:1 each).
    if (darkSkinApplied())
        return selected ? QStringLiteral("color: #5ca8ff; font-weight: bold;")
                        : QStringLiteral("color: #9fc3d6;");
    return selected ? QStringLiteral("color: #0b5cad; font-weight: bold;")
                    : QStringLiteral("color: #3d5a6b;");
}

}  // namespace

KXFaceDevBtn::KXFaceDevBtn(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KXFaceDevBtn"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 10, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_pLabName"));
    m_close = new SSToolButton(this);
    m_close->setObjectName(QStringLiteral("m_pBtnClose"));
    m_close->setMinimumSize(16, 16);
    m_close->setFixedWidth(20);
    m_close->setIcon(QIcon(pngResourcePath(QStringLiteral("faceID/close"))));
    m_close->setIconSize(QSize(16, 16));
    layout->addWidget(m_label);
    layout->addWidget(m_close);
    for (const char *flag : {"hover", "selected", "pressed"})
        setProperty(flag, false);
    connect(m_close, &QToolButton::clicked, this, &KXFaceDevBtn::closeTabReq);
    setSelected(false, false);
}

void KXFaceDevBtn::setText(const QString &text)
{
    m_name = text;
    showLabel(text);
}

void KXFaceDevBtn::showLabel(const QString &text)
{
    m_label->setText(text);
    // The chosen tab's bold text is wider: room for it whichever tab is chosen.
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(text) + 4);
}

QString KXFaceDevBtn::labelText() const
{
    return m_label->text();
}

void KXFaceDevBtn::hideCloseButton()
{
    m_close->hide();
}

void KXFaceDevBtn::setFlag(const char *name, bool value)
{
    stylelook::set(this, name, value);
}

void KXFaceDevBtn::setSelected(bool selected, bool force)
{
    m_selected = selected;
    if (property("selected").toBool() == selected && !force)
        return;
    m_label->setStyleSheet(labelStyle(selected));
    setFlag("selected", selected);
}

void KXFaceDevBtn::updateBtnName(int total)
{
    if (!isHidden())
        showLabel(QStringLiteral("%1[%2]").arg(m_name).arg(total));
}

void KXFaceDevBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || property("pressed").toBool())
        return;
    m_armed = true;
    setFlag("pressed", true);
    QFrame::mousePressEvent(event);
}

void KXFaceDevBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setFlag("pressed", false);
    QFrame::mouseReleaseEvent(event);
    if (m_armed) {
        m_armed = false;
        emit btnClicked();
    }
}

void KXFaceDevBtn::enterEvent(QEvent *event)
{
    if (!property("hover").toBool())
        setFlag("hover", true);
    QFrame::enterEvent(event);
}

void KXFaceDevBtn::leaveEvent(QEvent *event)
{
    if (property("hover").toBool())
        setFlag("hover", false);
    QFrame::leaveEvent(event);
}
