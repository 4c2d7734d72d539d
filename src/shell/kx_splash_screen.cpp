/*
 * Shows one picture with a loading animation at start-up and again at shut-down, both arranged by
 * screenLayout. The start-up screen registers itself in g_current, so jobs can find it through
 * current() and report repair progress. The shut-down screen polls the workers with a timer and
 * emits closeMain when they are done.
 */
#include "kx_splash_screen.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "database/data_base_wrap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Set by the constructor and cleared by the destructor, which first checks that a newer screen has
// not taken its place.
KxSplashScreen *g_current = nullptr;

QString backgroundPath()
{
    return pngResourcePath(QStringLiteral("splash/splash"));
}

// A row of one widget followed by a stretch.
QHBoxLayout *row(QWidget *w)
{
    auto *layout = new QHBoxLayout;
    if (w)
        layout->addWidget(w);
    layout->addStretch();
    return layout;
}

QVBoxLayout *screenLayout(QWidget *progress, QWidget *animation)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 100, 0, 0);
    column->addStretch();
    column->addLayout(row(nullptr));  // the edition logo's row
    // The stretch above has factor 0 and this one 100, so this one takes the spare height and
    // pushes the progress and animation rows to the bottom.
    column->addStretch(100);
    column->addLayout(row(progress));
    column->addSpacing(2);
    column->addLayout(row(animation));
    column->addSpacing(6);
    return column;
}

}  // namespace

// The parent form of the constructor is deprecated in favour of a screen, but the splash must keep
// its parent (it goes with the main window).
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
KxSplashScreen::KxSplashScreen(QWidget *parent) : QSplashScreen(parent, QPixmap())
{
    initWidgets();
    m_movie->start();
    QPixmap background(backgroundPath());
    if (background.isNull()) {
        // Without a picture a plain one of 598 by 366 stands in, the size KxCloseFlash uses,
        // because the splash takes its size from the pixmap.
        background = QPixmap(598, 366);
        background.fill(QColor(0x1f, 0x2a, 0x33));
    }
    setPixmap(background);
    g_current = this;
}
QT_WARNING_POP

KxSplashScreen::~KxSplashScreen()
{
    if (g_current == this)
        g_current = nullptr;
    // The movie was created without a parent, so nothing else deletes it.
    delete m_movie;
}

KxSplashScreen *KxSplashScreen::current()
{
    return g_current;
}

void KxSplashScreen::initWidgets()
{
    m_movie = new QMovie(gifResourcePath(QStringLiteral("splash/splash_load")), QByteArray());
    auto *animation = new QLabel;
    animation->setMovie(m_movie);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("splashProgress"));
    m_progress->hide();
    m_format = textById(Text::RepairingRecordFile1Of2);
    setLayout(screenLayout(m_progress, animation));
}

void KxSplashScreen::updateRepairLocalRecFiles(int count)
{
    // Stored even when the count is 0 or less, though the label is then left as it is.
    m_total = count;
    if (count <= 0)
        return;
    m_progress->setText(m_format.arg(QStringLiteral("1")).arg(count));
    m_progress->show();
}

void KxSplashScreen::updateCurRepairLocalRecFile(int current)
{
    // Reports are dropped until updateRepairLocalRecFiles has shown the label with a positive
    // count, which also supplies the total. With a total of 5, a report of 3 fills the two places
    // with 3 and 5.
    if (!m_progress->isVisible())
        return;
    m_progress->setText(m_format.arg(current).arg(m_total));
}

KxCloseFlash::KxCloseFlash(DataBaseWrap *sqlWorker, QList<std::function<bool()>> workerChecks,
                           QWidget *parent)
    : QFrame(parent), m_sqlWorker(sqlWorker), m_workerChecks(std::move(workerChecks))
{
    resize(598, 366);
    setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("m_LabText"));
    m_gif = new QLabel(this);
    m_gif->setObjectName(QStringLiteral("m_LabGif"));
    setLayout(screenLayout(m_text, m_gif));
    m_text->setText(textById(Text::ClosingPleaseWait));
    m_movie = new QMovie(gifResourcePath(QStringLiteral("splash/splash_load")), QByteArray(), m_gif);
    m_gif->setMovie(m_movie);
    m_movie->start();
    m_timer = new QTimer;
    connect(m_timer, &QTimer::timeout, this, &KxCloseFlash::checkThreadexit);
    m_timer->setInterval(200);
    m_start.start();
    m_timer->start();
    setObjectName(QStringLiteral("myframe"));
    // The name in the selector keeps the picture off the two labels, which are QFrames as well. It
    // has to match the object name set above.
    setStyleSheet(QStringLiteral("QFrame#myframe{border-image: url(%1);}").arg(backgroundPath()));
}

KxCloseFlash::~KxCloseFlash()
{
    delete m_timer;
}

void KxCloseFlash::checkThreadexit()
{
    bool running = false;
    if (m_sqlWorker)
        running = m_sqlWorker->isRunning();
    // After the first true answer the remaining checks are not called. They run on the thread of
    // this widget, so a slow one would hold up the animation.
    for (const std::function<bool()> &check : qAsConst(m_workerChecks))
        running = running || check();
    // With the default of 3000, a check at exactly 3000 ms still waits for the next tick, about
    // 200 ms later.
    if (running || m_start.elapsed() <= m_minimumMs)
        return;
    // Stopped before the signal, so no further tick can emit closeMain again.
    m_timer->stop();
    emit closeMain();
    close();
}
