// SPDX-License-Identifier: MIT
// zelvik_bench.cpp - timings of the per-tick hot paths at three window sizes.
//
// Memcpy of the frame's bytes is measured in the same run as the bandwidth anchor: quote the others
// as ratios to it. Run with --benchmark_repetitions=5 and read the medians on a busy machine. The
// plain names run on one thread; BlurPool, FadePool, Present and TickAll use the pool the app
// would start (ZELVIK_THREADS or the hardware threads, capped).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/frame.h"
#include "app/frame_checksum.h"
#include "app/worker_pool.h"
#include "effects/blur_kernel.h"
#include "headless/virtual_host.h"

#ifdef ZELVIK_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "qt/frame_presenter.h"
#include "qt/window_images.h"
#endif

namespace zelvik {
namespace {

// A picture with gradients, noise and a few hundred steps of pen trail, like a frame after a while.
void PaintPicture(TForm1& form)
{
    Frame& frame = form.State.FrameBitmap;
    std::uint32_t noise = 12345;
    for (int y = 0; y < frame.Height(); ++y) {
        std::uint8_t* row = frame.Row(y).bytes;
        for (int x = 0; x < frame.Width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / frame.Width());
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / frame.Height());
            row[3 * x + 2] = static_cast<std::uint8_t>(noise >> 24);
        }
    }
    for (int tick = 0; tick < 300; ++tick) form.Timer1Timer();
}

// The picture the window shows with the fastest fade: black but for the trail and its blur,
// after a few hundred frame steps with every effect on.
void PaintMostlyBlack(VirtualHost& host)
{
    TForm1& form = host.Form();
    for (const char* item : {"Blur2", "high1", "Crazy1", "Veryfast2"}) host.Click(item);
    Frame& frame = form.State.FrameBitmap;
    frame.FillRect(0, 0, frame.Width(), frame.Height(), 0);
    for (int tick = 0; tick < 300; ++tick) {
        form.Timer1Timer();
        if (tick % 8 == 7) form.Timer2Timer();  // 12 ms steps, a fade every 100 ms
    }
}

enum class Picture { Busy, MostlyBlack };

std::unique_ptr<VirtualHost> MakeHost(const benchmark::State& state, Picture picture = Picture::Busy)
{
    VirtualHostOptions options;
    options.clientWidth = static_cast<int>(state.range(0));
    options.clientHeight = static_cast<int>(state.range(1));
    options.screenWidth = 3840;
    options.screenHeight = 2160;
    auto host = std::make_unique<VirtualHost>(options);
    host->Start(43210);
    if (picture == Picture::MostlyBlack) PaintMostlyBlack(*host);
    else PaintPicture(host->Form());
    return host;
}

std::int64_t FrameBytes(const Frame& frame)
{
    return static_cast<std::int64_t>(frame.Stride()) * frame.Height();
}

void Memcpy(benchmark::State& state)
{
    Frame frame;
    frame.SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::size_t size = static_cast<std::size_t>(FrameBytes(frame));
    std::vector<std::uint8_t> source(size, 0x5A), destination(size, 0xA5);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), size);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

int DefaultThreads()
{
    return DefaultPoolThreads("zelvik-bench");
}

// The process's CPU time, every thread's, beside a benchmark's wall time: what a pooled pass costs
// the machine. Reported per iteration in milliseconds ("cpu_ms").
class CpuMeter {
public:
    void Start() { start_ = Seconds(); }
    void Stop() { total_ += Seconds() - start_; }
    void Report(benchmark::State& state) const
    {
        const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["cpu_ms"] = total_ * 1e3 / iterations;
    }

private:
    static double Seconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double start_ = 0.0;
    double total_ = 0.0;
};

// Times step() over and over on the frame's busy picture: the picture is put back before every
// step, out of the timing (the blur and the fade would soon turn it black, which the passes
// leave alone, and a benchmark of a black picture times almost nothing), through raw access, so
// that no row is known black.
template <class Step>
void TimeOnBusyPicture(benchmark::State& state, Frame& frame, Step step)
{
    const std::vector<std::uint8_t> picture(frame.Bytes(), frame.Bytes() + FrameBytes(frame));
    CpuMeter cpu;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(frame.View().bytes, picture.data(), picture.size());
        state.ResumeTiming();
        cpu.Start();
        step();
        benchmark::ClobberMemory();
        cpu.Stop();
    }
    cpu.Report(state);
    state.SetBytesProcessed(state.iterations() * FrameBytes(frame));
}

void Blur(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { form.BlurFrame(); });
}

// A pass as the app runs it: the form's pool at the size the app gives it.
void RunPooled(benchmark::State& state, void (*pass)(TForm1&))
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    form.Workers.SetThreadCount(DefaultThreads());
    TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { pass(form); });
    state.counters["threads"] = form.Workers.ThreadCount();
}

void BlurPool(benchmark::State& state)
{
    RunPooled(state, [](TForm1& form) { form.BlurFrame(); });
}

// The pooled blur's pipeline on exactly range(2) threads, whatever the frame's size would take:
// how it scales.
void BlurThreads(benchmark::State& state)
{
    auto host = MakeHost(state);
    Frame& frame = host->Form().State.FrameBitmap;
    const int threads = static_cast<int>(state.range(2));
    WorkerPool pool(threads);
    TimeOnBusyPicture(state, frame,
                      [&] { BlurInteriorPooledWith(BestKernelVariant(), pool, frame.View(), 3, threads); });
}

// The same blur written the obvious way, one pixel call per neighbour: the baseline.
void NaiveBlurFrame(Frame& frame, Colour backColor)
{
    const int width = frame.Width();
    const int height = frame.Height();
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const Colour a = frame.ReadPixel(x, y - 1), b = frame.ReadPixel(x, y + 1);
            const Colour l = frame.ReadPixel(x - 1, y), r = frame.ReadPixel(x + 1, y);
            const int red = (RedOf(a) + RedOf(b) + RedOf(l) + RedOf(r)) >> 2;
            const int green = (GreenOf(a) + GreenOf(b) + GreenOf(l) + GreenOf(r)) >> 2;
            const int blue = (BlueOf(a) + BlueOf(b) + BlueOf(l) + BlueOf(r)) >> 2;
            frame.WritePixel(x, y, MakeColour(red, green, blue));
        }
    frame.SetPenColour(backColor);
    frame.MoveTo(0, 0);
    frame.LineTo(width - 1, 0);
    frame.LineTo(width - 1, height - 1);
    frame.LineTo(0, height - 1);
    frame.LineTo(0, 0);
}

void NaiveBlur(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    for (auto _ : state) {
        NaiveBlurFrame(form.State.FrameBitmap, form.State.BackColor);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes(form.State.FrameBitmap));
}

void Fade(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { form.Timer2Timer(); });
}

void FadePool(benchmark::State& state)
{
    RunPooled(state, [](TForm1& form) { form.Timer2Timer(); });
}

// One whole frame step with the start settings (mirror on, 11 points); the virtual host's present only counts.
void FrameStep(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    for (auto _ : state) {
        form.Timer1Timer();
        benchmark::ClobberMemory();
    }
}

// The same with the blur and the "&high" wet effect of a large window.
void FrameStepBlurWet(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    form.State.BlurOn = true;
    form.State.WetOn = true;
    form.State.DripRepeat = 10;
    form.State.DripLength = 9;
    TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { form.Timer1Timer(); });
}

#ifdef ZELVIK_BENCH_QT
// What the Qt host does per tick to hand the frame over: convert and draw into a backing image of
// the window system's 32-bit format.
void Present(benchmark::State& state)
{
    auto host = MakeHost(state);
    const Frame& frame = host->Form().State.FrameBitmap;
    QImage backing(frame.Width(), frame.Height(), QImage::Format_RGB32);
    backing.fill(Qt::black);
    FramePresenter presenter;
    WorkerPool pool(DefaultThreads());
    CpuMeter cpu;
    for (auto _ : state) {
        cpu.Start();
        QPainter painter(&backing);
        presenter.Paint(painter, frame, pool);
        painter.end();
        benchmark::ClobberMemory();
        cpu.Stop();
    }
    cpu.Report(state);
    state.SetBytesProcessed(state.iterations() * FrameBytes(frame));
}

// The window's pair of 32-bit images as the X11 window fills them (x11_shm_presenter.h), in the
// process's own memory and without the server: the blur hands each band's rows over as it
// finishes them, the present fills what is left.
class WindowImagesInTurns {
public:
    WindowImagesInTurns(VirtualHost& host, WorkerPool& pool) : pool_(pool)
    {
        const Frame& frame = host.Form().State.FrameBitmap;
        const std::size_t bytes = std::size_t{4} * frame.Width() * frame.Height();
        first_.assign(bytes, 0);
        second_.assign(bytes, 0);
        images_.SetImages(first_.data(), second_.data(), frame.Width(), frame.Height());
        host.SetRowSinks([this](const Frame& shown) -> FrameRowSink* {
            Begin(shown);
            return &images_;
        });
        host.SetPresentObserver([this](const Frame& shown) {
            if (!begun_) Begin(shown);
            images_.Finish(pool_);
            shown_ = 1 - shown_;
            begun_ = false;
        });
    }

private:
    void Begin(const Frame& frame)
    {
        images_.Begin(1 - shown_, frame);
        begun_ = true;
    }

    WorkerPool& pool_;
    std::vector<std::uint8_t> first_, second_;
    WindowImages images_;
    int shown_ = 1;
    bool begun_ = false;
};

// One whole frame step as the app runs it at the top rate with every whole-frame effect: blur,
// wet "&high", "&Crazy" motion and the frame's rows into the window's 32-bit image as on X11, on
// the form's pool.
void RunTickAll(benchmark::State& state, Picture picture)
{
    auto host = MakeHost(state, picture);
    TForm1& form = host->Form();
    form.Workers.SetThreadCount(DefaultThreads());
    for (const char* item : {"Blur2", "high1", "Crazy1", "N80fps1"})
        if (!host->Form().PopupMenu1.Find(item)->Checked) host->Click(item);
    WindowImagesInTurns window(*host, form.Workers);
    if (picture == Picture::Busy) {
        TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { form.Timer1Timer(); });
        return;
    }
    // The mostly black picture goes on as in the window, the fastest fade's share with it.
    CpuMeter cpu;
    int ticks = 0;
    for (auto _ : state) {
        cpu.Start();
        form.Timer1Timer();
        if (++ticks % 8 == 0) form.Timer2Timer();
        benchmark::ClobberMemory();
        cpu.Stop();
    }
    cpu.Report(state);
    state.SetBytesProcessed(state.iterations() * FrameBytes(form.State.FrameBitmap));
}

void TickAll(benchmark::State& state)
{
    RunTickAll(state, Picture::Busy);
}

// The same on the mostly black picture the window shows with the fade on.
void TickAllMostlyBlack(benchmark::State& state)
{
    RunTickAll(state, Picture::MostlyBlack);
}

// The same with Qt's backing store, where the X server has no MIT-SHM: the frame converted into
// the window's 32-bit backing image at the present.
void TickAllBackingStore(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    form.Workers.SetThreadCount(DefaultThreads());
    for (const char* item : {"Blur2", "high1", "Crazy1", "N80fps1"}) host->Click(item);
    const Frame& frame = form.State.FrameBitmap;
    QImage backing(frame.Width(), frame.Height(), QImage::Format_RGB32);
    backing.fill(Qt::black);
    FramePresenter presenter;
    host->SetPresentObserver([&](const Frame& shown) {
        QPainter painter(&backing);
        presenter.Paint(painter, shown, form.Workers);
    });
    TimeOnBusyPicture(state, form.State.FrameBitmap, [&] { form.Timer1Timer(); });
}
#endif

// The journal's check: the frame's checksum on one thread, and on the pool the app starts.
void Checksum(benchmark::State& state)
{
    auto host = MakeHost(state);
    TForm1& form = host->Form();
    form.Workers.SetThreadCount(state.range(2) != 0 ? DefaultThreads() : 1);
    std::vector<std::uint64_t> rowHashes;
    for (auto _ : state) benchmark::DoNotOptimize(FrameChecksum(form.State.FrameBitmap, form.Workers, rowHashes));
    state.SetBytesProcessed(state.iterations() * FrameBytes(form.State.FrameBitmap));
    state.counters["threads"] = form.Workers.ThreadCount();
}

// A frame step with blur, wet paint and crazy motion through the session, with (1) and without
// (0) a journal in memory: what the journal costs a tick, its checks included.
void SessionTick(benchmark::State& state)
{
    VirtualHostOptions options;
    options.clientWidth = static_cast<int>(state.range(0));
    options.clientHeight = static_cast<int>(state.range(1));
    options.threads = DefaultThreads();
    VirtualHost host(options);
    if (state.range(2) != 0) host.Session().OpenJournal(std::make_unique<JournalMemory>(), "bench", "bench");
    host.Start(43210);
    PaintPicture(host.Form());
    for (const char* item : {"Blur2", "high1", "Crazy1", "N80fps1"}) host.Click(item);
    std::uint64_t now = 0;
    for (auto _ : state) {
        host.Session().Tick(TimerId::Timer1, now += 12);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes(host.Form().State.FrameBitmap));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

// The pooled paths also at 7680x4320, where the frame no longer fits in the caches.
void SizesUpTo8K(benchmark::internal::Benchmark* b)
{
    Sizes(b);
    b->Args({7680, 4320});
}

// 4K and 8K on 1, 2, 4 and 8 threads.
void BigSizesOnThreads(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 2, 4, 8}) b->Args({3840, 2160, threads})->Args({7680, 4320, threads});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Memcpy)->Name("Memcpy")->Apply(SizesUpTo8K);
BENCHMARK(Blur)->Name("Blur")->Apply(Sizes);
BENCHMARK(BlurPool)->Name("BlurPool")->Apply(SizesUpTo8K)->UseRealTime();
BENCHMARK(BlurThreads)->Name("BlurThreads")->Apply(BigSizesOnThreads)->UseRealTime();
BENCHMARK(Fade)->Name("Fade")->Apply(Sizes);
BENCHMARK(FadePool)->Name("FadePool")->Apply(SizesUpTo8K)->UseRealTime();
BENCHMARK(FrameStep)->Name("FrameStep")->Apply(Sizes);
BENCHMARK(FrameStepBlurWet)->Name("FrameStepBlurWet")->Apply(Sizes);
#ifdef ZELVIK_BENCH_QT
BENCHMARK(Present)->Name("Present")->Apply(SizesUpTo8K)->UseRealTime();
BENCHMARK(TickAll)->Name("TickAll")->Apply(SizesUpTo8K)->UseRealTime();
BENCHMARK(TickAllMostlyBlack)->Name("TickAllMostlyBlack")->Apply(SizesUpTo8K)->UseRealTime();
BENCHMARK(TickAllBackingStore)->Name("TickAllBackingStore")->Apply(SizesUpTo8K)->UseRealTime();
#endif
BENCHMARK(NaiveBlur)->Name("Naive/Blur")->Apply(Sizes);
BENCHMARK(Checksum)->Name("Checksum")->ArgsProduct({{3840}, {2160}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SessionTick)->Name("SessionTick")->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace zelvik

int main(int argc, char** argv)
{
#ifdef ZELVIK_BENCH_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // no display needed; Present draws into an image
    QGuiApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
