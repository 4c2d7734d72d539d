#pragma once

// OpenGL only once a page needs it. The web configuration page's view is the program's only
// OpenGL-backed widget; without this, Qt makes the web engine's shared context when the
// application object is made and gives every window an OpenGL-capable visual, and either loads the
// OpenGL driver (tens of MiB resident with a software driver) into a session that may never open
// that page.
namespace kxgl {

// Before the application object: windows are made without OpenGL and the shared context the web
// engine asks for is left unmade.
void deferOpenGL();

// Before the first OpenGL-backed widget: windows made from now on can hold one, and the shared
// context is made (once). False when the context cannot be made (the widget will show nothing).
bool enableOpenGL();

// Whether windows made now are OpenGL-capable (enableOpenGL ran, or deferOpenGL never did).
bool openGLEnabled();

}  // namespace kxgl
