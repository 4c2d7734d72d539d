/*
 * Puts the map canvas above a bar of buttons and links the two. Button clicks go straight to slots
 * of the canvas, while the canvas reports back which object buttons should show and which region
 * was double-clicked; the page passes the latter on to its owner. setMap() has to come before
 * makeCurrent(), which hands the id stored there to the e-maps model. The preview button switches
 * the canvas between editing and viewing, and the visible buttons follow.
 */
#include "emap/page/kx_config_emap_widget.h"

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "app/resource_path.h"
#include "emap/kx_emap.h"
#include "emap/kx_emaps_model.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "widgets/ss_tool_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KXConfigEmapWidget::KXConfigEmapWidget(const AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KXConfigEmapWidget"));
    resize(966, 705);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *canvasRow = new QHBoxLayout;
    canvasRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_canvas = new KXEditEmapWidget(context, this);
    m_canvas->setObjectName(QStringLiteral("m_pPaintMapWidget"));
    canvasRow->addWidget(m_canvas);
    layout->addLayout(canvasRow, 1);

    m_controlBar = new QFrame(this);
    m_controlBar->setObjectName(QStringLiteral("m_pCtrFrame"));
    m_controlBar->setFrameShape(QFrame::StyledPanel);
    m_controlBar->setFrameShadow(QFrame::Raised);
    // The rule names the frame by its object name, so the widgets inside it do not take on the
    // background. A renamed frame would lose the colour.
    m_controlBar->setStyleSheet(
        QStringLiteral("QFrame#m_pCtrFrame { background-color: #2a2d31; border: none; }"));
    auto *bar = new QHBoxLayout(m_controlBar);
    bar->setObjectName(QStringLiteral("horizontalLayout_3"));
    bar->setContentsMargins(30, 20, 30, 20);
    // The object name given here is also the key by which button() finds the button.
    auto makeButton = [this](const char *name, const char *sprite) {
        auto *button = new SSToolButton(m_controlBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(48, 48);
        button->setIconSize(QSize(48, 48));
        button->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, 48, 6, 0);
        return button;
    };
    m_back = makeButton("m_pBtnBack", "emap/back");
    bar->addWidget(m_back);
    bar->addItem(new QSpacerItem(163, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *group = new QHBoxLayout;
    group->setObjectName(QStringLiteral("horizontalLayout_2"));
    group->setSpacing(20);
    m_addRegion = makeButton("m_pBtnAddMap", "emap/emap-hot-region-add");
    m_editRegion = makeButton("m_pBtnEditMap", "emap/emap-hot-region-modify");
    m_deleteRegion = makeButton("m_pBtnDelMap", "emap/emap-hot-region-del");
    m_editCamera = makeButton("m_pBtnEditCh", "emap/emap-hotspot-modify");
    m_deleteCamera = makeButton("m_pBtnDelCh", "emap/emap-hotspot-del");
    m_clearAlarm = makeButton("m_pBtnClearAlarm", "emap/clear-alarm");
    for (SSToolButton *button :
         {m_addRegion, m_editRegion, m_deleteRegion, m_editCamera, m_deleteCamera, m_clearAlarm})
        group->addWidget(button);
    m_addRegion->setToolTip(textById(Text::AddHotRegion));
    m_editRegion->setToolTip(textById(Text::HotRegionProperties));
    m_deleteRegion->setToolTip(textById(Text::RemoveThisHotRegionFromThe));
    m_editCamera->setToolTip(textById(Text::CameraProperties));
    m_deleteCamera->setToolTip(textById(Text::RemoveThisCameraFromTheMap));
    m_clearAlarm->setToolTip(textById(Text::ClearTheAlarmsShownOnThe));
    bar->addLayout(group);
    bar->addItem(new QSpacerItem(163, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_preview = new QPushButton(m_controlBar);
    m_preview->setObjectName(QStringLiteral("m_pBtnPreview"));
    m_preview->setCheckable(true);
    m_preview->setMinimumSize(110, 40);
    m_preview->setMaximumHeight(48);
    m_preview->setText(textById(Text::Preview));
    bar->addWidget(m_preview);
    layout->addWidget(m_controlBar);

    connect(m_back, &SSToolButton::clicked, this, [this] {
        // Back first, so the e-map page shows the target and queues this page's deletion; then the
        // canvas saves while the page still exists.
        emit onBackReq(m_backTarget);
        emit saveData();
    });
    connect(m_clearAlarm, &SSToolButton::clicked, m_canvas, &KXEditEmapWidget::clearAllAlarm);
    // The page sends itself along with the map, so the receiver knows which page the request came
    // from.
    connect(m_canvas, &KXEditEmapWidget::onDbClickRegion, this,
            [this](KXEmap *map) { emit openRegionReq(map, this); });
    // saveData is a signal of the page, so a save can be set off without reaching for the canvas.
    connect(this, &KXConfigEmapWidget::saveData, m_canvas, &KXEditEmapWidget::saveStateToDB);
    connect(m_preview, &QPushButton::clicked, this, &KXConfigEmapWidget::OnPreviewBtnClick);
    connect(m_canvas, &KXEditEmapWidget::showEditEmapObjectButton, this,
            &KXConfigEmapWidget::showEditEmapObjectButtonResp);
    connect(m_canvas, &KXEditEmapWidget::pressEmaoObjectReq, this, &KXConfigEmapWidget::pressEmapObjSig);
    // The camera button and the hot region button share one canvas slot, for editing here and for
    // deleting below. Which pair is visible depends on the type the canvas last reported.
    connect(m_editCamera, &SSToolButton::clicked, m_canvas, &KXEditEmapWidget::modifyEmapObject);
    connect(m_editRegion, &SSToolButton::clicked, m_canvas, &KXEditEmapWidget::modifyEmapObject);
    // deleteEmapObject is overloaded; the empty qOverload picks the form without arguments, which
    // leaves out the checked state that clicked carries.
    connect(m_deleteCamera, &SSToolButton::clicked, m_canvas,
            qOverload<>(&KXEditEmapWidget::deleteEmapObject));
    connect(m_deleteRegion, &SSToolButton::clicked, m_canvas,
            qOverload<>(&KXEditEmapWidget::deleteEmapObject));
    connect(m_addRegion, &SSToolButton::clicked, m_canvas, &KXEditEmapWidget::addHotRegion);
}

SSToolButton *KXConfigEmapWidget::button(const QString &objectName) const
{
    // Gives null for an unknown name, and also for the preview button, which is a plain
    // QPushButton.
    return m_controlBar->findChild<SSToolButton *>(objectName);
}

void KXConfigEmapWidget::setMap(KXEmap *map, int width, int height)
{
    m_map = map;
    // A null map leaves the last id in place: after map 7, setMap(nullptr) still has makeCurrent()
    // name 7.
    if (map)
        m_mapId = map->ID;
    // The given height covers the whole page, so the bar's share comes off: 700 with a bar of 88
    // leaves 612 for the canvas.
    m_canvas->openMap(map, width, height - m_controlBar->height());
    // The object buttons wait until the canvas reports an object, and clearing alarms belongs to
    // the preview.
    for (SSToolButton *button : {m_clearAlarm, m_deleteCamera, m_editCamera, m_deleteRegion, m_editRegion})
        button->hide();
}

void KXConfigEmapWidget::makeCurrent()
{
    // Works from the stored id, not the map pointer, so the map itself is not touched here.
    if (KXEMapsModel *maps = Model_ServiceLocator::service<KXEMapsModel>())
        maps->currentMapId = m_mapId;
}

void KXConfigEmapWidget::OnPreviewBtnClick(bool preview)
{
    // The canvas changes mode first; if it reports buttons during that call, the settings below
    // have the last word.
    m_canvas->setEditMode(!preview);
    if (preview) {
        // The text names the mode that the next click leads to, not the present one.
        m_preview->setText(textById(Text::Edit));
        for (SSToolButton *button :
             {m_back, m_addRegion, m_editCamera, m_deleteCamera, m_editRegion, m_deleteRegion})
            button->hide();
        m_clearAlarm->show();
    } else {
        // Only the back and add buttons return here. The edit and delete buttons come back through
        // showEditEmapObjectButtonResp(), once there is an object for them to act on.
        m_preview->setText(textById(Text::Preview));
        m_back->show();
        m_addRegion->show();
        m_clearAlarm->hide();
    }
}

void KXConfigEmapWidget::showEditEmapObjectButtonResp(bool edit, int type)
{
    // Without editing, the add button goes too. The branches for editing do not bring it back;
    // that happens on leaving the preview.
    if (!edit) {
        for (SSToolButton *button : {m_addRegion, m_editCamera, m_deleteCamera, m_editRegion, m_deleteRegion})
            button->hide();
        return;
    }
    // Type 0 shows the camera pair and type 1 the hot region pair, each hiding the other, so the
    // two pairs are not offered together. Any other type, such as -1, hides both pairs and the
    // clear-alarm button.
    if (type == 0) {
        m_editCamera->show();
        m_deleteCamera->show();
        m_editRegion->hide();
        m_deleteRegion->hide();
    } else if (type == 1) {
        m_editRegion->show();
        m_deleteRegion->show();
        m_editCamera->hide();
        m_deleteCamera->hide();
    } else {
        for (SSToolButton *button :
             {m_clearAlarm, m_editCamera, m_deleteCamera, m_editRegion, m_deleteRegion})
            button->hide();
    }
}

void KXConfigEmapWidget::onTreeChannelClicked(qulonglong channelId)
{
    // The page keeps nothing of the click; the canvas alone decides what a channel chosen in the
    // tree means for the map.
    m_canvas->onTreeChannelResp(channelId);
}
