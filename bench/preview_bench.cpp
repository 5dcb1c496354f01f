// A 24-megapixel JPEG shown by the offscreen window's preview (request, timer, decode, fit)
// beside a bare QImageReader::read of the same file. Prints the ratio.
#include "BenchHome.h"
#include "common/ProgramUnits.h"
#include "common/Settings.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/preview/PreviewPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Each benchmark adds up its iterations here and divides by their number at the end, so main reads
// mean seconds, not the best run.
std::map<std::string, double> g_seconds;

template <class F>
double Seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture is made on the first call and its path reused afterwards. main makes that call
// before the benchmarks, so painting and saving never fall into a measured time.
const QString& Jpeg()
{
    static const QString path = [] {
        const QString p = Scratch().path() + QStringLiteral("/big.jpg");
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        // Paints 60 x 40 squares of 100 pixels. The square at x 700, y 500 gets red 700 / 7 = 100,
        // green 500 / 5 = 100 and blue 1200 / 11 = 109.
        for (int y = 0; y < 4000; y += 100)
            for (int x = 0; x < 6000; x += 100)
                painter.fillRect(x, y, 100, 100, QColor((x / 7) % 256, (y / 5) % 256, ((x + y) / 11) % 256));
        painter.end();
        image.save(p, "JPG", 90);
        return p;
    }();
    return path;
}

void BM_PreviewOfTheWindow(benchmark::State& state)
{
    TMainForm form;
    form.resize(1200, 900);
    form.show();
    QElapsedTimer t;
    // Start-up is waited for outside the measured loop, for at most about 20 seconds.
    t.start();
    while (!form.StartupDone() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    form.SetPreviewVisible(true);
    int round = 0;
    for (auto _ : state) {
        TFileInfo doc;
        doc.ServerID = 1;
        // A new number each round, so no two requests name the same document although the path
        // stays the same.
        doc.FileID = ++round;
        doc.FullPath = Jpeg();
        const double seconds = Seconds([&] {
            form.RequestPreview(doc);
            // The timer's handler is called by hand, so its waiting time is not part of the
            // result.
            form.ViewerTimerTimer();
        });
        // Guards against timing a preview that showed nothing or a picture of another size.
        if (form.ViewerPane->PictureSize() != QSize(6000, 4000)) {
            state.SkipWithError("no picture shown");
            return;
        }
        state.SetIterationTime(seconds);
        g_seconds["window"] += seconds;
        // Outside the measured time, the preview is asked to show no document, so the next round
        // does not start from this picture.
        form.RequestPreview(TMainForm::NoDocument());
        form.ViewerTimerTimer();
    }
    g_seconds["window"] /= double(state.iterations());
}

void BM_BareImageReader(benchmark::State& state)
{
    for (auto _ : state) {
        QImage image;
        const double seconds = Seconds([&] {
            // Creating the reader is timed along with the decoding, while the image outlives the
            // lambda, so freeing it is not.
            QImageReader reader(Jpeg());
            // The limit is in megabytes. At 4 bytes a pixel the picture needs 6000 x 4000 x 4 =
            // 96,000,000 bytes, well below it.
            reader.setAllocationLimit(512);
            image = reader.read();
        });
        benchmark::DoNotOptimize(image);
        state.SetIterationTime(seconds);
        g_seconds["bare"] += seconds;
    }
    g_seconds["bare"] /= double(state.iterations());
}

BENCHMARK(BM_BareImageReader)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOfTheWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    UsePrivateHome();
    QApplication app(argc, argv);
    ProgramUnits units;
    (void)Jpeg();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_seconds.count("window") && g_seconds.count("bare"))
        std::printf("\n%-36s %8.1f ms / %8.1f ms = %5.2f\n", "24 MP JPEG: preview / QImageReader::read",
                    g_seconds["window"] * 1000, g_seconds["bare"] * 1000, g_seconds["window"] / g_seconds["bare"]);
    return 0;
}
