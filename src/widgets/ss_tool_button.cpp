/*
 * Turns one sprite strip into a button's style sheet: the strip is cut into numbered frames, a
 * state set picks which button states get a rule and which frame each shows, and the joined rules
 * become the widget's sheet. Tool and push buttons share this path and differ in the selector and
 * in the state sets they accept. setSpriteStyle measures the image and hands over to
 * applySpriteStyle, which uses the stored image path and so needs it set first. The radio button
 * stands apart and writes its rules directly from separate pictures.
 */
#include "ss_tool_button.h"

#include <QPixmap>

QString spriteFrameList(const QString &imagePath, int direction, int frameSize)
{
    const QPixmap strip(imagePath);
    const int w = strip.width();
    const int h = strip.height();
    // A non-positive frame size has no meaning; treat it as one frame rather than divide by it.
    int n = 1;
    // Only whole frames count: a strip 100 pixels wide with frame size 30 gives 3 frames, and the
    // last 10 pixels belong to none. An image that fails to load measures 0 by 0, so directions 1
    // to 4 then give no frames and an empty list.
    if (frameSize > 0) {
        if (direction == 1 || direction == 2)
            n = h / frameSize;
        else if (direction == 3 || direction == 4)
            n = w / frameSize;
    } else {
        // Direction 0 takes the default branch below, whose four zero offsets mean the whole
        // image.
        direction = 0;
    }
    const int s = frameSize;
    QStringList slices;
    for (int i = 0; i < n; ++i) {
        int top = 0, right = 0, bottom = 0, left = 0;
        switch (direction) {
            case 1:
                top = i * s;
                bottom = h - (i + 1) * s;
                break;
            case 2:
                top = h - (i + 1) * s;
                bottom = i * s;
                break;
            // The four numbers are distances from the image's edges, not a position and size. For
            // a strip of 120 by 30 and frame size 30, frame 1 has right 120 - 60 = 60 and left 30,
            // giving "0 60 0 30".
            case 3:
                right = w - (i + 1) * s;
                left = i * s;
                break;
            case 4:
                right = i * s;
                left = w - (i + 1) * s;
                break;
            default:
                break;
        }
        slices << QStringLiteral("%1 %2 %3 %4").arg(top).arg(right).arg(bottom).arg(left);
    }
    return slices.join(QLatin1Char(':'));
}

namespace {

enum SpriteRule { kRuleNormal, kRuleHover, kRulePressed, kRuleChecked, kRuleUnchecked, kRuleDisabled };

// The offset is added to the caller's first frame, so one strip can hold the frames of several
// buttons.
struct RuleFrame {
    SpriteRule rule;
    int offset;
};

// The rules of each state set, in sheet order, with the frame offset from the first frame.
QVector<RuleFrame> spriteRulesOf(int stateSet)
{
    // Among state rules that match together the later one wins. Pressed follows hover because a
    // button pressed with the mouse is hovered too, and disabled comes last. In set 7 checked
    // follows hover, so a checked button keeps its frame under the pointer.
    switch (stateSet) {
        case 0:
            return {{kRuleNormal, 0}};
        case 1:
            return {{kRuleHover, 0}};
        case 2:
            return {{kRulePressed, 0}};
        case 3:
            return {{kRuleNormal, 0}, {kRuleHover, 1}};
        case 4:
            return {{kRuleNormal, 0}, {kRuleHover, 1}, {kRulePressed, 2}};
        case 5:
            return {{kRuleNormal, 0}, {kRuleHover, 1}, {kRuleDisabled, 2}};
        case 6:
            return {{kRuleNormal, 0}, {kRuleHover, 1}, {kRulePressed, 2}, {kRuleDisabled, 3}};
        case 7:
            return {{kRuleNormal, 0},  {kRuleUnchecked, 0}, {kRuleHover, 1},
                    {kRulePressed, 2}, {kRuleChecked, 2},   {kRuleDisabled, 3}};
        // Disabled keeps offset 3 without hover or pressed rules, so a strip laid out for set 6 or
        // 7 also fits here.
        case 8:
            return {{kRuleNormal, 0}, {kRuleDisabled, 3}};
        case 10:
            return {{kRuleNormal, 0}, {kRuleChecked, 2}, {kRuleDisabled, 3}};
        default:
            return {};
    }
}

QString spriteRuleTemplate(const QString &cls, SpriteRule rule)
{
    switch (rule) {
        case kRuleNormal:
            return cls + QStringLiteral("{border-image:url(%1) %2;}");
        case kRuleHover:
            return cls + QStringLiteral(":hover{border-image:url(%1) %2;}");
        case kRulePressed:
            return cls + QStringLiteral(":pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}");
        case kRuleChecked:
            return cls + QStringLiteral(":checked{border-image:url(%1) %2;}");
        case kRuleUnchecked:
            return cls + QStringLiteral(":unchecked{border-image:url(%1) %2;}");
        case kRuleDisabled:
            return cls + QStringLiteral(":disabled{border-image:url(%1) %2;}");
    }
    return QString();
}

// Gives a null string for a state set that is out of range or has no rules, such as 9. Otherwise
// firstFrame shifts the whole set: set 4 with firstFrame 4 shows frame 4 normally, 5 on hover and
// 6 when pressed.
QString spriteSheetFor(const QString &cls, int maxStateSet, const QString &path, const QString &frameList,
                       int stateSet, int firstFrame)
{
    if (stateSet < 0 || stateSet > maxStateSet)
        return QString();
    const QVector<RuleFrame> rules = spriteRulesOf(stateSet);
    if (rules.isEmpty())
        return QString();
    const QStringList frames = frameList.split(QLatin1Char(':'));
    QString sheet;
    for (const RuleFrame &r : rules) {
        const int k = firstFrame + r.offset;
        // A frame number outside the list leaves the slice empty, so the rule is still written,
        // only without offsets.
        const QString slice = (k >= 0 && k < frames.size()) ? frames.at(k) : QString();
        // Both values go in with one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        sheet += spriteRuleTemplate(cls, r.rule).arg(path, slice);
    }
    return sheet;
}

}  // namespace

SSToolButton::SSToolButton(QWidget *parent, bool emitHoverSignals)
    : QToolButton(parent), m_emitHoverSignals(emitHoverSignals)
{
}

QString SSToolButton::buildSheet(const QString &path, const QString &frameList, int stateSet, int firstFrame)
{
    return spriteSheetFor(QStringLiteral("QToolButton"), 10, path, frameList, stateSet, firstFrame);
}

void SSToolButton::setSpriteStyle(const QString &imagePath, const int &direction, const int &frameSize,
                                  const int &stateSet, const int &firstFrame)
{
    m_spritePath = imagePath;
    applySpriteStyle(spriteFrameList(imagePath, direction, frameSize), stateSet, firstFrame);
}

void SSToolButton::applySpriteStyle(QString frameList, const int &stateSet, const int &firstFrame)
{
    const QString sheet = buildSheet(m_spritePath, frameList, stateSet, firstFrame);
    // A null sheet marks a rejected state set; the button then keeps the sheet it has.
    if (!sheet.isNull())
        setStyleSheet(sheet);
}

void SSToolButton::enterEvent(QEvent *event)
{
    if (m_emitHoverSignals)
        emit MouseEnter();
    QToolButton::enterEvent(event);
}

void SSToolButton::leaveEvent(QEvent *event)
{
    if (m_emitHoverSignals)
        emit MouseLeave();
    QToolButton::leaveEvent(event);
}

SSPushButton::SSPushButton(QWidget *parent) : QPushButton(parent) {}

QString SSPushButton::buildSheet(const QString &path, const QString &frameList, int stateSet, int firstFrame)
{
    // The limit of 6 shuts out the sets with checked and unchecked rules, which the tool button
    // accepts.
    return spriteSheetFor(QStringLiteral("QPushButton"), 6, path, frameList, stateSet, firstFrame);
}

void SSPushButton::setSpriteStyle(const QString &imagePath, const int &direction, const int &frameSize,
                                  const int &stateSet, const int &firstFrame)
{
    m_spritePath = imagePath;
    applySpriteStyle(spriteFrameList(imagePath, direction, frameSize), stateSet, firstFrame);
}

void SSPushButton::applySpriteStyle(QString frameList, const int &stateSet, const int &firstFrame)
{
    const QString sheet = buildSheet(m_spritePath, frameList, stateSet, firstFrame);
    if (!sheet.isNull())
        setStyleSheet(sheet);
}

SSRadioButton::SSRadioButton(QWidget *parent) : QRadioButton(parent) {}

// Builds the whole sheet anew on each call, so a picture left empty here also drops the one from
// an earlier call. Size 0 writes no size rule.
void SSRadioButton::setIndicatorImages(const QString &unchecked, const QString &hover, const QString &checked,
                                       const QString &disabled, int size)
{
    QString sheet;
    if (size != 0)
        sheet += QStringLiteral("QRadioButton::indicator { width: %1px;height: %2px; }").arg(size).arg(size);
    if (!unchecked.isEmpty())
        sheet += QStringLiteral("QRadioButton::indicator:unchecked{image: url(%1);}").arg(unchecked);
    if (!hover.isEmpty())
        sheet += QStringLiteral("QRadioButton::indicator:hover{image: url(%1);}").arg(hover);
    if (!checked.isEmpty()) {
        sheet += QStringLiteral("QRadioButton::indicator:pressed{image: url(%1);padding: 1px; margin: 1px;}")
                     .arg(checked);
        // This follows the hover and pressed rules so that a checked button keeps its picture
        // under the pointer; the padding and margin of the pressed rule still apply.
        sheet += QStringLiteral("QRadioButton::indicator:checked{image: url(%1);}").arg(checked);
    } else {
        sheet += QStringLiteral("QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}");
    }
    if (!disabled.isEmpty())
        sheet += QStringLiteral("QRadioButton::indicator:disabled{image: url(%1);}").arg(disabled);
    setStyleSheet(sheet);
}
