#pragma once

#include <QString>

// The program's own image plug-ins (HEIF bursts, WebP with its EXIF orientation, APNG) are
// found ahead of the system's for their formats: Qt's loader keeps the first plug-in it meets
// for a format, and meets them in the order of the library paths. Every program linking core
// puts their folder first when its application object is made, before any image is read.
namespace IQImagePlugins {

// The folder that holds the plug-ins' "imageformats" folder.
QString folder();

} // namespace IQImagePlugins
