#include "documents/IQImagePlugins.h"

#include <QCoreApplication>

namespace {

// Runs while the application object is made, before anything can ask for an image reader.
void putProgramPluginsFirst()
{
    QCoreApplication::addLibraryPath(IQImagePlugins::folder());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(putProgramPluginsFirst)

// Named by the link option of core, so that every program keeps this file and its hook.
extern "C" {
extern const int brvImagePluginsFirst;
const int brvImagePluginsFirst = 0;
}

QString IQImagePlugins::folder()
{
    return QStringLiteral(BRV_IMAGE_PLUGIN_DIR);
}
