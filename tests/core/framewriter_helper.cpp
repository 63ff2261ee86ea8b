// A program that writes one output of an animation through the frame pipeline, for the tests
// that kill a writer half-way or leave it few descriptors. Usage:
//   framewriter_helper gif|webp|stills SOURCE FOLDER FRAMES [soft|hard SPARE]
// It writes FOLDER/out.gif, FOLDER/out.webp or FOLDER/out_<n>.png; once FRAMES frames are
// written (never for 0) it prints "holding" and waits, writing nothing more, until it is
// killed. With soft or hard, the soft limit of open files (or both limits) leaves only SPARE
// descriptors free when it starts. It exits with 0 when the output is written.
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "workers/IQFramePipeline.h"
#include "writers/IQImageSavingHelper.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5 && arguments.size() != 7)
        return 2;
    const QString road = arguments.at(1);
    const QString folder = arguments.at(3);
    const int holdAt = arguments.at(4).toInt();
    if (arguments.size() == 7) {
        // One file is saved first: the sanitizers check a type the first time they meet it
        // through a pipe of their own, which finds no descriptor once the limit is reached.
        QTemporaryDir scratch;
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::white);
        if (!IQImageSavingHelper().save(pixel, scratch.filePath(QStringLiteral("first.png"))))
            return 6;
        const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count());
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = open + rlim_t(arguments.at(6).toInt());
        if (arguments.at(5) == QLatin1String("hard"))
            limit.rlim_max = limit.rlim_cur;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 5;
    }

    IQFramePipeline pipeline(arguments.at(2));
    pipeline.setProgress([holdAt](int frames) {
        if (holdAt == 0 || frames < holdAt)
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
