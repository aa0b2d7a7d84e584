// The program's own job list template over 10,000 orders, prepared once and then exported to
// a spreadsheet (.xlsx) and to PDF. Prints the time and the file size of each export side by
// side.

#include "reportengine/MemoryReportData.h"
#include "reportengine/ReportEngine.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportSheetExport.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <map>
#include <string>

using namespace reportengine;

namespace {

// Number of generated rows; both printed summary lines quote it as the order count.
constexpr int kOrders = 10000;

const PreparedReport& jobList() {
    // Built on the first call and kept for the whole process, so both benchmarks and the
    // reporter's Finalize share one prepared report. Each benchmark calls jobList before its timed
    // loop, so preparing never falls inside a measurement.
    static const PreparedReport report = [] {
        MemoryReportData data;
        QList<QVariantList> rows;
        rows.reserve(kOrders);
        const QStringList places = {"St Mary's Churchyard", "Northern Cemetery", "Green Lane", "Holy Trinity", "Workyard"};
        for (int i = 0; i < kOrders; ++i) {
            // Order number made of two zero-padded parts. For example, i = 123 gives "23" for %1
            // and "0123" for %2, which yields 260423/100123.
            rows << QVariantList{QStringLiteral("2604%1/10%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 10000, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("ABCDEFG%1").arg(QChar(u'A' + i % 26)),
                                 QStringLiteral("Customer %1 Smith-Jones").arg(i),
                                 places.at(i % places.size()),
                                 QStringLiteral("%1").arg(i % 40 + 1), QStringLiteral("B"),
                                 QDate(2026, 1, 1).addDays(i % 365), (i % 97) * 12.35,
                                 QStringLiteral("IN LOVING MEMORY OF A DEAR MOTHER"), QStringLiteral("Roman"),
                                 i % 11 == 0, i % 13 == 0};
        }
        // Column names follow the order of the values in each row above, so changing one list
        // without the other shifts every field.
        data.addTable("OrderHead.DB", {"OrderNo", "JobNo", "Name", "Location", "GraveNo", "Section", "DueDate", "Balance",
                                       "Incy", "Lettering", "IsJewish", "RNR"},
                      rows);
        ReportEngine engine;
        // A template that fails to load or prepare ends the process through qFatal with the
        // engine's message, so no benchmark runs on a half-built report.
        if (!engine.loadFromFile(QStringLiteral(OSTREVAN_JOBLIST_TEMPLATE)))
            qFatal("%s", qPrintable(engine.errorString()));
        engine.setText(QStringLiteral("JobListHeader"), QStringLiteral("All Active Jobs"));
        if (!engine.prepare(data))
            qFatal("%s", qPrintable(engine.errorString()));
        return engine.preparedReport();
    }();
    return report;
}

void BM_JobListToXlsx(benchmark::State& state) {
    const PreparedReport& report = jobList();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray xlsx;
        QString error;
        // A failed export marks the run as skipped, with the exporter's error text shown in place
        // of a time.
        if (!reportToXlsx(report, &xlsx, &error))
            state.SkipWithError(qPrintable(error));
        // Only the last iteration's size is kept, since every iteration exports the same prepared
        // report.
        bytes = xlsx.size();
        // Keeps the compiler from discarding an export whose result is otherwise unused.
        benchmark::DoNotOptimize(xlsx.data());
    }
    state.counters["pages"] = report.pageCount();
    // Bytes to kilobytes, e.g. 2,048,000 bytes gives 2000 kB. SideBySideReporter reads this
    // counter back by name.
    state.counters["file_kB"] = double(bytes) / 1024.0;
}

void BM_JobListToPdf(benchmark::State& state) {
    const PreparedReport& report = jobList();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        // The PDF goes into an in-memory buffer, so disk speed stays out of the time.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        exportPdf(report, &buffer);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = report.pageCount();
    state.counters["file_kB"] = double(bytes) / 1024.0;
}

// Each export runs for at least three seconds, and results are shown in milliseconds.
BENCHMARK(BM_JobListToXlsx)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_JobListToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Prints the usual table and then the two exports side by side.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Keys by the name up to its first '/', so a suffixed run name such as
                // "BM_JobListToXlsx/min_time:3.000" is filed as "BM_JobListToXlsx". A name without
                // '/' is kept whole.
                Figures& figures = m_figures[run.benchmark_name().substr(0, run.benchmark_name().find('/'))];
                // Wall time per iteration, e.g. 6 s accumulated over 4 iterations gives 1.5 s.
                figures.seconds = run.real_accumulated_time / double(run.iterations);
                const auto size = run.counters.find("file_kB");
                figures.kilobytes = size == run.counters.end() ? 0.0 : double(size->second);
            }
        }
        // The figures are noted first, then the base class prints the usual table for the same
        // runs.
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // operator[] yields zeros for a benchmark that did not run (e.g. filtered out), so its
        // line then prints 0.000 s and 0 kB.
        const Figures xlsx = m_figures["BM_JobListToXlsx"];
        const Figures pdf = m_figures["BM_JobListToPdf"];
        std::printf("\nJob list of %d orders (%d pages) exported to .xlsx: %.3f s, %.0f kB\n", kOrders,
                    jobList().pageCount(), xlsx.seconds, xlsx.kilobytes);
        std::printf("Job list of %d orders (%d pages) exported to PDF:   %.3f s, %.0f kB\n", kOrders,
                    jobList().pageCount(), pdf.seconds, pdf.kilobytes);
    }

private:
    struct Figures {
        double seconds = 0;
        double kilobytes = 0;
    };
    std::map<std::string, Figures> m_figures;
};

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so no display is needed, while keeping any platform the
    // user set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before benchmark::Initialize so Qt removes its own arguments first. Painting text into
    // a PDF also needs a QGuiApplication.
    QGuiApplication app(argc, argv);
    // Fixes the default locale so the exported formatting does not depend on the machine running
    // the benchmark.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    benchmark::Initialize(&argc, argv);
    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
