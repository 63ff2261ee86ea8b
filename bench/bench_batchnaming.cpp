// The batch's output names when many sources share one base name, as cameras give every folder
// an IMG_0001.JPG: 1,000, 4,000 and 10,000 tiny JPEG sources, each named photo.jpg in a folder
// of its own, converted to JPEG with overwrite off into an empty folder, then into a folder that
// already holds 10,000 numbered outputs (photo.jpg, photo_1.jpg, ...). The same sources under
// names of their own, into an empty folder, give the run without naming work; the difference
// is the time the naming took. Then the names alone, asked of the worker one after the other
// as a run asks for them, into each folder. Best of three rounds each.
//
//   bench_batchnaming
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "BenchSupport.h"
#include "imaging/IQConvertEngine.h"
#include "settings/IQBatchSettings.h"
#include "workers/IQConvertThread.h"

namespace {

constexpr int kSizes[] = {1000, 4000, 10000};
constexpr int kMostSources = 10000;
constexpr int kExistingOutputs = 10000;
constexpr int kRounds = 3;
constexpr double kEnoughSeconds = 10;

// count sources in folders of their own: all named photo.jpg, or each a name of its own.
QStringList makeSources(const QString &root, const QString &original, int count, bool shared)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/%2/d%3")
                                   .arg(root, shared ? QStringLiteral("shared")
                                                     : QStringLiteral("own"))
                                   .arg(i, 5, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        const QString path = shared ? folder + QStringLiteral("/photo.jpg")
                                    : folder + QStringLiteral("/photo%1.jpg").arg(i);
        if (!QFile::exists(path)
            && link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData())
                   != 0)
            return {};
        paths << path;
    }
    return paths;
}

// One run of the worker over the sources into output, which is emptied first and then holds
// the existing outputs asked for; seconds.
double convert(const QStringList &sources, const QString &output, int existing)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    for (int m = 0; m < existing; ++m) {
        QFile file(m == 0 ? output + QStringLiteral("/photo.jpg")
                          : QStringLiteral("%1/photo_%2.jpg").arg(output).arg(m));
        if (!file.open(QIODevice::WriteOnly))
            return -1;
    }
    IQBatchSettings record;
    record.format = IQOutputFormat::Jpeg;
    record.overwrite = false;
    record.outputDir = output;
    record.resizeEnabled = false;
    record.rotateEnabled = false;
    record.textEnabled = false;
    record.renameEnabled = false;
    IQConvertThread worker;
    worker.files = sources;
    worker.copySettings(record);
    worker.engine = std::make_unique<IQConvertEngine>(worker.settings);
    QElapsedTimer timer;
    timer.start();
    worker.run();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const int written = QDir(output).entryList(QDir::Files).size();
    return written == sources.size() + existing ? seconds : -1;
}

// The names alone: the worker's outputPath for each source in turn, as the run asks for them
// (outside a run, where no source is protected); seconds.
double namesAlone(int count, const QString &output, int existing)
{
    if (convert({}, output, existing) < 0)
        return -1;
    IQBatchSettings record;
    record.format = IQOutputFormat::Jpeg;
    record.overwrite = false;
    record.outputDir = output;
    IQConvertThread worker;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        worker.outputPath(QStringLiteral("photo"), QStringLiteral("jpg"), true, i + 1, &record);
    return timer.nsecsElapsed() / 1e9;
}

double best(const QStringList &sources, const QString &output, int existing)
{
    double fastest = -1;
    for (int round = 0; round < kRounds; ++round) {
        const double seconds = convert(sources, output, existing);
        if (seconds < 0)
            return -1;
        fastest = fastest < 0 ? seconds : std::min(fastest, seconds);
        // A slow run says enough once.
        if (seconds > kEnoughSeconds)
            break;
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir root;
    const QString original = root.filePath(QStringLiteral("original.jpg"));
    if (!BenchSupport::photo(16, 12, 2, 4, 4, 1).save(original, "jpeg"))
        return 1;
    const QStringList shared = makeSources(root.path(), original, kMostSources, true);
    const QStringList own = makeSources(root.path(), original, kMostSources, false);
    if (shared.size() != kMostSources || own.size() != kMostSources)
        return 1;
    const QString output = root.filePath(QStringLiteral("out"));

    std::printf("%d cores, load %s; 16x12 JPEG sources to JPEG, overwrite off, best of %d\n",
                QThread::idealThreadCount(), qPrintable(BenchSupport::loadAverage()), kRounds);
    std::printf("%8s %14s %14s %14s %14s %16s %12s %14s\n", "sources", "own names s",
                "shared s", "naming s", "into 10k s", "naming, 10k s", "names alone",
                "alone, 10k s");
    for (const int count : kSizes) {
        const double plain = best(own.mid(0, count), output, 0);
        const double empty = best(shared.mid(0, count), output, 0);
        const double full = best(shared.mid(0, count), output, kExistingOutputs);
        if (plain < 0 || empty < 0 || full < 0) {
            std::printf("%8d a run did not write every output\n", count);
            continue;
        }
        const double alone = namesAlone(count, output, 0);
        const double aloneFull = namesAlone(count, output, kExistingOutputs);
        std::printf("%8d %14.3f %14.3f %14.3f %14.3f %16.3f %12.3f %14.3f   (load %s)\n", count,
                    plain, empty, empty - plain, full, full - plain, alone, aloneFull,
                    qPrintable(BenchSupport::loadAverage()));
    }
    return 0;
}
