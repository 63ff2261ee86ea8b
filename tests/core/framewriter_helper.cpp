// A program that writes one output of an animation through the frame pipeline, for the tests
// that kill a writer half-way. Usage:
//   framewriter_helper gif|webp|stills SOURCE FOLDER FRAMES
// It writes FOLDER/out.gif, FOLDER/out.webp or FOLDER/out_<n>.png; once FRAMES frames are
// written it prints "holding" and waits, writing nothing more, until it is killed.
#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

#include "workers/IQFramePipeline.h"
#include "writers/IQImageSavingHelper.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5)
        return 2;
    const QString road = arguments.at(1);
    const QString folder = arguments.at(3);
    const int holdAt = arguments.at(4).toInt();

    IQFramePipeline pipeline(arguments.at(2));
    pipeline.setProgress([holdAt](int frames) {
        if (frames < holdAt)
            return;
        std::puts("holding");
        std::fflush(stdout);
        for (;;)
            pause();
    });
    if (!pipeline.open())
        return 3;
    const int count = qMax(1, pipeline.frameCount());
    QImage first = pipeline.readFirstFrame();
    IQFramePipeline::Result result = IQFramePipeline::Result::CannotWrite;
    if (road == QLatin1String("gif")) {
        result = pipeline.writeGif(first, count,
                                   [&] { return folder + QStringLiteral("/out.gif"); }, 10);
    } else if (road == QLatin1String("webp")) {
        result = pipeline.writeWebp(first, count,
                                    [&] { return folder + QStringLiteral("/out.webp"); }, 100, 90);
    } else {
        IQImageSavingHelper writer;
        result = pipeline.writeStills(
            first, count,
            [&](int k) { return folder + QStringLiteral("/out_%1.png").arg(k + 1); },
            [&](const QImage &image, QSaveFile &file) { return writer.write(image, file); });
    }
    // Reached only when the road ends before the frame to hold at.
    std::puts("finished");
    return result == IQFramePipeline::Result::Written ? 0 : 4;
}
