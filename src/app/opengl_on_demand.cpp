#include "app/opengl_on_demand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtDebug>

// Qt keeps the process-wide shared context behind this function of Qt GUI (exported, not in its
// public headers); an unmade context put there before the application object keeps Qt from
// making one at start.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace kxgl {

void deferOpenGL()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
    // The web engine asks Qt for a shared context as the application object is made; one is
    // there already. It lives as long as the process, as the one Qt would have made: the web
    // engine's contexts share with it until the end.
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext);
}

bool enableOpenGL()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared || shared->isValid())
        return true;
    // Made before the application object, it has no screen yet.
    shared->setScreen(QGuiApplication::primaryScreen());
    if (!shared->create()) {
        qWarning() << "the shared OpenGL context could not be made: web pages will show nothing";
        return false;
    }
    return true;
}

bool openGLEnabled()
{
    return !QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
}

}  // namespace kxgl
