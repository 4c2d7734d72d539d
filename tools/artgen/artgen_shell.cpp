// The main window's pictures: title bar, tabs, home page tiles, the login dialog, the splash screen
// and the panes' stand-in pictures.
#include "artgen.h"
#include "gif_writer.h"

#include <QLinearGradient>
#include <QVector>
#include <QtMath>

using namespace artgen;

namespace {

const QColor kTabIdle(0x81, 0x93, 0xa3);
const QColor kBarTop(0x26, 0x33, 0x3e);
// Also fills the inside of the emblem's ring, so a change here shows in the logo, the program
// icon, the login dialog and the splash screen as well as in the bar.
const QColor kBarBottom(0x1b, 0x24, 0x2c);

// The gradient is measured from y 0 of the painter, so it fits only a fill that starts at the top
// of its image. The title bar's column and the logo both use it with 56, which makes their rows
// match in colour.
QLinearGradient barGradient(qreal height)
{
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, kBarTop);
    fill.setColorAt(1, kBarBottom);
    return fill;
}

// The program's emblem: a green lens ring with a camera in it.
void emblem(QPainter &p, const QPointF &centre, qreal radius)
{
    // The ring is what remains of a full accent disc after a smaller opaque disc is painted over
    // it, so the order matters. With a radius of 30 the inner disc has 24, which leaves a ring 6
    // wide. The middle is paint, not a hole, and hides what was drawn there before.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(kBarBottom);
    p.drawEllipse(centre, radius * 0.8, radius * 0.8);
    glyph::cctv(p,
                QRectF(centre - QPointF(radius * 0.62, radius * 0.62), QSizeF(radius * 1.24, radius * 1.24)),
                Qt::white);
}

// The program's name, "kx" in white and "vms" in the accent colour.
void wordmark(QPainter &p, const QRectF &box, int pixelSize, Qt::Alignment align)
{
    // If this font is not installed Qt substitutes another. The widths below are measured from the
    // painter after the font is set, so the two halves still join.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    const QString first = QStringLiteral("kx");
    const QString second = QStringLiteral("vms");
    const qreal firstWidth = p.fontMetrics().horizontalAdvance(first);
    const qreal total = firstWidth + p.fontMetrics().horizontalAdvance(second);
    // Only AlignHCenter is honoured; with any other horizontal alignment the name starts at the
    // box's left edge. For example, a name 90 wide in a box from 0 to 240 starts at 120 - 45 = 75.
    const qreal left = (align & Qt::AlignHCenter) ? box.center().x() - total / 2 : box.left();
    // The horizontal place is already worked out in left, so just the vertical bits of the
    // caller's alignment are kept. Passing the centring on would shift each half a second time.
    const Qt::Alignment vertical = Qt::AlignLeft | (align & Qt::AlignVertical_Mask);
    p.setPen(Qt::white);
    p.drawText(QRectF(left, box.top(), total, box.height()), vertical, first);
    p.setPen(kAccent);
    // The second half begins where the first one's measured advance ends, which makes the two
    // draws read as one word.
    p.drawText(QRectF(left + firstWidth, box.top(), total, box.height()), vertical, second);
}

// ---- title bar ----------------------------------------------------------------------------------

void drawTitleBar()
{
    // A single column is enough because the bar's colour changes only from top to bottom.
    QImage column = blank(1, 56);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // save gets it. The blocks below do the same.
        QPainter p(&column);
        p.fillRect(column.rect(), barGradient(56));
        p.fillRect(QRect(0, 55, 1, 1), QColor(0x12, 0x18, 0x1d));
    }
    save(column, QStringLiteral("home/Header/TitleBar_bk"));

    QImage logo = blank(199, 56);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(logo.rect(), barGradient(56));
        // Repeats the dark bottom row of the column above, at the same height and in the same
        // colour. Change both together, or the line will break where logo and bar meet.
        p.fillRect(QRect(0, 55, 199, 1), QColor(0x12, 0x18, 0x1d));
        // The emblem covers x 14 to 46, and the name starts at 54, 8 pixels further on.
        emblem(p, QPointF(30, 28), 16);
        wordmark(p, QRectF(54, 0, 140, 56), 22, Qt::AlignLeft | Qt::AlignVCenter);
    }
    save(logo, QStringLiteral("app_name"));

    // The program's picture: the emblem alone, for the windows' icon and the About dialog (48 x 48).
    QImage program = blank(48, 48);
    {
        QPainter p(&program);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of 23 in a 48-pixel image leaves one pixel free at each side for the smoothed
        // edge.
        emblem(p, QPointF(24, 24), 23);
    }
    save(program, QStringLiteral("app"));

    // Window buttons: 16-pixel slices.
    sprite(QStringLiteral("home/Header/mini"), 16, [](QPainter &p, const QRectF &r, const QColor &c) {
        const Grid g(r);
        p.setPen(stroke(g, c, 2));
        p.drawLine(g.p(5, 17), g.p(19, 17));
    });
    sprite(QStringLiteral("home/Header/close"), 16, glyph::cross);
    sprite(QStringLiteral("home/Header/userSwitch"), 16, glyph::userSwitch);
    sprite(QStringLiteral("home/Header/view"), 16, glyph::layoutGrid);
    sprite(QStringLiteral("home/Header/Upgrade"), 16, glyph::upload);
    sprite(QStringLiteral("home/Header/Upgrade_on"), 16, [](QPainter &p, const QRectF &r, const QColor &c) {
        glyph::upload(p, r, c);
        p.setPen(Qt::NoPen);
        // The dot is red whatever colour the arrow has. Its centre lies 3 pixels in from the
        // corner and its radius is 2.6, so it just stays inside the slice.
        p.setBrush(kRed);
        p.drawEllipse(QPointF(r.right() - 3, r.top() + 3), 2.6, 2.6);
    });
    // The tab strip's overflow button: KxPushButton slices of 24 x 56.
    strip3(QStringLiteral("home/Header/tab_dropdown"), 24, 56,
           [](QPainter &p, const QRectF &r, const QColor &c) {
               // The slice is taller than it is wide, so the chevron gets a 24-pixel square around
               // the vertical middle: from 16 to 40 of the 56 rows.
               glyph::chevronDown(p, QRectF(r.left(), r.center().y() - 12, 24, 24), c);
           });

    // Menu entries of the user button: 16 x 16 icons.
    icon(QStringLiteral("home/Header/lock"), 16, kGlyph, glyph::lock);
    icon(QStringLiteral("home/Header/about"), 16, kGlyph, glyph::info);
    icon(QStringLiteral("home/Header/help"), 16, kGlyph, glyph::help);
    icon(QStringLiteral("home/Header/user"), 16, kGlyph, glyph::userSwitch);
    icon(QStringLiteral("home/Header/shutdown"), 16, kGlyph, glyph::power);
}

// ---- tabs ---------------------------------------------------------------------------------------

void drawTabs()
{
    struct TabIcon {
        const char *name;
        Glyph glyph;
    };
    // Each name becomes two files under home/Header/, the plain one and one ending in "_on". Two
    // rows may share a glyph, as HumanTab's neighbours do not but AccountTab and Repeat_Visitors
    // do.
    const TabIcon tabs[] = {
        {"HomeTab", glyph::home},
        {"MainViewTab", glyph::monitorPlay},
        {"RemotePBTab", glyph::rewindClock},
        {"LocalPBTab", glyph::filmPlay},
        {"LogTab", glyph::document},
        {"FileTab", glyph::folder},
        {"HumanTab", glyph::face},
        {"DeviceTab", glyph::recorder},
        {"AlarmConfigTab", glyph::bellGear},
        {"CruiseTab", glyph::cycle},
        {"AccountTab", glyph::users},
        {"RecordTab", glyph::diskRecord},
        {"SystemTab", glyph::gear},
        {"IntelligentTab", glyph::searchSpark},
        {"MapTab", glyph::mapPin},
        {"CarTab", glyph::car},
        {"FaceTab", glyph::faceScan},
        {"Attendance", glyph::clipboardCheck},
        {"Repeat_Visitors", glyph::users},
        {"AlarmTab", glyph::bell},
    };
    // Tabs show their icon at 32 x 32: grey-blue at rest, white when the tab is the current one.
    for (const TabIcon &tab : tabs) {
        const QString name = QStringLiteral("home/Header/") + QLatin1String(tab.name);
        // The lambdas below capture this copy by value and so do not refer to the loop's row.
        // Their margin of 3 leaves 26 of the 32 pixels for the picture.
        const Glyph draw = tab.glyph;
        icon(name, 32, kTabIdle,
             [draw](QPainter &p, const QRectF &r, const QColor &c) { draw(p, r.adjusted(3, 3, -3, -3), c); });
        icon(name + QStringLiteral("_on"), 32, Qt::white,
             [draw](QPainter &p, const QRectF &r, const QColor &c) { draw(p, r.adjusted(3, 3, -3, -3), c); });
    }

    // Tab grounds, scaled over the whole tab: hover a faint lift, current a lighter ground with
    // the accent line at the bottom.
    QImage hover = blank(8, 56);
    {
        QPainter p(&hover);
        // White at alpha 18 of 255, about 7 percent, so the ground under the tab still shows
        // through.
        p.fillRect(hover.rect(), QColor(255, 255, 255, 18));
    }
    save(hover, QStringLiteral("home/Header/TabBg_hover"));
    QImage current = blank(8, 56);
    {
        QPainter p(&current);
        QLinearGradient fill(0, 0, 0, 56);
        fill.setColorAt(0, QColor(0x34, 0x42, 0x4e));
        fill.setColorAt(1, QColor(0x2b, 0x37, 0x41));
        p.fillRect(current.rect(), fill);
        // Rows 53 to 55, the last three. Every column of the image is the same, so stretching it
        // sideways does not distort it.
        p.fillRect(QRect(0, 53, 8, 3), kAccent);
    }
    save(current, QStringLiteral("home/Header/TabBg_on"));

    // KxPushButton slices: the close cross of a tab and the "+" of a live-view tab.
    strip3(QStringLiteral("home/Header/TabClose"), 16, 16, [](QPainter &p, const QRectF &r, const QColor &c) {
        // Recognises the hover state by comparing the colour with kHover and draws it in red;
        // other colours pass through unchanged. This works only while the hover slice is drawn
        // with exactly kHover.
        glyph::cross(p, r, c == kGlyph ? kGlyph : (c == kHover ? kRed : c));
    });
    strip3(QStringLiteral("common/Add"), 20, 20, glyph::plus);
}

// ---- home page ----------------------------------------------------------------------------------

// A tile of 112 x 112: the picture in the upper half, room for the caption (which the tile places 60
// pixels down) in the lower half.
void tile(const QString &name, const Glyph &draw, bool hover)
{
    QImage image = blank(112, 112);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(1, 1, 110, 110);
    QLinearGradient fill(0, 0, 0, 112);
    fill.setColorAt(0, hover ? QColor(0x3a, 0x45, 0x4f) : QColor(0x33, 0x3b, 0x43));
    fill.setColorAt(1, hover ? QColor(0x2f, 0x38, 0x41) : QColor(0x2a, 0x31, 0x38));
    p.setPen(QPen(hover ? kAccent : QColor(0x45, 0x4d, 0x55), hover ? 2 : 1));
    p.setBrush(fill);
    // The half-pixel shift puts the outline's middle at 1.5, so the 1-pixel pen fills one whole
    // pixel row instead of blurring over two. The 2-pixel hover pen reaches from 0.5 to 2.5 and
    // still fits in the image.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(0x3f, 0xb5, 0x5e, 60) : QColor(0x3f, 0xb5, 0x5e, 32));
    // The disc covers rows 8 to 56 and so ends 4 pixels above the caption. The 32-pixel picture
    // drawn next shares its centre, (56, 32).
    p.drawEllipse(QPointF(56, 32), 24, 24);
    draw(p, QRectF(56 - 16, 32 - 16, 32, 32), hover ? kHover : QColor(0xe6, 0xea, 0xed));
    // Painter and image share one scope here, so the painter has to be ended by hand before the
    // image is saved.
    p.end();
    save(image, name);
}

void drawHomePage()
{
    struct TileIcon {
        const char *name;
        Glyph glyph;
    };
    const TileIcon tiles[] = {
        {"01_MainView", glyph::monitorPlay},
        {"02_RemotePB", glyph::rewindClock},
        {"03_LocalPB", glyph::filmPlay},
        {"04_Log", glyph::document},
        {"05_File", glyph::folder},
        {"06_Face", glyph::face},
        {"07_Device", glyph::recorder},
        {"08_AlarmConfig", glyph::bellGear},
        {"09_Cruise", glyph::cycle},
        {"10_Account", glyph::users},
        {"11_Record", glyph::diskRecord},
        {"12_Config", glyph::gear},
        {"13_Intelligent", glyph::searchSpark},
        {"14_Map", glyph::mapPin},
        {"15_Car", glyph::car},
        {"16_AISearch", glyph::faceScan},
        {"17_Attendance", glyph::clipboardCheck},
        {"18_Repeat_Visitors", glyph::users},
    };
    // Each row gives two tiles, for example home/controlPanel/04_Log and
    // home/controlPanel/04_Log_hover. The number is a plain part of the file name, and the loop
    // does not use it for ordering.
    for (const TileIcon &t : tiles) {
        const QString name = QStringLiteral("home/controlPanel/") + QLatin1String(t.name);
        tile(name, t.glyph, false);
        tile(name + QStringLiteral("_hover"), t.glyph, true);
    }
    icon(QStringLiteral("home/controlPanel/MenuInfo"), 27, kAccent, glyph::info);
    icon(QStringLiteral("home/controlPanel/Config_volume"), 18, kGlyph, glyph::folder);
}

// ---- login dialog -------------------------------------------------------------------------------

void stepMark(const QString &name, int state)
{
    // state 0 not reached, 1 the current step, 2 done
    QImage image = blank(44, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The middle of the 44 x 32 image. The three marks come out almost equally large: 12 plus half
    // the pen gives 13 and 13.25 for the two rings, and the filled disc has 13.
    const QPointF c(22, 16);
    if (state == 0) {
        p.setPen(QPen(QColor(0x6a, 0x70, 0x76), 2));
        p.setBrush(kPlate);
        p.drawEllipse(c, 12, 12);
    } else if (state == 1) {
        p.setPen(QPen(kAccent, 2.5));
        p.setBrush(kPlate);
        p.drawEllipse(c, 12, 12);
        // The pen is dropped before the inner dot, or the dot would get the ring's 2.5-pixel
        // outline and grow.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 5, 5);
    } else {
        // Any state other than 0 and 1 ends up here and is drawn as done.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 13, 13);
        p.setPen(pen(Qt::white, 2.6));
        p.drawPolyline(QPolygonF() << QPointF(16, 16.5) << QPointF(20.5, 21) << QPointF(28.5, 12));
    }
    p.end();
    save(image, name);
}

void drawLogin()
{
    sprite(QStringLiteral("login/Close"), 40, [](QPainter &p, const QRectF &r, const QColor &c) {
        glyph::cross(p, r.adjusted(10, 10, -10, -10), c);
    });
    icon(QStringLiteral("login/User"), 16, kGlyph, glyph::user);
    icon(QStringLiteral("login/Password"), 16, kGlyph, glyph::lock);
    icon(QStringLiteral("login/Device"), 16, kGlyph, glyph::network);
    icon(QStringLiteral("login/Port"), 16, kGlyph, glyph::plug);
    stepMark(QStringLiteral("login/unfinished"), 0);
    stepMark(QStringLiteral("login/ongoing"), 1);
    stepMark(QStringLiteral("login/finished"), 2);

    QImage logo = blank(240, 128);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The emblem covers rows 14 to 74, and the name's box begins at 80.
        emblem(p, QPointF(120, 44), 30);
        wordmark(p, QRectF(0, 80, 240, 40), 28, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    save(logo, QStringLiteral("login/Logo"));
}

// ---- splash screen and pane stand-ins -----------------------------------------------------------

const QColor kSplashBottom(0x17, 0x1e, 0x24);

QImage splashFrame(int step, int steps)
{
    // A row of dots, one lit travelling to the right; drawn on the splash screen's own bottom colour
    // (GIF transparency is all or nothing).
    QImage image(160, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSplashBottom);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < steps; ++i) {
        // How many steps ago dot i was the lit one, counted round the row. Adding steps keeps the
        // value from going negative, as % in C++ keeps the sign: for step 1, dot 8 and 9 steps it
        // is (1 - 8 + 9) % 9 = 2.
        const int age = (step - i + steps) % steps;
        // The share of grey in the dot's colour: ages 0 to 3 give 0, 0.3, 0.6 and 0.9, and from
        // age 4 on the dot is fully grey. This makes the fading tail behind the lit dot.
        const qreal t = qMin(1.0, age * 0.3);
        const QColor grey(0x4a, 0x52, 0x59);
        const QColor c = QColor::fromRgbF(kAccent.redF() * (1 - t) + grey.redF() * t,
                                          kAccent.greenF() * (1 - t) + grey.greenF() * t,
                                          kAccent.blueF() * (1 - t) + grey.blueF() * t);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // With 9 dots the last centre is at 12 + 8 * 17 = 148, inside the width of 160. A tenth
        // would lie at 165, so more dots need a wider image or closer spacing.
        p.drawEllipse(QPointF(12 + i * 17, 7), age == 0 ? 4.2 : 3.4, age == 0 ? 4.2 : 3.4);
    }
    p.end();
    return image;
}

void drawSplash()
{
    // A new QImage has undefined pixels. The opaque gradient fill below covers the whole image
    // before anything else is drawn, so it has to come first.
    QImage splash(598, 366, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient fill(0, 0, 0, 320);
        fill.setColorAt(0, QColor(0x2a, 0x37, 0x42));
        fill.setColorAt(1, kSplashBottom);
        p.fillRect(splash.rect(), fill);
        // The lowest 46 rows are one flat colour, the same that splashFrame fills its frames with,
        // so the moving dots show no box around them there.
        p.fillRect(QRect(0, 320, 598, 46), kSplashBottom);
        // Faint grid of panes behind the emblem.
        p.setPen(QPen(QColor(255, 255, 255, 14), 1));
        // 598 is 13 times 46, so the columns divide the width evenly. The horizontal lines stop at
        // 276, the last multiple of 46 that is not above 300.
        for (int x = 0; x <= 598; x += 46)
            p.drawLine(x, 0, x, 300);
        for (int y = 0; y <= 300; y += 46)
            p.drawLine(0, y, 598, y);
        // Drawn after the grid, so the emblem's opaque discs cover the lines behind it. It ends at
        // row 184, above the name at 196 and the caption at 246.
        emblem(p, QPointF(299, 132), 52);
        wordmark(p, QRectF(0, 196, 598, 50), 40, Qt::AlignHCenter | Qt::AlignVCenter);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(QColor(0xb8, 0xc2, 0xca));
        p.drawText(QRectF(0, 246, 598, 24), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Video management client"));
        p.fillRect(QRect(0, 0, 598, 3), kAccent);
    }
    save(splash, QStringLiteral("splash/splash"));
    QVector<QImage> frames;
    // Serves as both the number of dots and the number of frames, so the light visits each dot
    // once and the first frame follows the last without a jump.
    const int steps = 9;
    for (int i = 0; i < steps; ++i)
        frames << splashFrame(i, steps);
    writeFile(QStringLiteral("splash/splash_load.gif"), writeGif(frames, 10, true));

    // What a pane shows while its stream opens: "normal" for a device on the LAN, "Loading" for a
    // device reached over the remote service, where opening takes longer.
    for (const bool loading : {false, true}) {
        // This format has no transparency and the new image is undefined, so the fill that follows
        // sets every pixel.
        QImage pane(352, 198, QImage::Format_RGB32);
        pane.fill(QColor(0x14, 0x19, 0x1e));
        QPainter p(&pane);
        p.setRenderHint(QPainter::Antialiasing);
        // The 56-pixel camera is centred across the pane, and its middle lies at row 93, 6 above
        // the pane's own, leaving room for the dots below.
        glyph::cctv(p, QRectF(176 - 28, 99 - 34, 56, 56), QColor(0x3a, 0x44, 0x4d));
        if (loading) {
            for (int i = 0; i < 3; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(i == 0 ? kAccent : QColor(0x4a, 0x52, 0x59));
                // Centres at 164, 176 and 188, so the middle dot stands on the pane's centre line.
                p.drawEllipse(QPointF(164 + i * 12, 146), 3.5, 3.5);
            }
        }
        p.end();
        saveAs(pane, loading ? QStringLiteral("common/Loading.bmp") : QStringLiteral("common/normal.bmp"),
               "BMP");
    }
}

// The warning notice's badge, beside the success and failure badges of the notices: an amber
// circle with an exclamation mark.
void drawNotices()
{
    icon(QStringLiteral("common/CustomDialog/warning"), 48, QColor(0xe0, 0x96, 0x2a),
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(r.adjusted(3, 3, -3, -3));
             p.setPen(pen(Qt::white, 4.5));
             // The exclamation mark uses fixed pixel positions, unlike the disc, which follows r.
             // They fit a 48-pixel picture that starts at 0, 0, so a change of size means changing
             // them too.
             p.drawLine(QPointF(24, 13), QPointF(24, 27));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(24, 34.5), 2.8, 2.8);
         });
}

// The device list's P2P button (20-pixel slices): a QR code.
void drawDeviceList()
{
    // The add button of a found device on the LAN search tab: a plus.
    sprite(QStringLiteral("playback/Zoom+Timeline"), 20, glyph::plus);
    // Whether a channel of the groups tab records: a red dot, or an empty ring.
    icon(QStringLiteral("Equipmentmanagement/Record"), 20, kRed,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(r.center(), 5, 5);
         });
    icon(QStringLiteral("Equipmentmanagement/RecordEmpty"), 20, kDisabled,
         [](QPainter &p, const QRectF &r, const QColor &c) {
             p.setPen(QPen(c, 1.5));
             p.setBrush(Qt::NoBrush);
             // Half of the 1.5-pixel pen lies outside the radius, so the ring measures 5.25 to its
             // outer edge, close to the red dot's 5.
             p.drawEllipse(r.center(), 4.5, 4.5);
         });
    sprite(QStringLiteral("Equipmentmanagement/P2P"), 20, [](QPainter &p, const QRectF &r, const QColor &c) {
        const Grid g(r);
        p.setPen(stroke(g, c, 1.6));
        p.setBrush(Qt::NoBrush);
        // Three corners get a frame and the lower right stays free for the loose dots. The points
        // are grid units, which g.box turns into pixels.
        for (const QPointF &corner : {QPointF(3.5, 3.5), QPointF(13.5, 3.5), QPointF(3.5, 13.5)}) {
            p.drawRect(g.box(corner.x(), corner.y(), 7, 7));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // A second pass, because the cores need a brush and no pen where the frames needed the
        // opposite. The offset centres each core in its frame: 2.3 + 2.4 + 2.3 = 7.
        for (const QPointF &corner : {QPointF(3.5, 3.5), QPointF(13.5, 3.5), QPointF(3.5, 13.5)})
            p.drawRect(g.box(corner.x() + 2.3, corner.y() + 2.3, 2.4, 2.4));
        for (const QPointF &dot :
             {QPointF(14, 14), QPointF(17.5, 14), QPointF(14, 17.5), QPointF(17.5, 19), QPointF(19.5, 16)})
            p.drawRect(g.box(dot.x(), dot.y(), 2.2, 2.2));
    });
}

}  // namespace

// The calls pass nothing to one another and each draws into images of its own. A new drawing
// function in this file has to be called from here to have its pictures written.
KX_ART_GROUP(drawShellPictures)
{
    drawNotices();
    drawDeviceList();
    drawTitleBar();
    drawTabs();
    drawHomePage();
    drawLogin();
    drawSplash();
}
