// The report engine on a job list of 10,000 orders: loading the template, preparing the pages
// and writing them to PDF, against a baseline that draws the same strings at the same
// positions straight onto a QPdfWriter, in the same run. Prints pages per second, the ratio
// to the baseline and what the prepared report costs in memory.

#include "reportengine/MemoryReportData.h"
#include "reportengine/ReportEngine.h"
#include "reportengine/ReportExport.h"
#include "reportengine/ReportPrinting.h"
#include "reportengine/ReportUnits.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

using namespace reportengine;

namespace {

// Rows generated by jobData; the ratio line also prints it.
constexpr int kOrders = 10000;

// Loaded from memory on every engine run. Its one dataset reads OrderHead.DB through the filter
// text that jobData registers a rule for. Fields are written as [Dataset.Field], with an optional
// format after '|'.
const char* kJobList = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Job list">
  <page paper="A4" margins="10"/>
  <datasets>
    <dataset name="OrderHeadTable" table="OrderHead.DB" filter="(SelectedBy = '001')"/>
  </datasets>
  <bands>
    <band kind="reportTitle" height="12">
      <memo name="JobListHeader" x="0" y="0" width="190" height="10" halign="center">
        <font family="ZurichCalligraphic" size="18"/><text>All Active Jobs</text>
      </memo>
    </band>
    <band kind="pageHeader" height="7">
      <memo name="HOrder" x="0" y="0" width="30" height="6"><font size="9" bold="true"/><text>Order No.</text></memo>
      <memo name="HName" x="30" y="0" width="50" height="6"><font size="9" bold="true"/><text>Name</text></memo>
      <memo name="HPlace" x="80" y="0" width="45" height="6"><font size="9" bold="true"/><text>Location</text></memo>
      <memo name="HDue" x="125" y="0" width="22" height="6"><font size="9" bold="true"/><text>Due</text></memo>
      <memo name="HBalance" x="160" y="0" width="30" height="6" halign="right"><font size="9" bold="true"/><text>Balance</text></memo>
    </band>
    <band kind="masterData" dataset="OrderHeadTable" height="5">
      <memo name="OrderNo" x="0" y="0" width="30" height="5"><font size="9"/><text>[OrderHeadTable.OrderNo]</text></memo>
      <memo name="Name" x="30" y="0" width="50" height="5"><font size="9"/><text>[OrderHeadTable.Name]</text></memo>
      <memo name="Location" x="80" y="0" width="45" height="5"><font size="9"/><text>[OrderHeadTable.Location]</text></memo>
      <memo name="DueDate" x="125" y="0" width="22" height="5"><font size="9"/><text>[OrderHeadTable.DueDate|dd/mm/yyyy]</text></memo>
      <memo name="Balance" x="160" y="0" width="30" height="5" halign="right"><font size="9"/><text>[OrderHeadTable.Balance|currency]</text></memo>
    </band>
    <band kind="summary" height="8">
      <memo name="Total" x="100" y="1" width="90" height="6" halign="right"><font size="9" bold="true"/>
        <text>Total owed [SUM(OrderHeadTable.Balance)|currency]</text></memo>
    </band>
    <band kind="pageFooter" height="8">
      <memo name="PageNo" x="0" y="2" width="190" height="5" halign="center"><font size="8"/><text>Page [#page] of [#pages]</text></memo>
    </band>
  </bands>
</report>
)xml";

MemoryReportData& jobData() {
    // Built once on the first call and shared by every benchmark. BM_BaselineDirectPdf runs first
    // and builds it outside its timed loop; if that benchmark is filtered out, the first timed
    // iteration of BM_JobListToPdf includes this build.
    static MemoryReportData data = [] {
        MemoryReportData d;
        QList<QVariantList> rows;
        rows.reserve(kOrders);
        const QStringList places = {"St Mary's Churchyard", "Northern Cemetery", "Green Lane", "Holy Trinity", "Workyard"};
        for (int i = 0; i < kOrders; ++i) {
            // Same order-number shape as the export benchmark: i = 7 gives 260407/100007.
            rows << QVariantList{QStringLiteral("2604%1/10%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 10000, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("Customer %1 Smith-Jones").arg(i), places.at(i % places.size()),
                                 QDate(2026, 1, 1).addDays(i % 365), (i % 97) * 12.35, QStringLiteral("001")};
        }
        // Column names follow the order of each row's values above.
        d.addTable("OrderHead.DB", {"OrderNo", "Name", "Location", "DueDate", "Balance", "SelectedBy"}, rows);
        // Registers a row predicate under the same text as the template's dataset filter. Every
        // row carries "001" in SelectedBy, so all 10,000 rows pass.
        d.setFilterRule("(SelectedBy = '001')", [](const QVariantMap& row) { return row.value("SelectedBy") == "001"; });
        return d;
    }();
    return data;
}

PreparedReport prepareJobList() {
    ReportEngine engine;
    // Any load or prepare failure ends the process through qFatal with the engine's message.
    if (!engine.loadFromData(kJobList, "JobList.fr3"))
        qFatal("%s", qPrintable(engine.errorString()));
    if (!engine.prepare(jobData()))
        qFatal("%s", qPrintable(engine.errorString()));
    // Returns the prepared report by value, so the engine is already destroyed when callers
    // measure or draw it.
    return engine.preparedReport();
}

// Bytes handed out by the allocator and not yet freed.
double heapInUse() { return double(mallinfo2().uordblks); }

// The whole road: template, data, pages, PDF.
void BM_JobListToPdf(benchmark::State& state) {
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new engine loads, prepares and exports on every iteration, so the time covers the
        // whole road; only the rows from jobData are reused.
        ReportEngine engine;
        engine.loadFromData(kJobList, "JobList.fr3");
        engine.prepare(jobData());
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        exportPdf(engine.preparedReport(), &buffer);
        // Page count and size are kept from the last iteration.
        pages = engine.preparedReport().pageCount();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = double(bytes) / 1024.0;
    // kIsIterationInvariantRate multiplies the value by the iterations and divides by the elapsed
    // time. For example, 200 pages at 0.5 s per iteration gives 400 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}

// Preparing alone, with what the prepared pages cost in memory.
void BM_JobListPrepare(benchmark::State& state) {
    int pages = 0;
    double held = 0;
    qsizetype objects = 0;
    for (auto _ : state) {
        // The previous iteration's report was destroyed at the end of its loop body, so it is not
        // counted in this starting figure.
        const double before = heapInUse();
        PreparedReport report = prepareJobList();
        // Read while the report is still alive, so the difference is what preparing allocated and
        // kept.
        held = heapInUse() - before;
        pages = report.pageCount();
        objects = 0;
        // Counts the objects on every page; the total is reset each iteration.
        for (const PreparedPage& page : report.pages)
            objects += page.objects.size();
        benchmark::DoNotOptimize(report.pages.data());
    }
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["objects"] = double(objects);
    state.counters["held_kB"] = held / 1024.0;
    // For example, 5,120,000 bytes over 80,000 objects gives 64. No objects gives 0 instead of a
    // division by zero.
    state.counters["bytes_per_object"] = objects ? held / double(objects) : 0.0;
}

// The baseline: the same strings, fonts and positions drawn straight onto a QPdfWriter.
struct Placed {
    QString text;
    // x is the left edge of the item's rect and y its baseline, matching how
    // QPainter::drawText(QPointF, ...) places text.
    QPointF position;
    // Index into report.fonts.
    int font;
};

void BM_BaselineDirectPdf(benchmark::State& state) {
    // Prepared once, before the timed loop, so only drawing is measured.
    static const PreparedReport report = prepareJobList();
    // Keeps only Text items for each page, so the baseline draws strings alone. A page without
    // text still gets an empty list, keeping the page count equal to the report's.
    static const std::vector<std::vector<Placed>> pages = [] {
        std::vector<std::vector<Placed>> out;
        for (const PreparedPage& page : report.pages) {
            std::vector<Placed> texts;
            for (const PreparedItem& item : page.items) {
                if (item.kind == PreparedItem::Kind::Text)
                    texts.push_back(Placed{item.text, QPointF(item.rect.left(), item.baseline), item.font});
            }
            out.push_back(std::move(texts));
        }
        return out;
    }();
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Uses kReferenceDpi as the writer's resolution, the scale at which the items' coordinates
        // are drawn.
        writer.setResolution(kReferenceDpi);
        // The first page's layout is set once and is used for every later page.
        writer.setPageLayout(pageLayoutFor(report.pages.first()));
        QPainter painter(&writer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // QPdfWriter starts with one page, so a new page is needed only before the second and
            // later pages.
            if (p > 0)
                writer.newPage();
            // -1 matches no valid index into report.fonts. The first string of each page therefore
            // sets its font, and after that setFont runs only when the index changes.
            int current = -1;
            for (const Placed& placed : pages[p]) {
                if (placed.font != current) {
                    painter.setFont(report.fonts.at(placed.font));
                    current = placed.font;
                }
                painter.drawText(placed.position, placed.text);
            }
        }
        // end() finishes the PDF into the buffer before it is handed to DoNotOptimize.
        painter.end();
        benchmark::DoNotOptimize(pdf.data());
    }
    // The page count is the same every iteration, so it can be given once as an
    // iteration-invariant rate.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Benchmarks run in registration order, so the baseline runs first and builds the shared rows
// during its untimed setup.
BENCHMARK(BM_BaselineDirectPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_JobListToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_JobListPrepare)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Prints the usual table and then the ratio of the engine to the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Keyed by the full run name, which may carry a suffix such as "/min_time:3.000".
                // Both wall and CPU seconds are stored per iteration.
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
                m_cpuSeconds[run.benchmark_name()] = run.cpu_accumulated_time / double(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Looked up by prefix, so a key like "BM_JobListToPdf/min_time:3.000" still matches.
        const double engine = secondsOf(m_seconds, "BM_JobListToPdf");
        const double baseline = secondsOf(m_seconds, "BM_BaselineDirectPdf");
        const double engineCpu = secondsOf(m_cpuSeconds, "BM_JobListToPdf");
        const double baselineCpu = secondsOf(m_cpuSeconds, "BM_BaselineDirectPdf");
        // A zero means one of the two benchmarks did not run (e.g. filtered out); the ratio line
        // is then left out.
        if (engine > 0 && baseline > 0 && engineCpu > 0 && baselineCpu > 0) {
            // For example, 1.8 s against a baseline of 0.9 s gives a ratio of 2.00, which still
            // meets the printed target.
            std::printf("\nJob list of %d orders to PDF: %.3f s, baseline %.3f s, ratio %.2f; "
                        "CPU %.3f s against %.3f s, ratio %.2f (target 2.00 or less)\n",
                        kOrders, engine, baseline, engine / baseline, engineCpu, baselineCpu, engineCpu / baselineCpu);
        }
    }

private:
    static double secondsOf(const std::map<std::string, double>& times, const std::string& name) {
        for (const auto& [run, seconds] : times) {
            // rfind(name, 0) == 0 tests that the key starts with name. The first match in key
            // order wins, and 0 is returned when nothing matches.
            if (run.rfind(name, 0) == 0)
                return seconds;
        }
        return 0.0;
    }


private:
    // Seconds per iteration, by full run name; m_cpuSeconds holds the same figures for CPU time.
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
};

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when the user has set none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A fixed default locale keeps currency and date output the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
