#include "playback/fisheye/fisheye_control_bar.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "widgets/ss_tool_button.h"

#include <QFrame>
#include <QHBoxLayout>

namespace fisheyebar {

void setSprite(SSToolButton *button, const QString &sprite, int stateSet)
{
    button->setSpriteStyle(pngResourcePath(sprite), 3, 48, stateSet, 0);
}

QFrame *controlBar(QWidget *parent, std::initializer_list<ButtonSpec> buttons,
                   std::initializer_list<const char *> stretchAfter, QHBoxLayout *&bar)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("m_pControlBar"));
    frame->setFixedHeight(60);
    frame->setAutoFillBackground(true);
    // The skin's glyphs are light: the bar is dark like the playback pages' own control bars.
    QPalette barPalette = frame->palette();
    barPalette.setColor(QPalette::Window, QColor(0x2e, 0x31, 0x35));
    frame->setPalette(barPalette);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    bar = new QHBoxLayout(frame);
    bar->setSpacing(12);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    for (const ButtonSpec &spec : buttons) {
        auto *b = new SSToolButton(frame);
        const QLatin1String name(spec.name);
        b->setObjectName(name);
        b->setIconSize(QSize(name == QLatin1String("playBtn") ? 32 : 30, 30));
        b->setFixedSize(34, 34);
        setSprite(b, QString::fromLatin1(spec.sprite), spec.tip == Text::NoText ? 0 : 6);
        if (spec.tip != Text::NoText)
            b->setToolTip(textById(spec.tip));
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        for (const char *after : stretchAfter)
            if (name == QLatin1String(after))
                bar->addStretch();
    }
    return frame;
}

}  // namespace fisheyebar
