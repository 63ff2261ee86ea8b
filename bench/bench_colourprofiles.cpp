// What a colour profile costs. First the conversion of a large picture tagged Adobe RGB to sRGB
// that the viewer makes before it shows it. Then the batch on every core of photos without a
// profile and of the same photos carrying Adobe RGB's, to WebP (which keeps the profile: the
// pixels are encoded as they are) and to GIF (which converts them).
// Best of three alternating rounds each; prints the load average of each.
//
//   bench_colourprofiles [megapixels] [photos]
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

#include "BenchSupport.h"
#include "imaging/IQConvertEngine.h"
#include "imaging/IQImageUtils.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"

namespace {

constexpr int kRounds = 3;
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

double batch(const QStringList &files, int format, const QString &output)
{
    IQBatchSettings settings;
    settings.format = format;
    settings.outputDir = output;
    settings.overwrite = true;
    IQConvertThread worker;
    worker.files = files;
    worker.settings = &settings;
    worker.engine = std::make_unique<IQConvertEngine>(&settings);
    return seconds([&] { worker.run(); });
}

} // namespace

int main(int argc, char **argv)
{
    // The batch names every file it writes in the debug log.
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QGuiApplication app(argc, argv);
    const int megapixels = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int photos = argc > 2 ? std::max(1, atoi(argv[2])) : 12;
    std::printf("cores %d, load %s\n", QThread::idealThreadCount(),
                qPrintable(BenchSupport::loadAverage()));

    {
        const int side = int(std::sqrt(megapixels * 1e6));
        QImage picture = BenchSupport::photo(side, side, 40, side / 20, side / 10, 7);
        picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        double best = std::numeric_limits<double>::max();
        for (int round = 0; round < kRounds; ++round) {
            QImage copy = picture.copy();
            best = std::min(best, seconds([&] { copy = IQImageUtils::toSRgb(std::move(copy)); }));
            std::printf("  round %d: load %s\n", round + 1,
                        qPrintable(BenchSupport::loadAverage()));
        }
        std::printf("%d MP Adobe RGB to sRGB, as the viewer shows it: %.3f s\n",
                    side * side / 1000000, best);
    }

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("plain"));
    QDir().mkpath(dir.filePath("tagged"));
    QDir().mkpath(dir.filePath("out"));
    QStringList plain;
    QStringList tagged;
    for (int i = 0; i < photos; ++i) {
        QImage photo = BenchSupport::photo(kPhotoWidth, kPhotoHeight, 30, 200, 600, 100u + i);
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        plain << dir.filePath("plain/" + name);
        photo.save(plain.last(), "JPEG", 92);
        photo.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        tagged << dir.filePath("tagged/" + name);
        photo.save(tagged.last(), "JPEG", 92);
    }
    for (const auto &format : {std::make_pair(int(IQOutputFormat::Webp), "WebP"),
                               std::make_pair(int(IQOutputFormat::Gif), "GIF")}) {
        double untaggedBest = std::numeric_limits<double>::max();
        double taggedBest = untaggedBest;
        for (int round = 0; round < kRounds; ++round) {
            untaggedBest = std::min(untaggedBest, batch(plain, format.first, dir.filePath("out")));
            taggedBest = std::min(taggedBest, batch(tagged, format.first, dir.filePath("out")));
            std::printf("  round %d: load %s\n", round + 1,
                        qPrintable(BenchSupport::loadAverage()));
        }
        std::printf("%d photos of 12 MP to %s: no profile %.3f s, Adobe RGB %.3f s (%.2f x)\n",
                    photos, format.second, untaggedBest, taggedBest, taggedBest / untaggedBest);
    }
    return 0;
}
